// Level 58: the game runs 1.5 times faster only while the convoy comes onto the bridge and is
// back to normal when the choice opens; the verdict waits 30 s after the moto boy's death, so
// the boy on foot still kicks the bike boy and she still sails off before it shows.
#include <gtest/gtest.h>

#include "levels/story/Story58.h"
#include "platform/engine.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class Level58 : public testing::LevelAppTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv58", "lv58"));
        engine->Frame(1.0f / 60);  // the script takes its instance slot on its first frame
        ASSERT_TRUE(Story58::instance);
    }
};

TEST_F(Level58, FastOnlyOntoTheBridgeAndTheVerdictWaitsForTheAftermath) {
    Story58& s = *Story58::instance;
    const Time& t = engine->time();
    bool wasFast = false;
    for (int frame = 0; frame < 60 * 90 && s.check < 20; ++frame) {
        engine->Frame(1.0f / 60);
        if (t.timeScale != 1.0f) {
            ASSERT_FLOAT_EQ(t.timeScale, Story58::kBridgeTimeScale);
            ASSERT_GE(s.check, 17) << "fast before the bridge";
            wasFast = true;
        }
    }
    ASSERT_EQ(s.check, 20) << "the convoy never reached the bridge";
    EXPECT_TRUE(wasFast);
    engine->RunFor(5);
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f) << "still fast at the choice";

    Uimanager& ui = *Uimanager::instance;
    ui.chosedObject = &s.playerBoyMoto->gameObject();
    ui.OnClickStart();
    for (int frame = 0; frame < 60 * 20 && !ui.dieObject; ++frame) engine->Frame(1.0f / 60);
    ASSERT_TRUE(ui.dieObject) << "nobody died";
    EXPECT_EQ(ui.dieObject.get(), &s.playerBoyMoto->gameObject());
    EXPECT_FLOAT_EQ(ui.timedelay, Story58::kVerdictDelay);

    engine->RunFor(25);
    EXPECT_FALSE(ui.verdictShown()) << "the verdict cut the aftermath short";
    EXPECT_FALSE(s.playerBoyByke->isfordie) << "the bike boy was never kicked";
    EXPECT_GE(s.check, 27) << "she never sailed off";
    engine->RunFor(6);
    EXPECT_TRUE(ui.verdictShown());
}

}  // namespace
}  // namespace pelmora
