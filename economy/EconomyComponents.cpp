#include "apps/common/game_components.h"
#include "economy/AddCoin.h"
#include "economy/Keys.h"
#include "economy/TimeDelayGetKey.h"
#include "economy/WatcADSbutton.h"
#include "platform/registry.h"

namespace pelmora {

void RegisterEconomyComponents(ComponentRegistry& registry) {
    registry.Add<AddCoin>("AddCoin");
    registry.Add<Keys>("Keys");
    registry.Add<WatcADSbutton>("WatcADSbutton");
    registry.Add<TimeDelayGetKey>("TimeDelayGetKey");
}

}  // namespace pelmora
