#include "apps/common/game_components.h"

namespace pelmora {

void RegisterStateComponents(ComponentRegistry&) {}

}  // namespace pelmora
