#include "ads/AdmodADS.h"
#include "ads/SecondaryAds.h"
#include "apps/common/game_components.h"
#include "platform/registry.h"

namespace pelmora {

void RegisterAdsComponents(ComponentRegistry& registry) {
    registry.Add<AdmodADS>("AdmodADS");
    registry.Add<SecondaryAds>("SecondaryAds");
}

}  // namespace pelmora
