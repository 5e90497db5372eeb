#include "apps/common/game_components.h"

namespace pelmora {

void RegisterEconomyComponents(ComponentRegistry&) {}

}  // namespace pelmora
