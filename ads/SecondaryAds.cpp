/*
 * Keeps one ad handle per placement and offers them to AdmodADS as a second choice. Start begins
 * the network's initialisation, and the success callback issues the first loads. Loads run through
 * LoadPlacement and shows through ShowPlacement, which tie each answer to its placement id. A show
 * also sets a timer for the next load, whatever its outcome. OnShowComplete passes a completed
 * rewarded video on to AdmodADS, which holds the kind to pay.
 */
#include "ads/SecondaryAds.h"

#include "ads/AdSettings.h"
#include "ads/AdmodADS.h"

namespace pelmora {

Ref<SecondaryAds> SecondaryAds::instance;

namespace {

constexpr const char* kNetwork = "secondary";

UnitADSID IdsFromSettings(Engine& engine, const char* setting) {
    UnitADSID ids;
    ReadAdUnitSetting(engine, setting, "an object of appid, interstitialid, rewardedid",
                      {{"appid", &ids.appid},
                       {"interstitialid", &ids.interstitialid},
                       {"rewardedid", &ids.rewardedid}});
    return ids;
}

bool Empty(const UnitADSID& ids) {
    return ids.appid.empty() && ids.interstitialid.empty() && ids.rewardedid.empty();
}

}  // namespace

void SecondaryAds::Fields(FieldVisitor& v) {
    v.Field("testMode", testMode);
    v.Field("androidID.appid", androidID.appid);
    v.Field("androidID.interstitialid", androidID.interstitialid);
    v.Field("androidID.rewardedid", androidID.rewardedid);
    v.Field("iphoneID.appid", iphoneID.appid);
    v.Field("iphoneID.interstitialid", iphoneID.interstitialid);
    v.Field("iphoneID.rewardedid", iphoneID.rewardedid);
}

void SecondaryAds::Messages(MessageTable& t) {
    t.On("ShowInterstitialAd", [this] { ShowInterstitialAd(); });
    t.On("ShowRewardedAd", [this] { ShowRewardedAd(); });
}

void SecondaryAds::Awake() {
    if (Empty(androidID)) androidID = IdsFromSettings(engine(), "secondaryAdsAndroid");
    if (Empty(iphoneID)) iphoneID = IdsFromSettings(engine(), "secondaryAdsIOS");
    // A missing or non-boolean setting leaves testMode as it was and logs nothing.
    if (const nlohmann::json* v = engine().settings().Get("secondaryAdsTestMode"))
        if (v->is_boolean()) testMode = v->get<bool>();
}

void SecondaryAds::Start() {
    LoadADS();
    instance = this;
}

void SecondaryAds::OnDestroy() {
    // Another driver may have taken over instance since, so it is cleared only when it still names
    // this one.
    if (instance == this) instance = nullptr;
}

LocalAdNetwork& SecondaryAds::Network() {
    return LocalAdNetwork::Get(engine(), kNetwork);
}

void SecondaryAds::LoadADS() {
    // The local network runs on every platform this build targets.
    unitInUse = androidID;
    LocalAdNetwork& network = Network();
    if (network.IsInitialized()) return;
    log().Info("Secondary ads: initializing game " + unitInUse.appid +
               (testMode ? " in test mode" : ""));
    Ref<SecondaryAds> self(this);
    network.Initialize([self](bool ok, const std::string& error) {
        if (!self) return;
        if (ok)
            self->OnInitializationComplete();
        else
            self->OnInitializationFailed("INTERNAL_ERROR", error);
    });
}

void SecondaryAds::OnInitializationComplete() {
    log().Info("Secondary ads initialization complete.");
    InterstitialLoad();
    RewardedLoad();
}

void SecondaryAds::OnInitializationFailed(const std::string& kind, const std::string& message) {
    log().Info("Secondary ads initialization failed: " + kind + " - " + message);
}

// The slot points at a member of this component, so the callback has to test self before it
// follows the pointer. The slot keeps its old ad until a new one arrives, and a failed load
// changes nothing. With 7 held and 9 delivered, 7 is destroyed and 9 stored.
void SecondaryAds::LoadPlacement(const std::string& placementId, AdFormat format, AdId* slot) {
    Ref<SecondaryAds> self(this);
    Network().Load(format, placementId, [self, placementId, slot](AdId id, const std::string&) {
        if (!self || !id) return;  // load failures are left alone: the next show reloads
        if (*slot && *slot != id) self->Network().Destroy(*slot);
        *slot = id;
        self->OnAdLoaded(placementId);
    });
}

void SecondaryAds::InterstitialLoad() {
    log().Info("Loading Interstitial Ad: " + unitInUse.interstitialid);
    LoadPlacement(unitInUse.interstitialid, AdFormat::Interstitial, &interstitialLoaded_);
}

void SecondaryAds::RewardedLoad() {
    log().Info("Loading Rewarded Ad: " + unitInUse.rewardedid);
    LoadPlacement(unitInUse.rewardedid, AdFormat::Rewarded, &rewardedLoaded_);
}

void SecondaryAds::OnAdLoaded(const std::string& placementId) {
    log().Info("Loaded Ad: " + placementId);
}

// The placement id travels with the callback because both placements answer to the same
// OnShowComplete.
void SecondaryAds::ShowPlacement(const std::string& placementId, AdId slot) {
    Ref<SecondaryAds> self(this);
    // A placement that has not loaded fails inside the network; nothing changes here.
    Network().Show(slot, [self, placementId](AdShowResult state) {
        if (self) self->OnShowComplete(placementId, state);
    });
}

void SecondaryAds::ShowInterstitialAd() {
    log().Info("Showing Ad: " + unitInUse.interstitialid);
    ShowPlacement(unitInUse.interstitialid, interstitialLoaded_);
    // Timed from this call, not from the ad's end, and set even when nothing could be shown, so an
    // empty slot gets its next load here.
    Invoke("InterstitialLoad", 15, [this] { InterstitialLoad(); });
}

void SecondaryAds::ShowRewardedAd() {
    log().Info("Showing Ad: " + unitInUse.rewardedid);
    ShowPlacement(unitInUse.rewardedid, rewardedLoaded_);
    Invoke("RewardedLoad", 45, [this] { RewardedLoad(); });
}

// Interstitial answers arrive here too and are filtered out by the placement id. No kind is passed
// on: EarnedReward pays the one stored by the last OnGetReward.
void SecondaryAds::OnShowComplete(const std::string& placementId, AdShowResult state) {
    if (placementId != unitInUse.rewardedid || state != AdShowResult::Completed) return;
    log().Info("Secondary ads rewarded show completed");
    if (AdmodADS::instance) AdmodADS::instance->EarnedReward();
    // Loads at once after a completed video, without waiting for the timer that ShowRewardedAd has
    // set.
    RewardedLoad();
}

}  // namespace pelmora
