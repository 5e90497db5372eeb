// The rating prompt through the real boot scene: the ad manager's panel (child 0 of the
// AdmodADS object, kept across scene loads) comes up over a level when the verdict of the 20th
// or 50th level asks for it while "RATED" is 0; Rate records "RATED" and "RATING", opens the
// rating link and turns to the thank-you note; Later just closes; once rated, the prompt
// gives way to the interstitial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdmodADS.h"
#include "menu_fixture.h"
#include "play/Managerlv.h"
#include "play/Uimanager.h"
#include "services/FibaseRemod.h"

namespace pelmora::testing {
namespace {

constexpr const char* kPanel = "AdmodADS/RatingPanel";
constexpr const char* kUrl = "https://pelmora.example/rate";

class RatingPanelTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        Launch({std::string("ratingUrl=") + kUrl});
        Boot();
        ASSERT_TRUE(AdmodADS::instance);
        EXPECT_FALSE(Active(kPanel));
    }
    /// Enters a story level counted as level `count` and runs its verdict (a right pick).
    void VerdictOfLevel(int count) {
        prefs().SetInt("Count_lv", count - 1);
        LoadNow("StoryLv1");
        Run(0.2);
        ASSERT_TRUE(Managerlv::instance);
        ASSERT_EQ(Managerlv::instance->countlv, count);
        ASSERT_TRUE(Uimanager::instance);
        Uimanager::instance->StartRoutine(Uimanager::instance->EnResult(true));
        Run(0.6);
    }
    /// Taps the screen point like a finger: the topmost UI under it takes it.
    void TapAt(Vec2 screen) {
        ASSERT_TRUE(UiInput::TapAtScreen(*engine, screen));
        Frame();
    }

    // Where the panel's buttons sit on the 1080x1920 screen.
    static constexpr Vec2 kRate{540, 840};
    static constexpr Vec2 kLater{540, 710};
    static constexpr Vec2 kOk{540, 860};
};

TEST_F(RatingPanelTest, TwentiethLevelShowsThePanelAndRateRecordsOpensTheLinkAndThanks) {
    VerdictOfLevel(20);
    ASSERT_TRUE(Active(kPanel)) << Errors();
    EXPECT_TRUE(Active(std::string(kPanel) + "/Ask"));
    EXPECT_FALSE(Active(std::string(kPanel) + "/Thanks"));
    EXPECT_EQ(TextOf(std::string(kPanel) + "/Ask/Title"), "Enjoying Pelmora?");
    EXPECT_EQ(TextOf(std::string(kPanel) + "/Ask/Rate/Label"), "Rate us");  // RATE_ID, English
    EXPECT_EQ(Errors(), "");
    // The panel covers the level: what lies under the screen centre is the panel's.
    GameObject* top = UiInput::UiObjectAt(*engine, {540, 300});
    ASSERT_TRUE(top);
    EXPECT_EQ(top->path(), kPanel);

    TapAt(kRate);
    EXPECT_EQ(prefs().GetInt("RATED"), 1);
    EXPECT_EQ(prefs().GetInt("RATING"), 0);
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{kUrl});
    EXPECT_TRUE(Active(std::string(kPanel) + "/Thanks"));
    EXPECT_FALSE(Active(std::string(kPanel) + "/Ask"));
    TapAt(kOk);
    EXPECT_FALSE(Active(kPanel));

    // Rated: the 50th level asks for an interstitial instead of the prompt.
    VerdictOfLevel(50);
    EXPECT_FALSE(Active(kPanel));
    EXPECT_EQ(Errors(), "");
}

TEST_F(RatingPanelTest, LaterClosesWithoutRatingAndThePromptComesBackAtTheFiftieth) {
    VerdictOfLevel(20);
    ASSERT_TRUE(Active(kPanel)) << Errors();
    TapAt(kLater);
    EXPECT_FALSE(Active(kPanel));
    EXPECT_EQ(prefs().GetInt("RATED"), 0);
    EXPECT_EQ(prefs().GetInt("RATING"), 1);
    EXPECT_TRUE(device->openedUrls.empty());

    // An ordinary level: no prompt.
    VerdictOfLevel(21);
    EXPECT_FALSE(Active(kPanel));

    // Still not rated at the 50th: the panel opens again, on its question.
    VerdictOfLevel(50);
    EXPECT_TRUE(Active(kPanel));
    EXPECT_TRUE(Active(std::string(kPanel) + "/Ask"));
    EXPECT_FALSE(Active(std::string(kPanel) + "/Thanks"));
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace pelmora::testing
