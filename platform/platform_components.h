// Registration of the engine's own components (physics bodies, colliders, animators, UI
// widgets, renderers, audio sources, cameras) under the names scene files use.
#pragma once

namespace pelmora {

class ComponentRegistry;

/// Registers every component type that lives in platform/.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace pelmora
