// The menu's free-key gift: a countdown of 29:59 stored as six time keys that pays 30 keys.
#include <gtest/gtest.h>

#include "economy/TimeDelayGetKey.h"
#include "menu_fixture.h"

namespace pelmora::testing {
namespace {

class Gift : public MenuTest {
  protected:
    /// The menu with its gift shown (the player has picked in a story level before).
    void OpenMenu() {
        prefs().SetInt("IS_FIRST_STORY", 0);
        // The later checks build on these 100 keys: a tap that pays must leave 130, and a refused
        // one must leave 100.
        prefs().SetInt("COIN", 100);
        LoadNow("Main");
        Frame();
        Frame();
        gift = TimeDelayGetKey::instance.get();
        ASSERT_TRUE(gift);
    }
    // Moves the device clock, then runs a frame so that the label and the animator flag catch up
    // with it. The seconds add up over the calls of one test.
    void Advance(int seconds) {
        device->Advance(seconds);
        Frame();
    }
    std::string Label() { return TextOf("Canvas/Gift/Countdown"); }
    bool Ready() { return Find("Canvas/Gift")->GetComponent<Animator>()->GetBool("show"); }

    TimeDelayGetKey* gift = nullptr;
};

TEST_F(Gift, AFreshCountdownRunsFrom29_59AndStoresItsStart) {
    OpenMenu();
    EXPECT_EQ(Label(), "29 : 59");
    EXPECT_EQ(prefs().GetInt("TIMEADS"), 29);
    LocalTime now = device->now;
    EXPECT_EQ(prefs().GetInt("YEAR"), now.year);
    EXPECT_EQ(prefs().GetInt("HOUSE"), now.hour);
    EXPECT_EQ(prefs().GetInt("SECOND"), now.second);
    Advance(1);
    EXPECT_EQ(Label(), "29 : 58");
    // With the first second, 1791 of the 1799 seconds in 29:59 have now passed, which leaves 8.
    Advance(29 * 60 + 50);
    EXPECT_EQ(Label(), "0 : 8") << "no leading zeros";
}

TEST_F(Gift, PaysThirtyKeysAt29_59AndNotBefore) {
    OpenMenu();
    // 1798 seconds have gone, one short of the 1799 in 29:59, so the tap below must be refused and
    // show the time left.
    Advance(29 * 60 + 58);
    EXPECT_FALSE(Ready());
    ASSERT_TRUE(Tap("Canvas/Gift"));
    Frame();
    EXPECT_EQ(prefs().GetInt("COIN"), 100);
    EXPECT_EQ(Label(), "Get key after   0 : 1");
    EXPECT_EQ(Find("Canvas/Gift/Countdown")->GetComponent<Text>()->color, Color(1, 0, 0, 1));
    // Runs past the end of the red flash. The label still shows one second left, so the test
    // relies on Run not moving the device clock.
    Run(2.1);
    EXPECT_EQ(Find("Canvas/Gift/Countdown")->GetComponent<Text>()->color, Color::White());
    EXPECT_EQ(Label(), "0 : 1") << "the prefix goes with the flash";

    Advance(1);  // 29:59 after the start
    EXPECT_TRUE(Ready());
    Frame();
    EXPECT_EQ(Label(), "00 : 00");
    int64_t collectedAt = device->now.UnixSeconds();
    ASSERT_TRUE(Tap("Canvas/Gift"));
    EXPECT_EQ(prefs().GetInt("COIN"), 130);
    EXPECT_TRUE(engine->log().Contains("get_gift"));
    Frame();
    EXPECT_FALSE(Ready());
    EXPECT_EQ(Label(), "29 : 59") << "the next countdown starts from the tap";
    EXPECT_EQ(prefs().GetInt("TIMEADS"), 29);
    LocalTime start{prefs().GetInt("YEAR"),  prefs().GetInt("MONTH"), prefs().GetInt("DAY"),
                    prefs().GetInt("HOUSE"), prefs().GetInt("MINUE"), prefs().GetInt("SECOND")};
    EXPECT_EQ(start.UnixSeconds(), collectedAt);
    Run(0.5);
    EXPECT_EQ(TextOf("Canvas/Balance/Count"), "130");
}

TEST_F(Gift, TheCountdownRunsOnWhileTheAppIsClosed) {
    OpenMenu();
    // The clock moves 7200 seconds between the new launch and the loading of the menu. OpenMenu
    // rewrites only IS_FIRST_STORY and COIN, so the start stored by the first visit decides.
    Launch();
    device->Advance(2 * 3600);
    OpenMenu();
    EXPECT_TRUE(Ready()) << "ready on the first frame";
    EXPECT_EQ(Label(), "00 : 00");
}

TEST_F(Gift, ShorteningThreeTimesMakesTheGiftReadyAtOnce) {
    OpenMenu();
    Find("Canvas/GiftAds")->SetActive(true);
    // Three calls take TIMEADS from 29 to -1, a drop of 30. The key changes at once, but the
    // animator flag is read only after another frame.
    for (int i = 0; i < 3; ++i) gift->GetTime();
    EXPECT_EQ(prefs().GetInt("TIMEADS"), -1);
    EXPECT_FALSE(Active("Canvas/GiftAds"));
    Frame();
    EXPECT_TRUE(Ready());
}

}  // namespace
}  // namespace pelmora::testing
