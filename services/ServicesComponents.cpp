#include "apps/common/game_components.h"

namespace pelmora {

void RegisterServicesComponents(ComponentRegistry&) {}

}  // namespace pelmora
