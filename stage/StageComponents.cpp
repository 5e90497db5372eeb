#include "apps/common/game_components.h"

namespace pelmora {

void RegisterStageComponents(ComponentRegistry&) {}

}  // namespace pelmora
