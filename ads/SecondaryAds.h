// SecondaryAds: the second ad network, the fallback of the ad manager.
//
// It initialises the secondary network once per run, keeps one interstitial placement and one
// rewarded placement loaded, and shows them when AdmodADS has nothing ready on the primary
// network. A rewarded video watched to its end hands the reward back to AdmodADS, which pays
// the kind that was asked for; a skipped one pays nothing. Each show is followed by a reload
// of its placement, 15 s (interstitial) or 45 s (rewarded) of game time later.
//
// It publishes itself in `instance` on its first frame; it sits on the ad manager's object so
// it lives as long as the manager may fall back to it.
#pragma once

#include <string>

#include "platform/ad_network.h"
#include "platform/engine.h"

namespace pelmora {

/// The ids of the secondary network: the game id and two placement ids.
struct UnitADSID {
    std::string appid;
    std::string interstitialid;
    std::string rewardedid;
};

class SecondaryAds : public Component {
  public:
    /// The live driver; empty before its first frame.
    static Ref<SecondaryAds> instance;

    bool testMode = true;  ///< initialise the network in test mode ("secondaryAdsTestMode")
    UnitADSID androidID;   ///< ids of this build; empty: the setting "secondaryAdsAndroid"
    UnitADSID iphoneID;    ///< ids of another platform ("secondaryAdsIOS"); not read here
    UnitADSID unitInUse;   ///< the record chosen at start-up

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Chooses the ids and initialises the network when it is not yet initialised.
    void LoadADS();
    void InterstitialLoad();
    void RewardedLoad();
    /// Shows the interstitial placement; reloads it 15 s later.
    void ShowInterstitialAd();
    /// Shows the rewarded placement; reloads it 45 s later.
    void ShowRewardedAd();

    /// Network callbacks.
    void OnInitializationComplete();
    void OnInitializationFailed(const std::string& kind, const std::string& message);
    void OnAdLoaded(const std::string& placementId);
    void OnShowComplete(const std::string& placementId, AdShowResult state);

  private:
    LocalAdNetwork& Network();
    void LoadPlacement(const std::string& placementId, AdFormat format, AdId* slot);
    void ShowPlacement(const std::string& placementId, AdId slot);

    AdId interstitialLoaded_ = 0;
    AdId rewardedLoaded_ = 0;
};

}  // namespace pelmora
