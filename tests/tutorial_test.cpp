// The first-play tutorial: a fresh install boots, the first Play opens "Story_How_Play", the
// hand points at a character only after the labels have played, the tap moves the hand to the
// tutorial's Play, and 12.1 s after Play (3 + 3.5 + 5 x 0.8 + 80 x 0.02) the first story level
// is asked for. The level UI stands aside throughout: no verdict, no keys, no counters.
// Also the one-time hint FirstClick.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/files.h"
#include "play/FirstClick.h"
#include "play/Rip.h"
#include "play/UiHowToplay.h"
#include "play/Uimanager.h"
#include "state/PelmoraData.h"

namespace pelmora::testing {
namespace {

class TutorialTest : public MenuTest {
  protected:
    /// Runs frames until `done` holds; false after `seconds`.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    bool Logged(const char* text) { return engine->log().Contains(text); }
};

TEST_F(TutorialTest, FreshInstallPlaysTheTutorialIntoTheFirstStoryLevel) {
    FreshInstall();
    Boot();
    Run(2.5);  // the catalogue writes the play orders 2 s after its first frame
    // Put a level that exists at the head of the story order, so the hand-over really loads it.
    levelDataList order;
    order.dataLiveStory = {"StoryLv9", "StoryLv10"};
    ASSERT_TRUE(PelmoraData::instance->Save(order, PelmoraData::fileStory));

    ASSERT_TRUE(Tap("Canvas/Play"));
    ASSERT_TRUE(RunUntil([&] { return engine->activeSceneName() == "Story_How_Play"; }, 2))
        << Errors();
    EXPECT_EQ(prefs().GetInt("first_open"), 1);
    Frame();
    UiHowToplay* tutorial = UiHowToplay::instance.get();
    ASSERT_TRUE(tutorial);
    EXPECT_FALSE(Uimanager::instance->enabled()) << "the level UI stands aside";
    EXPECT_FALSE(Active("LevelUI/Pause"));

    // A tap before the hand shows does nothing.
    Run(1);
    ASSERT_FALSE(tutorial->delayChose);
    Tap("MarkerRope");
    Run(0.6);
    EXPECT_FALSE(Active("HowToPlay/PlayPanel"));
    EXPECT_FALSE(Active("HowToPlay/HandPlay"));

    ASSERT_TRUE(RunUntil([&] { return Active("HowToPlay/HandCharacter"); }, 20)) << Errors();
    EXPECT_TRUE(tutorial->delayChose);
    std::vector<std::string> keysBefore = PrefsSnapshot();

    // The tap moves the hand to the tutorial's Play.
    ASSERT_TRUE(Tap("MarkerRope"));
    Frame();
    EXPECT_FALSE(Active("HowToPlay/HandCharacter"));
    EXPECT_TRUE(Active("HowToPlay/HandPlay"));
    EXPECT_TRUE(Active("HowToPlay/PlayPanel/Play"));
    Vec3 play = Find("HowToPlay/PlayPanel/Play")->transform().position();
    Vec3 hand = Find("HowToPlay/HandPlay")->transform().position();
    // The hand's finger (the bottom of its picture) rests on the button.
    Vec2 handMin, handMax, playMin, playMax;
    Find("HowToPlay/HandPlay")->GetComponent<UiRect>()->Rect(&handMin, &handMax);
    Find("HowToPlay/PlayPanel/Play")->GetComponent<UiRect>()->Rect(&playMin, &playMax);
    EXPECT_NEAR(hand.x, play.x, 1e-3);
    EXPECT_GT(handMax.y, playMax.y);
    EXPECT_LE(handMin.y, playMax.y + 0.25f);  // bobbing has begun
    Run(0.6);
    EXPECT_TRUE(Active("HowToPlay/Texts/PressPlay"));
    EXPECT_FALSE(Active("HowToPlay/Texts/Watch")) << "one instruction at a time";

    // Play: 12.1 s to the hand-over, with a death but no verdict on the way.
    ASSERT_TRUE(Tap("HowToPlay/PlayPanel/Play"));
    Frame();
    EXPECT_FALSE(Active("HowToPlay/PlayPanel")) << "no empty button frame after Play";
    double pressed = engine->time().time;
    ASSERT_TRUE(RunUntil([&] { return Logged("Log Event: How_To_Play_Sceen"); }, 15)) << Errors();
    EXPECT_NEAR(engine->time().time - pressed, 12.1, 1.5 / 60);  // within a frame
    EXPECT_TRUE(tutorial->handedOver());

    Uimanager* ui = Uimanager::instance.get();
    ASSERT_TRUE(ui);
    EXPECT_TRUE(ui->dieObject) << "the rope man was shot";
    EXPECT_FALSE(ui->verdictShown());
    EXPECT_FALSE(tutorial->isFist) << "the first grave marker was placed";
    auto graves = engine->FindObjectsOfType<Rip>();
    ASSERT_EQ(graves.size(), 1u);
    EXPECT_FALSE(graves[0]->isFirst);
    EXPECT_EQ(PrefsSnapshot(), keysBefore) << "no keys, counters or flags change in the tutorial";

    ASSERT_TRUE(RunUntil([&] { return engine->activeSceneName() == "StoryLv9"; }, 10)) << Errors();
    EXPECT_EQ(PelmoraData::mod, ModChose::story);
    EXPECT_EQ(Errors(), "");
}

TEST_F(TutorialTest, SecondPlayStartsALevelInsteadOfTheTutorial) {
    FreshInstall();
    Boot();
    prefs().SetInt("first_open", 1);
    Run(2.5);
    ASSERT_TRUE(Tap("Canvas/Play"));
    Run(1);
    EXPECT_NE(engine->activeSceneName(), "Story_How_Play");
}

// FirstClick: the stored flag decides whether the hint ever shows; the button sets it.
TEST_F(TutorialTest, FirstClickHintStaysDismissed) {
    struct Case {
        int stored;
        bool tap;
        bool hintShown;
        bool enabled;
        int storedAfter;
    } cases[] = {
        {1, false, false, false, 1},  // dismissed before: never shows
        {0, false, true, true, 0},    // new: shows and sways
        {0, true, false, false, 1},   // dismissed now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " tap " << c.tap);
        prefs().SetInt("HINT_PLAY", c.stored);
        std::string error;
        ASSERT_TRUE(engine->LoadSceneFromJson(nlohmann::json::parse(R"({"name":"T","objects":[
            {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
              {"name":"Btn","components":[{"type":"UiRect"},{"type":"Image"},{"type":"Button"}]}]},
            {"name":"Check","position":[2,1,0]},
            {"name":"Hint","position":[1.8,0,0]},
            {"name":"Guide","components":[{"type":"FirstClick","namAction":"HINT_PLAY",
              "btn":"Canvas/Btn","ob":"Hint","pcheck":"Check"}]}]})"),
                                              "test", &error))
            << error;
        Run(0.2);
        if (c.tap) {
            ASSERT_TRUE(Tap("Canvas/Btn"));
        }
        Run(0.5);
        auto* guide = engine->FindObjectOfType<FirstClick>();
        ASSERT_TRUE(guide);
        GameObject* hint = Find("Hint");
        EXPECT_EQ(hint->activeSelf(), c.hintShown);
        EXPECT_EQ(guide->enabled(), c.enabled);
        EXPECT_EQ(prefs().GetInt("HINT_PLAY"), c.storedAfter);
        if (c.enabled) {
            // It sways on the reference point's line, at most 0.5 left of its x.
            EXPECT_FLOAT_EQ(hint->transform().position().y, 1);
            EXPECT_GE(hint->transform().position().x, 1.5f - 0.06f);
            EXPECT_LE(hint->transform().position().x, 2.06f);
        }
    }
}

}  // namespace
}  // namespace pelmora::testing
