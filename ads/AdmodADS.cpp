/*
 * Holds one handle per ad format and turns game requests into shows, reloads or a hand-over to the
 * second network. Awake settles which object is the manager, Start schedules AdmodInit, and
 * AdmodInit picks the unit ids before Request issues the first loads. A handle of 0 means nothing
 * is held, so show paths test it first. The reward kind waits in rewwardMod between the request
 * and EarnedReward, which either network's completed video leads to.
 */
#include "ads/AdmodADS.h"

#include <charconv>

#include "ads/AdSettings.h"
#include "ads/SecondaryAds.h"
#include "economy/WatcADSbutton.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "play/UImanagerMain.h"
#include "play/Uimanager.h"
#include "services/FibaseRemod.h"
#include "services/TrackingManager.h"
#include "stage/SoundManager.h"
#include "state/PrefsKeys.h"

namespace pelmora {

Ref<AdmodADS> AdmodADS::instance;

namespace {

constexpr const char* kNetwork = "primary";
// Set to 1 on the first run and to 0 once RatingClick has run; Start also takes the presence of
// this key as the sign of an earlier run.
constexpr const char* kRATING = "RATING";
constexpr const char* kTIME_PLAYED = "TIME_PLAYED";
constexpr const char* kCOUNT_OPEN = "COUNT_OPEN";

AdmodId UnitsFromSettings(Engine& engine, const char* setting) {
    AdmodId ids;
    ReadAdUnitSetting(engine, setting, "an object of four ad-unit ids",
                      {{"bannerID", &ids.bannerID},
                       {"interstitialID", &ids.interstitialID},
                       {"rewardedAdID", &ids.rewardedAdID},
                       {"appAppOpenID", &ids.appAppOpenID}});
    return ids;
}

// Awake fills a record from the settings only when this is true, so a single id already set on the
// component keeps the whole record as it is.
bool Empty(const AdmodId& ids) {
    return ids.bannerID.empty() && ids.interstitialID.empty() && ids.rewardedAdID.empty() &&
           ids.appAppOpenID.empty();
}

}  // namespace

bool ParseIsRewwar(std::string_view name, IsRewwar* out) {
    static constexpr std::pair<const char*, IsRewwar> kNames[] = {
        {"rewardHome", IsRewwar::rewardHome},
        {"rewarContinuelevel", IsRewwar::rewarContinuelevel},
        {"Rewardgetkey", IsRewwar::Rewardgetkey},
        {"rewrdUnlockDominoMod", IsRewwar::rewrdUnlockDominoMod},
        {"rewrdUnlockLuckyMod", IsRewwar::rewrdUnlockLuckyMod},
    };
    for (const auto& [n, k] : kNames)
        if (name == n) {
            *out = k;
            return true;
        }
    // No name matched, so the text is tried as a number, all of which must parse and lie in range:
    // "3" gives rewrdUnlockDominoMod, "3x" stops before the end and is refused, and "7" is too
    // large. On false, *out is left untouched.
    int number = -1;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (ec == std::errc() && end == name.data() + name.size() && number >= 0 && number <= 4) {
        *out = IsRewwar(number);
        return true;
    }
    return false;
}

AdmodId AdmodADS::TestUnits() {
    return {"pelmora-test/banner", "pelmora-test/interstitial", "pelmora-test/rewarded",
            "pelmora-test/app-open"};
}

void AdmodADS::Fields(FieldVisitor& v) {
    v.Field("androidID.bannerID", androidID.bannerID);
    v.Field("androidID.interstitialID", androidID.interstitialID);
    v.Field("androidID.rewardedAdID", androidID.rewardedAdID);
    v.Field("androidID.appAppOpenID", androidID.appAppOpenID);
    v.Field("IOSID.bannerID", IOSID.bannerID);
    v.Field("IOSID.interstitialID", IOSID.interstitialID);
    v.Field("IOSID.rewardedAdID", IOSID.rewardedAdID);
    v.Field("IOSID.appAppOpenID", IOSID.appAppOpenID);
    v.Field("isTesst", isTesst);
    v.Field("coinToreward", coinToreward);
    v.Field("testDeviceId", testDeviceId);
}

void AdmodADS::Messages(MessageTable& t) {
    t.On("DelayOpenGAME", [this] {
        // Started once per run by the boot scene; a second request would show a second ad.
        if (launchRoutineStarted_) return;
        launchRoutineStarted_ = true;
        StartRoutine(DelayOpenGAME());
    });
    t.On("ShowBaner", [this] { ShowBaner(); });
    t.On("Hidebaner", [this] { Hidebaner(); });
    t.On("ShowADFull", [this] { ShowADFull(); });
    t.On("GDPR", [this] { GDPR(); });
    t.On("ShowRating", [this] { ShowRating(); });
    t.On("RatingClick", [this] { RatingClick(); });
    t.On("OnGetReward", [this](const MessageTable::Arg& a) { OnGetReward(a.s); });
}

void AdmodADS::Awake() {
    engine().time().targetFrameRate = 60;
    // A second manager gives way to the first. The flag makes Start and Update return at once
    // should they still run before the object is removed.
    if (instance && instance != this) {
        duplicate_ = true;
        engine().Destroy(&gameObject());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(&gameObject());
    if (Empty(androidID)) androidID = UnitsFromSettings(engine(), "adUnitsAndroid");
    if (Empty(IOSID)) IOSID = UnitsFromSettings(engine(), "adUnitsIOS");
    if (testDeviceId.empty()) testDeviceId = engine().settings().GetString("adsTestDeviceId", "");
}

void AdmodADS::Start() {
    if (duplicate_) return;
    Invoke("AdmodInit", 5, [this] { AdmodInit(); });
    PrefsStore& prefs = engine().prefs();
    // First run: both keys get their starting values. RatingClick sets RATING to 0 but leaves the
    // key in place, so a later start neither raises it to 1 again nor clears the play time.
    if (!prefs.HasKey(kRATING)) {
        prefs.SetInt(kRATING, 1);
        prefs.SetFloat(kTIME_PLAYED, 0.0f);
    }
    timePlay = prefs.GetFloat(kTIME_PLAYED);
}

void AdmodADS::Update() {
    if (duplicate_) return;
    timeCheck += time().deltaTime;
    timePlay += time().deltaTime;
}

void AdmodADS::OnDestroy() {
    // A duplicate stops here. Its timePlay never received the stored total, so saving it would
    // overwrite the real play time, and clearing instance would drop the live manager.
    if (instance != this) return;
    // The manager lives until the app quits, so this is the quit.
    engine().prefs().SetFloat(kTIME_PLAYED, timePlay);
    instance = nullptr;
}

LocalAdNetwork& AdmodADS::Network() {
    return LocalAdNetwork::Get(engine(), kNetwork);
}

// ---- start-up -----------------------------------------------------------------------------

void AdmodADS::AdmodInit() {
    // The ids must be chosen before Request, because the load methods read them from getIdAdmod.
    getIdAdmod = isTesst ? TestUnits() : androidID;
    log().Info("Initialize the ads SDK");
    Ref<AdmodADS> self(this);
    Network().Initialize([self](bool, const std::string&) {
        if (!self) return;
        self->log().Info("Ads SDK initialization complete");
        self->RequestBanner();
        self->Hidebaner();
    });
    Request();
}

void AdmodADS::Request() {
    RequestRewward();
    RequestInterstitial();
    RequestBanner();
    Hidebaner();
    TrackingManager::rewwar = int(RewardIDPelmora::Homegetcoin);
    StartRoutine(DelayLoadAppOpen());
}

Routine AdmodADS::DelayLoadAppOpen() {
    co_await Wait(1);
    LoadAppOpenAd();
}

// ---- banner -------------------------------------------------------------------------------

void AdmodADS::RequestBanner() {
    // Load returns the banner handle at once, whereas the other formats take theirs from the
    // callback, so Hidebaner can follow directly on this call. The old banner is destroyed first,
    // before its handle is overwritten.
    if (bannerView) Network().Destroy(bannerView);
    // A full-width banner at the bottom of the screen; it shows itself once loaded.
    bannerView = Network().Load(AdFormat::Banner, getIdAdmod.bannerID, nullptr);
}

void AdmodADS::ShowBaner() {
    if (bannerView)
        Network().SetBannerVisible(bannerView, true);
    else
        RequestBanner();
}

void AdmodADS::Hidebaner() {
    if (bannerView) Network().SetBannerVisible(bannerView, false);
}

// ---- interstitial -------------------------------------------------------------------------

void AdmodADS::LoadInterstitialAd() {
    Ref<AdmodADS> self(this);
    Network().Load(AdFormat::Interstitial, getIdAdmod.interstitialID,
                   [self](AdId id, const std::string&) {
                       if (!self || !id) return;  // a failed load is silent: retries recover
                       // The new ad replaces the held one on arrival, and the old one is destroyed
                       // before its handle is lost. Comparing the ids keeps an ad that is already
                       // held from being destroyed.
                       if (self->interstitialAd && self->interstitialAd != id)
                           self->Network().Destroy(self->interstitialAd);
                       self->interstitialAd = id;
                   });
}

void AdmodADS::RequestInterstitial() {
    // The held ad is dropped before the new load, so IsInterstitialReady is false until an answer
    // arrives. RequestRewward differs: it keeps its ad until a replacement is there.
    if (interstitialAd) {
        Network().Destroy(interstitialAd);
        interstitialAd = 0;
    }
    LoadInterstitialAd();
    if (FibaseRemod::CurrentConfig(engine()).coutCheckAdsNull > 0)
        StartRoutine(CheckInterstitial(1));
}

bool AdmodADS::IsInterstitialReady() {
    return interstitialAd && Network().CanShow(interstitialAd);
}

// One delayed look at the held ad. If it cannot be shown, one reload is made and the chain ends;
// if it can and coutCheckAdsNull is above 1, a second look follows. With timeReloadCheckAds = 30
// and coutCheckAdsNull = 2, a ready ad is looked at after 30 and again after 60 seconds; check 2
// starts no third.
Routine AdmodADS::CheckInterstitial(int check) {
    float reloadDelay = float(FibaseRemod::CurrentConfig(engine()).timeReloadCheckAds);
    co_await Wait(reloadDelay);
    if (!IsInterstitialReady()) {
        LoadInterstitialAd();
    } else if (check == 1 && FibaseRemod::CurrentConfig(engine()).coutCheckAdsNull > 1) {
        StartRoutine(CheckInterstitial(2));
    }
}

void AdmodADS::ShowADFull() {
    if (timeCheck < float(FibaseRemod::CurrentConfig(engine()).timeShowAd)) return;
    // Reset before the ad is known to be ready, so an attempt that falls back to the secondary
    // network uses up the interval too. With timeShowAd = 60, a call at 59 seconds is ignored, one
    // at 60 goes through, and the count starts again from 0.
    timeCheck = 0;
    if (IsInterstitialReady()) {
        Network().Show(interstitialAd, nullptr);
        TrackingManager::LogEvent(engine(), "interstitial_Show");
        return;
    }
    RequestInterstitial();
    if (SecondaryAds::instance) SecondaryAds::instance->ShowInterstitialAd();
    Hidebaner();
}

// ---- rewarded -----------------------------------------------------------------------------

void AdmodADS::LoadRewardedAd() {
    Ref<AdmodADS> self(this);
    Network().Load(AdFormat::Rewarded, getIdAdmod.rewardedAdID,
                   [self](AdId id, const std::string&) {
                       if (!self || !id) return;
                       if (self->rewardedAd && self->rewardedAd != id)
                           self->Network().Destroy(self->rewardedAd);
                       self->rewardedAd = id;
                   });
}

void AdmodADS::RequestRewward() {
    LoadRewardedAd();
    if (FibaseRemod::CurrentConfig(engine()).coutCheckAdsNull > 0) StartRoutine(CheckRewarded(1));
}

bool AdmodADS::IsRewardedAdReady() {
    return rewardedAd && Network().CanShow(rewardedAd);
}

Routine AdmodADS::CheckRewarded(int check) {
    // Rewarded ads wait twice as long as interstitials before each look: timeReloadCheckAds = 30
    // gives 60 seconds.
    float reloadDelay = 2.0f * float(FibaseRemod::CurrentConfig(engine()).timeReloadCheckAds);
    co_await Wait(reloadDelay);
    if (!IsRewardedAdReady()) {
        LoadRewardedAd();
    } else if (check == 1 && FibaseRemod::CurrentConfig(engine()).coutCheckAdsNull > 1) {
        StartRoutine(CheckRewarded(2));
    }
}

void AdmodADS::OnGetReward(std::string_view kind) {
    IsRewwar rw;
    if (!ParseIsRewwar(kind, &rw)) {
        log().Error("AdmodADS: unknown reward kind '" + std::string(kind) + "'");
        return;
    }
    OnGetReward(rw);
}

void AdmodADS::OnGetReward(IsRewwar rw) {
    // Stored before any show, since EarnedReward reads the kind from here when the video ends, on
    // either network. A newer request overwrites it.
    rewwardMod = rw;
    if (!rewardedAd) return;
    if (IsRewardedAdReady()) {
        Ref<AdmodADS> self(this);
        // Only a video watched to its end pays; a skipped one just closes.
        Network().Show(rewardedAd, [self](AdShowResult result) {
            if (self && result == AdShowResult::Completed) self->EarnedReward();
        });
        RequestRewward();
        return;
    }
    // A handle is held but cannot be shown: a new primary ad is requested and the secondary
    // network is asked instead, whose completed video comes back through EarnedReward with the
    // kind stored above.
    RequestRewward();
    Hidebaner();
    if (SecondaryAds::instance) SecondaryAds::instance->ShowRewardedAd();
}

// Pays by the stored kind, then requests the next rewarded ad whichever case ran. Screen objects
// are tested before use, because a video may end when that screen is not present. The first three
// kinds record a placement in rewwar; the two unlock kinds log an event and leave rewwar as it
// was.
void AdmodADS::EarnedReward() {
    switch (rewwardMod) {
        case IsRewwar::rewardHome:
            TrackingManager::rewwar = int(RewardIDPelmora::Homegetcoin);
            if (Ref<UImanagerMain> menu = UImanagerMain::instance) {
                menu->StartRoutine(menu->DelayAdd(coinToreward, false));
                if (SoundManager::instance) SoundManager::instance->PlayNamed("key");
            }
            break;
        case IsRewwar::rewarContinuelevel:
            TrackingManager::rewwar = int(RewardIDPelmora::continuelv);
            if (Uimanager::instance) Uimanager::instance->DelayOnNext();
            break;
        case IsRewwar::Rewardgetkey:
            TrackingManager::rewwar = int(RewardIDPelmora::rewarKey);
            if (Uimanager::instance)
                if (auto* prompt = Uimanager::instance->gameObject().GetComponent<WatcADSbutton>())
                    prompt->StartRoutine(prompt->OnGetKeyrewward());
            break;
        case IsRewwar::rewrdUnlockDominoMod:
            // The unlock is stored before the menu is told, so it is recorded even when no menu
            // exists, and cHECKuNlOCK runs with the new value in place.
            engine().prefs().SetInt(PrefsKeys::UNLOCKDOMINO, 1);
            if (UImanagerMain::instance) UImanagerMain::instance->cHECKuNlOCK();
            TrackingManager::LogEvent(engine(), "watchUnlockDomino");
            break;
        case IsRewwar::rewrdUnlockLuckyMod:
            engine().prefs().SetInt(PrefsKeys::UNLOCKTROLL, 1);
            if (UImanagerMain::instance) UImanagerMain::instance->cHECKuNlOCK();
            TrackingManager::LogEvent(engine(), "watchUnlockLucky");
            break;
    }
    RequestRewward();
}

// ---- app-open -----------------------------------------------------------------------------

void AdmodADS::LoadAppOpenAd() {
    // The old ad goes first, even when isShowAdsAOP is off, so a disabled format ends up holding
    // nothing.
    if (appOpenAd) {
        Network().Destroy(appOpenAd);
        appOpenAd = 0;
    }
    if (!FibaseRemod::CurrentConfig(engine()).isShowAdsAOP) return;
    Ref<AdmodADS> self(this);
    std::string unit = getIdAdmod.appAppOpenID;
    Network().Load(AdFormat::AppOpen, unit, [self, unit](AdId id, const std::string& error) {
        if (!self) return;
        if (!id) {
            self->log().Info("app open ad failed to load an ad with error : " + error);
            return;
        }
        self->log().Info("App open ad loaded with response : unit " + unit);
        // An ad loaded at Unix second 1,000,000 expires at 1,014,400, four hours of 3,600 seconds
        // later. IsAppOpenAdAvailable compares with less-than, so 1,014,399 is the last usable
        // second.
        self->appOpenExpireTime =
            self->engine().device().Now().UnixSeconds() + AdmodADS::APPOPEN_TIMEOUT;
        if (self->appOpenAd && self->appOpenAd != id) self->Network().Destroy(self->appOpenAd);
        self->appOpenAd = id;
    });
}

bool AdmodADS::IsAppOpenAdAvailable() {
    return appOpenAd && Network().CanShow(appOpenAd) &&
           engine().device().Now().UnixSeconds() < appOpenExpireTime;
}

void AdmodADS::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable()) {
        // Only a reload is started: the ad that arrives is held for a later call and not shown by
        // this one.
        LoadAppOpenAd();
        return;
    }
    if (!FibaseRemod::CurrentConfig(engine()).isShowAdsAOP) return;
    Ref<AdmodADS> self(this);
    log().Info("App open ad opened");
    Network().Show(appOpenAd, [self](AdShowResult result) {
        if (!self) return;
        if (result == AdShowResult::Failed)
            self->log().Info("App open ad failed to open full screen content");
        else
            self->log().Info("App open ad full screen content closed");
    });
}

