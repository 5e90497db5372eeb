// Registration of the engine's own components (physics bodies, colliders, animators, UI
// widgets, renderers, audio sources, cameras) under the names scene files use, and the
// engine systems that drive them.
#pragma once

namespace pelmora {

class ComponentRegistry;
class Engine;

/// Registers every component type that lives in platform/.
void RegisterPlatformComponents(ComponentRegistry& registry);
/// Adds the engine systems (2D and 3D physics worlds, animators, UI input, audio, camera).
void InstallPlatformSystems(Engine& engine);

// One pair per engine module; each lives in its module's .cpp.
void RegisterPhysics2DComponents(ComponentRegistry& registry);
void InstallPhysics2D(Engine& engine);
void RegisterPhysics3DComponents(ComponentRegistry& registry);
void InstallPhysics3D(Engine& engine);
void RegisterAnimationComponents(ComponentRegistry& registry);
void InstallAnimation(Engine& engine);
void RegisterUiComponents(ComponentRegistry& registry);
void InstallUi(Engine& engine);
void RegisterAudioComponents(ComponentRegistry& registry);
void InstallAudio(Engine& engine);
void RegisterRenderComponents(ComponentRegistry& registry);
void InstallRender(Engine& engine);

}  // namespace pelmora
