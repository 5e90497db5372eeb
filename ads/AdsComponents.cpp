/*
 * Registers both ad components with the given registry, each under its class name as text.
 */
#include "ads/AdmodADS.h"
#include "ads/SecondaryAds.h"
#include "platform/registry.h"
#include "seams/GameComponents.h"

namespace pelmora {

void RegisterAdsComponents(ComponentRegistry& registry) {
    registry.Add<AdmodADS>("AdmodADS");
    registry.Add<SecondaryAds>("SecondaryAds");
}

}  // namespace pelmora
