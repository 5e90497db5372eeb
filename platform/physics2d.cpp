#include "platform/platform_components.h"

namespace pelmora {

void RegisterPhysics2DComponents(ComponentRegistry&) {}
void InstallPhysics2D(Engine&) {}

}  // namespace pelmora
