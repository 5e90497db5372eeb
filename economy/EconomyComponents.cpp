/*
 * Registers the six economy components under the names of their classes, so that the registry
 * knows them by those strings; a name changed here no longer matches whatever refers to the old
 * one.
 */
#include "economy/AddCoin.h"
#include "economy/Keys.h"
#include "economy/LeaderboardController.h"
#include "economy/RankScore.h"
#include "economy/TimeDelayGetKey.h"
#include "economy/WatcADSbutton.h"
#include "platform/registry.h"
#include "seams/GameComponents.h"

namespace pelmora {

void RegisterEconomyComponents(ComponentRegistry& registry) {
    registry.Add<AddCoin>("AddCoin");
    registry.Add<Keys>("Keys");
    registry.Add<WatcADSbutton>("WatcADSbutton");
    registry.Add<TimeDelayGetKey>("TimeDelayGetKey");

    // Scores panel and leaderboards.
    registry.Add<RankScore>("RankScore");
    registry.Add<LeaderboardController>("LeaderboardController");
}

}  // namespace pelmora
