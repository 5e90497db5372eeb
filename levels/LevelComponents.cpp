#include "apps/common/game_components.h"

namespace pelmora {

void RegisterLevelComponents(ComponentRegistry&) {}

}  // namespace pelmora