Routine AdmodADS::DelayOpenGAME() {
    co_await Wait(0.5f);
    auto onMenu = [this] { return engine().activeSceneName() == "Main"; };
    // Two waits in a row: first for the menu scene, then for a held app-open ad. The second can
    // last long, so the scene is tested again below in case the player has left the menu
    // meanwhile.
    co_await WaitUntil(onMenu);
    auto adLoaded = [this] { return appOpenAd != 0; };
    co_await WaitUntil(adLoaded);
    if (FibaseRemod::CurrentConfig(engine()).isShowAdsAOP && engine().activeSceneName() == "Main" &&
        engine().prefs().GetInt(kCOUNT_OPEN) > 1)
        ShowAppOpenAd();
}

void AdmodADS::OnAppStateChanged(bool foreground) {
    if (foreground && engine().prefs().GetInt(kCOUNT_OPEN) > 1) ShowAppOpenAd();
}

// ---- consent ------------------------------------------------------------------------------

void AdmodADS::GDPR() {
    // Not tagged as under the age of consent; debug geography: the European Economic Area,
    // with the configured test device.
    log().Info("Consent request (debug geography EEA, test device " + testDeviceId + ")");
    Ref<AdmodADS> self(this);
    Network().RequestConsentInfo([self](const std::string& error, bool formAvailable) {
        if (!self) return;
        if (!error.empty()) {
            self->log().Info("Consent information update failed: " + error);
            return;
        }
        if (formAvailable) self->LoadConsentForm();
    });
}

