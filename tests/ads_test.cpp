// Tests for the ad manager and the secondary network on the local ad network, all in game time:
// the interstitial interval, load retries by count, reward routing for the five kinds, skipped
// videos, the fallback to the secondary network, the app-open launch rule and staleness.
#include "ads/AdmodADS.h"
#include "ads/SecondaryAds.h"
#include "economy/WatcADSbutton.h"
#include "game_state_fixture.h"
#include "platform/ad_network.h"
#include "platform/ui.h"
#include "play/UImanagerMain.h"
#include "play/Uimanager.h"
#include "services/TrackingManager.h"

namespace pelmora::testing {
namespace {

using nlohmann::json;

// The manager initialises 5 s after its first frame; loads take 1 s, so by this time every
// first load has answered, and the app-open load (1 s later still) too.
constexpr double kLoaded = 7.5;

class AdsTest : public GameStateTest {
  protected:
    void SetUp() override {
        GameStateTest::SetUp();
        Register();
    }
    /// A fresh engine with the ad components registered.
    void Fresh() {
        MakeEngine();
        Register();
    }
    void Register() {
        RegisterAdsComponents(engine->registry());
        engine->registry().Add<UImanagerMain>("UImanagerMain");
        engine->registry().Add<Uimanager>("Uimanager");
        engine->registry().Add<WatcADSbutton>("WatcADSbutton");
        TrackingManager::rewwar = -1;
    }
    /// Sets members of the built-in tuning record (no remote configuration object runs here).
    void Tune(const json& members) {
        for (const auto& [name, value] : members.items())
            engine->settings().SetJson("builtInTuning." + name, value);
    }
    /// Loads a scene `name` with the ad manager object and `extra` objects, then runs `seconds`.
    void Boot(double seconds = kLoaded, json extra = json::array(),
              const std::string& name = "Boot") {
        json objects = json::array(
            {{{"name", "AdmodADS"},
              {"components",
               {{{"type", "AdmodADS"}, {"coinToreward", 20}}, {{"type", "SecondaryAds"}}}}}});
        for (auto& o : extra) objects.push_back(o);
        LoadScene(objects, name);
        Run(seconds);
    }
    AdmodADS& Ads() { return *AdmodADS::instance; }
    LocalAdNetwork& Primary() { return LocalAdNetwork::Get(*engine, "primary"); }
    LocalAdNetwork& Secondary() { return LocalAdNetwork::Get(*engine, "secondary"); }
    bool Logged(const std::string& text) { return engine->log().Contains(text); }
};

TEST_F(AdsTest, InterstitialsKeepTheirIntervalInGameTime) {
    Tune({{"timeShowAd", 30}});
    Boot();
    ASSERT_TRUE(Ads().IsInterstitialReady());

    Ads().ShowADFull();  // 7.5 s after creation: inside the first interval
    EXPECT_EQ(Primary().Shows(AdFormat::Interstitial), 0);

    // A paused game (time scale 0) does not move the interval on.
    engine->time().timeScale = 0;
    Run(60);
    engine->time().timeScale = 1;
    Ads().ShowADFull();
    EXPECT_EQ(Primary().Shows(AdFormat::Interstitial), 0);

    Run(30 - kLoaded + 0.1);
    Ads().ShowADFull();
    EXPECT_EQ(Primary().Shows(AdFormat::Interstitial), 1);
    EXPECT_TRUE(Logged("Log Event: interstitial_Show"));
    Ads().ShowADFull();  // at once again: inside the new interval
    EXPECT_EQ(Primary().Shows(AdFormat::Interstitial), 1);
}

TEST_F(AdsTest, AnUnreadyInterstitialFallsBackAndStillResetsTheInterval) {
    Tune({{"timeShowAd", 10}, {"coutCheckAdsNull", 0}});
    Primary().config().failFormats = {"interstitial"};
    Boot(11);
    Ads().ShowBaner();
    Run(0.1);
    ASSERT_TRUE(Primary().BannerVisible());
    const int loads = Primary().LoadRequests(AdFormat::Interstitial);

    Ads().ShowADFull();
    EXPECT_EQ(Secondary().Shows(AdFormat::Interstitial), 1) << "the secondary network shows";
    EXPECT_TRUE(Logged("Showing Ad: Interstitial_Android"));
    EXPECT_EQ(Primary().LoadRequests(AdFormat::Interstitial), loads + 1) << "a fresh request";
    Run(0.1);
    EXPECT_FALSE(Primary().BannerVisible());
    EXPECT_LT(Ads().timeCheck, 1.0f) << "the interval starts again";

    // With the secondary network empty too, the interval is still spent.
    Secondary().config().failFormats = {"interstitial"};
    Run(16);  // the secondary reload 15 s after its show fails now
    Run(10);
    Ads().ShowADFull();
    Ads().ShowADFull();
    EXPECT_LT(Ads().timeCheck, 0.1f);
    EXPECT_EQ(Secondary().Shows(AdFormat::Interstitial), 1) << "nothing left to show";
}

TEST_F(AdsTest, LoadRetriesFollowTheConfiguredCount) {
    // T = 10 s: interstitial checks 10 s and 20 s after a request, rewarded 20 s and 40 s.
    const struct {
        int count;
        bool fills;
        bool showBetweenChecks;  // the interstitial is used after the first check
        int interstitialLoads;
        int rewardedLoads;
    } cases[] = {
        {0, false, false, 1, 1},  // no retries at all
        {1, false, false, 2, 2},  // one check reloads
        {2, false, false, 2, 2},  // the second check starts only after a ready first check
        {2, true, false, 1, 1},   // both checks find the ad ready
        {2, true, true, 2, 1},    // the second check finds the used ad gone and reloads
        {1, true, true, 1, 1},    // one check only: nothing watches after it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("coutCheckAdsNull " + std::to_string(c.count) + (c.fills ? " fill" : " fail") +
                     (c.showBetweenChecks ? " shown" : ""));
        Fresh();
        Tune({{"coutCheckAdsNull", c.count}, {"timeReloadCheckAds", 10}, {"timeShowAd", 0}});
        if (!c.fills) Primary().config().failFormats = {"interstitial", "rewarded"};
        Boot(5 + 12);  // just past the first interstitial check
        if (c.showBetweenChecks) {
            ASSERT_TRUE(Ads().IsInterstitialReady());
            Ads().ShowADFull();
            // The interstitial manager requests no new one on its own after a show.
        }
        Run(60);
        EXPECT_EQ(Primary().LoadRequests(AdFormat::Interstitial), c.interstitialLoads);
        EXPECT_EQ(Primary().LoadRequests(AdFormat::Rewarded), c.rewardedLoads);
    }
}

TEST_F(AdsTest, EachRewardKindPaysItsOwnWay) {
    // Kinds 0, 3 and 4 pay into the main menu; 1 and 2 into a level's UI.
    const json menu = {{"name", "Menu"}, {"components", {{{"type", "UImanagerMain"}}}}};
    const json level = {
        {"name", "LevelUI"},
        {"components",
         {{{"type", "Uimanager"}}, {{"type", "WatcADSbutton"}, {"bntWatchAds", "LevelUI/Watch"}}}},
        {"children", {{{"name", "Watch"}}}}};
    const struct {
        IsRewwar kind;
        bool inMenu;
        int placement;  // TrackingManager::rewwar afterwards; -1: left as it was
        const char* event;
    } cases[] = {
        {IsRewwar::rewardHome, true, int(RewardIDPelmora::Homegetcoin), nullptr},
        {IsRewwar::rewarContinuelevel, false, int(RewardIDPelmora::continuelv), nullptr},
        {IsRewwar::Rewardgetkey, false, int(RewardIDPelmora::rewarKey), nullptr},
        {IsRewwar::rewrdUnlockDominoMod, true, -1, "Log Event: watchUnlockDomino"},
        {IsRewwar::rewrdUnlockLuckyMod, true, -1, "Log Event: watchUnlockLucky"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Fresh();
        prefs().SetInt("COIN", 7);
        Boot(kLoaded, json::array({c.inMenu ? menu : level}), c.inMenu ? "Main" : "StoryLv3");
        ASSERT_TRUE(Ads().IsRewardedReady());
        TrackingManager::rewwar = -1;
        const int rewardedLoads = Primary().LoadRequests(AdFormat::Rewarded);

        Ads().OnGetReward(c.kind);
        EXPECT_EQ(Ads().rewwardMod, c.kind);
        EXPECT_EQ(Primary().Shows(AdFormat::Rewarded), 1);
        Run(1);
        EXPECT_EQ(prefs().GetInt("COIN"), 7) << "nothing is paid before the video ends";
        Run(2.5);  // the video (2 s) has ended and paid

        EXPECT_EQ(TrackingManager::rewwar, c.placement);
        if (c.event) {
            EXPECT_TRUE(Logged(c.event));
        }
        EXPECT_EQ(prefs().GetInt("COIN"), c.kind == IsRewwar::rewardHome ? 27 : 7);
        EXPECT_EQ(prefs().GetInt("UNLOCKDOMINO"), c.kind == IsRewwar::rewrdUnlockDominoMod);
        EXPECT_EQ(prefs().GetInt("UNLOCKTROLL"), c.kind == IsRewwar::rewrdUnlockLuckyMod);
        if (c.kind == IsRewwar::rewarContinuelevel) {
            EXPECT_TRUE(Logged("Uimanager: no level catalogue to hand out the next level"))
                << "the HUD went on to the next level";
        }
        if (c.kind == IsRewwar::Rewardgetkey) {
            EXPECT_FALSE(engine->Find("LevelUI/Watch")) << "the key prompt ran and hid its button";
        }
        // One request right after the show, one more after the reward.
        EXPECT_EQ(Primary().LoadRequests(AdFormat::Rewarded), rewardedLoads + 2);
    }
}

TEST_F(AdsTest, SkippedVideosPayNothingOnEitherNetwork) {
    const json menu = {{"name", "Menu"}, {"components", {{{"type", "UImanagerMain"}}}}};
    Boot(kLoaded, json::array({menu}), "Main");
    Primary().config().autoComplete = false;
    Secondary().config().autoComplete = false;

    Ads().OnGetReward(IsRewwar::rewrdUnlockDominoMod);
    Run(0.5);
    ASSERT_TRUE(Primary().Showing());
    EXPECT_EQ(Primary().Showing()->format, AdFormat::Rewarded);
    EXPECT_GT(Primary().Showing()->secondsLeft, 1.0);
    Primary().Close();  // closed before the countdown ended: a skip
    Run(0.5);
    EXPECT_EQ(prefs().GetInt("UNLOCKDOMINO"), 0);

    // The held ad is the one just used and its replacement has not loaded yet: fallback.
    Ads().OnGetReward(IsRewwar::rewrdUnlockDominoMod);
    Ads().OnGetReward(IsRewwar::rewrdUnlockDominoMod);
    ASSERT_TRUE(Secondary().Showing());
    Secondary().Skip();
    Run(0.5);
    EXPECT_EQ(prefs().GetInt("UNLOCKDOMINO"), 0);
    EXPECT_FALSE(Logged("watchUnlockDomino"));
}

TEST_F(AdsTest, TheSecondaryNetworkPaysTheKindLastAskedFor) {
    const json menu = {{"name", "Menu"}, {"components", {{{"type", "UImanagerMain"}}}}};
    Primary().config().failFormats = {"rewarded"};
    Boot(kLoaded, json::array({menu}), "Main");

    // No primary rewarded ad is held at all: the tap does nothing, not even a fallback.
    Ads().OnGetReward(IsRewwar::rewrdUnlockLuckyMod);
    EXPECT_EQ(Secondary().Shows(AdFormat::Rewarded), 0);

    // Held but used: the secondary network shows and pays.
    Primary().config().failFormats = {};
    Run(20);  // the retry check 20 s after the request reloads, and now it fills
    ASSERT_TRUE(Ads().IsRewardedReady());
    Ads().OnGetReward(IsRewwar::rewrdUnlockDominoMod);
    Ads().OnGetReward(IsRewwar::rewrdUnlockLuckyMod);
    EXPECT_EQ(Secondary().Shows(AdFormat::Rewarded), 1);
    const int secondaryLoads = Secondary().LoadRequests(AdFormat::Rewarded);
    Run(3);
    EXPECT_EQ(prefs().GetInt("UNLOCKTROLL"), 1) << "paid as the last kind asked for";
    EXPECT_EQ(Secondary().LoadRequests(AdFormat::Rewarded), secondaryLoads + 1)
        << "reloaded at once after a completed video";
    Run(45);
    EXPECT_EQ(Secondary().LoadRequests(AdFormat::Rewarded), secondaryLoads + 2)
        << "and again 45 s after the show";
}

TEST_F(AdsTest, AppOpenAdsFollowTheLaunchRule) {
    const struct {
        const char* name;
        int countOpen;
        bool aop;
        int64_t stallSeconds;  // wall-clock time between the load and the main menu
        int loads;
        int shows;
    } cases[] = {
        {"first launch", 1, true, 0, 1, 0},
        {"second launch", 2, true, 0, 1, 1},
        {"switched off", 2, false, 0, 0, 0},
        {"held past four hours", 2, true, 4 * 3600 + 1, 2, 0},
        {"just under four hours", 2, true, 4 * 3600 - 60, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Tune({{"isShowAdsAOP", c.aop}});
        prefs().SetInt("COUNT_OPEN", c.countOpen);
        Boot(0);
        engine->Find("AdmodADS")->SendMessage("DelayOpenGAME");
        Run(kLoaded);
        device->Advance(c.stallSeconds);
        LoadScene(json::array(), "Main");  // the manager survives the load
        ASSERT_TRUE(AdmodADS::instance);
        Run(1);
        EXPECT_EQ(Primary().LoadRequests(AdFormat::AppOpen), c.loads);
        EXPECT_EQ(Primary().Shows(AdFormat::AppOpen), c.shows);
    }
}

TEST_F(AdsTest, PlayTimeAndRatingKeysLiveAcrossLaunches) {
    Boot(3);
    EXPECT_EQ(prefs().GetInt("RATING"), 1);
    EXPECT_TRUE(prefs().HasKey("TIME_PLAYED"));
    engine->time().timeScale = 0.5f;
    Run(4);  // 2 s of game time
    EXPECT_NEAR(Ads().timePlay, 5.0f, 0.1f);
    engine->time().timeScale = 1;
    engine->Destroy(&Ads().gameObject());  // the app quits
    Run(0.1);
    EXPECT_FALSE(AdmodADS::instance);
    const float stored = prefs().GetFloat("TIME_PLAYED");
    EXPECT_NEAR(stored, 5.0f, 0.1f);

    Boot(1);  // the next launch goes on from the stored time; "RATING" is not reseeded
    EXPECT_NEAR(Ads().timePlay, stored + 1.0f, 0.1f);
    Ads().RatingClick();
    EXPECT_EQ(prefs().GetInt("RATING"), 0);
    Boot(1);
    EXPECT_EQ(prefs().GetInt("RATING"), 0);
}

TEST_F(AdsTest, TheConsentFormShowsWhileConsentIsRequired) {
    for (bool required : {false, true}) {
        SCOPED_TRACE(required ? "required" : "not required");
        Fresh();
        Primary().config().consentRequired = required;
        Primary().config().autoComplete = false;
        Boot(0.1);
        Ads().GDPR();
        Run(2.5);  // consent information, then the form, 1 s each
        ASSERT_EQ(Primary().Showing().has_value(), required);
        if (!required) continue;
        EXPECT_TRUE(Primary().Showing()->consentForm);
        Primary().Close();  // answered
        Run(2.5);
        EXPECT_EQ(Primary().consentStatus(), LocalAdNetwork::ConsentStatus::Obtained);
        EXPECT_TRUE(Ads().consentFormLoaded) << "the form is loaded again after the answer";
        EXPECT_FALSE(Primary().Showing()) << "and not shown again once consent is obtained";
    }
}

}  // namespace
}  // namespace pelmora::testing
