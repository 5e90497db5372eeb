#include "platform/platform_components.h"

#include "platform/engine.h"
#include "platform/overlays.h"
#include "platform/registry.h"

namespace pelmora {

void RegisterPlatformComponents(ComponentRegistry& registry) {
    RegisterPhysics2DComponents(registry);
    RegisterPhysics3DComponents(registry);
    RegisterAnimationComponents(registry);
    RegisterUiComponents(registry);
    RegisterAudioComponents(registry);
    RegisterRenderComponents(registry);
}

void InstallPlatformSystems(Engine& engine) {
    InstallPhysics2D(engine);
    InstallPhysics3D(engine);
    InstallAnimation(engine);
    InstallUi(engine);
    InstallAudio(engine);
    InstallRender(engine);
    // A full-screen ad or leaderboard overlay closes on Back before the scene sees the key.
    engine.SetBackKeyFilter(OverlayBackKey);
}

}  // namespace pelmora
