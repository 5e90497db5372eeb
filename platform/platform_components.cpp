#include "platform/platform_components.h"

#include "platform/registry.h"

namespace pelmora {

void RegisterPlatformComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace pelmora
