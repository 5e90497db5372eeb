// AdmodADS: the one component through which the game shows ads.
//
// It lives in the boot scene and survives every scene load. It drives the primary ad network:
// a banner at the bottom, interstitials between levels (at most one per `timeShowAd` seconds
// of game time), rewarded videos that pay one of five kinds of reward, and an app-open ad
// from the second launch on; it runs the consent form and retries loads that fail. When the
// primary network has nothing ready it falls back to the secondary network (SecondaryAds).
// Timing and switches are read from the remote tuning record at the moment of use. It also
// keeps the play-time and rating keys.
//
// Every network answer arrives on the frame loop (LocalAdNetwork delivers after the late
// frame phase) and checks that the manager still exists before it touches anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ad_network.h"
#include "platform/engine.h"
#include "seams/ShellLinks.h"

namespace pelmora {

/// The four ad-unit ids of the primary network.
struct AdmodId {
    std::string bannerID;
    std::string interstitialID;
    std::string rewardedAdID;
    std::string appAppOpenID;
};

/// What a rewarded video pays for.
enum class IsRewwar {
    rewardHome = 0,
    rewarContinuelevel = 1,
    Rewardgetkey = 2,
    rewrdUnlockDominoMod = 3,
    rewrdUnlockLuckyMod = 4,
};

/// Placement ids recorded in TrackingManager::rewwar.
enum class RewardIDPelmora { Homegetcoin = 0, continuelv = 1, rewarKey = 2 };

/// The kind named `name` ("rewardHome", ... or its number as text); false when unknown.
bool ParseIsRewwar(std::string_view name, IsRewwar* out);

class AdmodADS : public Component, public AdsLink {
  public:
    /// The manager of this run; empty until the boot scene has created it.
    static Ref<AdmodADS> instance;
    /// How long a loaded app-open ad stays usable (seconds of wall-clock time).
    static constexpr int64_t APPOPEN_TIMEOUT = 4 * 60 * 60;
    /// The networks' published test units, used when `isTesst` is set.
    static AdmodId TestUnits();

    // ---- settings ---------------------------------------------------------------------
    AdmodId androidID;         ///< ids in use on this build; empty: the setting "adUnitsAndroid"
    AdmodId IOSID;             ///< ids of another platform (setting "adUnitsIOS"); not read here
    bool isTesst = false;      ///< use TestUnits() instead of `androidID`
    int coinToreward = 20;     ///< keys a rewardHome video pays
    std::string testDeviceId;  ///< hashed id of the consent test device ("adsTestDeviceId")

    // ---- state --------------------------------------------------------------------------
    AdmodId getIdAdmod;  ///< the ids in use
    AdId bannerView = 0;
    AdId interstitialAd = 0;
    AdId rewardedAd = 0;
    AdId appOpenAd = 0;
    int64_t appOpenExpireTime = 0;  ///< Unix seconds after which the held app-open ad is stale
    float timeCheck = 0;            ///< game seconds since the last interstitial attempt
    float timePlay = 0;             ///< total play time (seconds), kept in "TIME_PLAYED"
    IsRewwar rewwardMod = IsRewwar::rewardHome;  ///< the kind last asked for
    bool consentFormLoaded = false;

    void Fields(FieldVisitor& v) override;
    /// "DelayOpenGAME", "ShowBaner", "Hidebaner", "ShowADFull", "GDPR", "ShowRating",
    /// "RatingClick", "OnGetReward KIND".
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Starts the SDK and the first loads (5 seconds after the first frame).
    void AdmodInit();
    /// The first loads of every format.
    void Request();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewward();
    void ShowBaner();
    void Hidebaner();
    /// An interstitial, at most once per `timeShowAd` seconds of game time.
    void ShowADFull() override;
    /// A rewarded video paying `rw`; nothing when no rewarded ad is held.
    void OnGetReward(IsRewwar rw);
    /// True when the held rewarded ad can be shown.
    bool IsRewardedAdReady();
    /// Pays the reward of `rewwardMod`, then asks for the next rewarded ad.
    void EarnedReward();

    void LoadAppOpenAd();
    /// Held, showable and not stale.
    bool IsAppOpenAdAvailable();
    void ShowAppOpenAd();
    /// The launch routine: the app-open ad on the main menu from the second launch on.
    Routine DelayOpenGAME();
    /// The app came back to the foreground (not wired to any platform notification).
    void OnAppStateChanged(bool foreground);

    /// The consent flow.
    void GDPR();
    /// Shows the rating panel (child 0 of this object) on its question (the panel's child 1;
    /// its child 0, the thank-you note, hidden).
    void ShowRating() override;
    /// The rate button: "RATED" = 1 through the remote configuration when it is present,
    /// "RATING" = 0, flush, open the rating link (setting "ratingUrl"); an open panel turns to
    /// its thank-you note.
    void RatingClick();

    // ---- AdsLink ------------------------------------------------------------------------
    void ShowBanner() override { ShowBaner(); }
    void HideBanner() override { Hidebaner(); }
    bool IsInterstitialReady() override;
    void LoadInterstitial() override { RequestInterstitial(); }
    bool IsRewardedReady() override { return IsRewardedAdReady(); }
    void OnGetReward(std::string_view kind) override;

  private:
    LocalAdNetwork& Network();
    Routine CheckInterstitial(int check);
    Routine CheckRewarded(int check);
    Routine DelayLoadAppOpen();
    void LoadInterstitialAd();
    void LoadRewardedAd();
    void LoadConsentForm();

    bool duplicate_ = false;
    bool launchRoutineStarted_ = false;
};

}  // namespace pelmora
