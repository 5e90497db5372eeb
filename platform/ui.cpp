#include "platform/platform_components.h"

namespace pelmora {

void RegisterUiComponents(ComponentRegistry&) {}
void InstallUi(Engine&) {}

}  // namespace pelmora
