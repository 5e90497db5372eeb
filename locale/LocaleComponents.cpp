#include "apps/common/game_components.h"

namespace pelmora {

void RegisterLocaleComponents(ComponentRegistry&) {}

}  // namespace pelmora
