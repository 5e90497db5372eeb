#include "platform/platform_components.h"

namespace pelmora {

void RegisterRenderComponents(ComponentRegistry&) {}
void InstallRender(Engine&) {}

}  // namespace pelmora
