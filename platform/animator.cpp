#include "platform/platform_components.h"

namespace pelmora {

void RegisterAnimationComponents(ComponentRegistry&) {}
void InstallAnimation(Engine&) {}

}  // namespace pelmora
