#include "platform/platform_components.h"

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
}

}  // namespace pelmora
