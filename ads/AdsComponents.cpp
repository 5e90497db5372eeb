#include "apps/common/game_components.h"

namespace pelmora {

void RegisterAdsComponents(ComponentRegistry&) {}

}  // namespace pelmora
