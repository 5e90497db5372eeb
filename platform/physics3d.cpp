#include "platform/platform_components.h"

namespace pelmora {

void RegisterPhysics3DComponents(ComponentRegistry&) {}
void InstallPhysics3D(Engine&) {}

}  // namespace pelmora