// The dismissal callback comes back to this method, so the form returns until consentStatus is no
// longer Required. An error text at any stage ends the loop, and a form that is not required is
// loaded but not shown.
void AdmodADS::LoadConsentForm() {
    Ref<AdmodADS> self(this);
    Network().LoadConsentForm([self](const std::string& error) {
        if (!self) return;
        if (!error.empty()) {
            self->log().Info("Consent form failed to load: " + error);
            return;
        }
        self->consentFormLoaded = true;
        if (self->Network().consentStatus() == LocalAdNetwork::ConsentStatus::Required) {
            self->Network().ShowConsentForm([self](const std::string& dismissError) {
                if (!self) return;
                if (!dismissError.empty()) {
                    self->log().Info("Consent form error: " + dismissError);
                    return;
                }
                // Loaded again, and shown again while consent is still required.
                self->LoadConsentForm();
            });
        }
    });
}

// ---- rating -------------------------------------------------------------------------------

void AdmodADS::ShowRating() {
    Transform* panel = transform().GetChild(0);
    if (!panel) {
        log().Error("AdmodADS: the rating panel (child 0 of " + gameObject().path() +
                    ") is missing");
        return;
    }
    // The panel opens on its question (child 1), never on an old thank-you note (child 0).
    panel->gameObject().SetActive(true);
    if (Transform* thanks = panel->GetChild(0)) thanks->gameObject().SetActive(false);
    if (Transform* ask = panel->GetChild(1)) ask->gameObject().SetActive(true);
}

void AdmodADS::RatingClick() {
    // The remote configuration records "RATED", so the 20th and 50th level stop asking.
    if (FibaseRemod::instance) FibaseRemod::instance->ShowRate();
    // Recorded and flushed before the link opens, because the app may go to the background then.
    // An empty link skips the browser, but the rating still counts as done.
    engine().prefs().SetInt(kRATING, 0);
    engine().prefs().Flush();
    std::string link = engine().settings().GetString("ratingUrl", "");
    if (!link.empty()) engine().device().OpenUrl(link);
    // An open panel turns from its question to its thank-you note.
    if (Transform* panel = transform().GetChild(0); panel && panel->gameObject().activeSelf()) {
        if (Transform* thanks = panel->GetChild(0)) thanks->gameObject().SetActive(true);
        if (Transform* ask = panel->GetChild(1)) ask->gameObject().SetActive(false);
    }
}

}  // namespace pelmora
