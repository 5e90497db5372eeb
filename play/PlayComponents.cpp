#include "apps/common/game_components.h"

namespace pelmora {

void RegisterPlayComponents(ComponentRegistry&) {}

}  // namespace pelmora
