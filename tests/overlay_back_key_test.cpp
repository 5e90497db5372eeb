// The Back key over a full-screen overlay: it closes the house ad, the rewarded video (early:
// no reward), the consent dialog or the leaderboard screen, and no Back button of the scene
// under it fires on that frame. With nothing up, Back reaches the scene as before.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game_state_fixture.h"
#include "platform/ad_network.h"
#include "platform/leaderboards.h"
#include "platform/overlays.h"
#include "platform/ui.h"
#include "play/AndroidBackButton.h"

namespace pelmora::testing {
namespace {

class OverlayBackKeyTest : public GameStateTest {
  protected:
    void SetUp() override {
        GameStateTest::SetUp();
        engine->settings().SetJson("adsAutoComplete", false);
        engine->registry().Add<AndroidBackButton>("AndroidBackButton");
        // A scene Back button (the pause panel's, say): it must stay quiet while an overlay
        // takes the key.
        LoadScene(nlohmann::json::parse(R"([
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Close", "position": [540, 960, 0],
               "components": [{"type": "UiRect", "size": [100, 100]}, {"type": "Image"},
                              {"type": "Button"}, {"type": "AndroidBackButton"}]}]}])"));
        Button* b = engine->Find("Canvas/Close")->GetComponent<Button>();
        ASSERT_TRUE(b);
        b->onClick.AddListener([this] { ++sceneBacks; });
    }
    LocalAdNetwork& Network(const char* name) { return LocalAdNetwork::Get(*engine, name); }
    /// Loads and shows a full-screen ad of `format` on `network`; its result lands in `result`.
    void ShowAd(const char* network, AdFormat format) {
        AdId id = 0;
        Network(network).Load(format, "local/unit",
                              [&](AdId got, const std::string&) { id = got; });
        Run(1.2);
        ASSERT_NE(id, 0);
        Network(network).Show(id, [this](AdShowResult r) { result = r; });
        ASSERT_NE(TopOverlay(*engine).kind, OverlayKind::None);
    }
    /// Holds the Back key down for one frame.
    void Back() {
        device->backKeyDown = true;
        engine->Frame(1.0f / 60.0f);
        device->backKeyDown = false;
    }

    int sceneBacks = 0;
    std::optional<AdShowResult> result;
};

TEST_F(OverlayBackKeyTest, BackClosesAnAdInsteadOfReachingTheScene) {
    struct Case {
        const char* name;
        const char* network;
        AdFormat format;
        double watch;  // seconds before Back (the ad lasts 2 s)
        AdShowResult expected;
    };
    const Case cases[] = {
        {"interstitial", "primary", AdFormat::Interstitial, 0.3, AdShowResult::Completed},
        {"app-open", "primary", AdFormat::AppOpen, 0.3, AdShowResult::Completed},
        {"rewarded closed early pays nothing", "primary", AdFormat::Rewarded, 0.5,
         AdShowResult::Skipped},
        {"rewarded after its countdown pays", "primary", AdFormat::Rewarded, 2.2,
         AdShowResult::Completed},
        {"secondary network's rewarded", "secondary", AdFormat::Rewarded, 0.5,
         AdShowResult::Skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        result.reset();
        ShowAd(c.network, c.format);
        Run(c.watch);
        ASSERT_TRUE(Network(c.network).Showing());
        Back();
        Run(0.05);
        EXPECT_FALSE(Network(c.network).Showing());
        EXPECT_EQ(TopOverlay(*engine).kind, OverlayKind::None);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
        EXPECT_EQ(sceneBacks, 0);
        // The key reads up only on the frame it was taken: the next press reaches the scene.
        Back();
        EXPECT_EQ(sceneBacks, 1);
        sceneBacks = 0;
    }
}

TEST_F(OverlayBackKeyTest, BackAnswersTheConsentFormAndClosesTheLeaderboardScreen) {
    std::optional<std::string> dismissed;
    Network("primary").config().consentRequired = true;
    Network("primary").LoadConsentForm([](const std::string&) {});
    Run(1.2);
    Network("primary").ShowConsentForm([&](const std::string& e) { dismissed = e; });
    ASSERT_EQ(TopOverlay(*engine).kind, OverlayKind::ConsentForm);
    Back();
    Run(0.1);
    ASSERT_TRUE(dismissed.has_value());
    EXPECT_EQ(*dismissed, "");
    EXPECT_TRUE(engine->log().Contains("Consent form: closed with Back"));

    LocalLeaderboardService& boards = LocalLeaderboardService::Get(*engine);
    boards.ShowLeaderboardUI();
    ASSERT_EQ(TopOverlay(*engine).kind, OverlayKind::Leaderboard);
    Back();
    EXPECT_FALSE(boards.ScreenShowing());
    EXPECT_EQ(sceneBacks, 0);

    // Nothing up: Back is the scene's again, and a held key is not swallowed by a banner.
    AdId banner = Network("primary").Load(AdFormat::Banner, "local/banner", nullptr);
    Run(1.2);
    Network("primary").SetBannerVisible(banner, true);
    ASSERT_TRUE(BannerShown(*engine));
    Back();
    EXPECT_EQ(sceneBacks, 1);
}

}  // namespace
}  // namespace pelmora::testing
