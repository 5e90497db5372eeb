// Level 15: the level runs at time scale 1.5 from its first frame (the choice's key countdown
// borrows the normal clock and hands 1.5 back at Play) up to the frame the chaser throws the
// stone; from then on the clock is normal again, and the stone still reaches the thief.
#include <gtest/gtest.h>

#include "levels/story/Story15.h"
#include "platform/engine.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class Level15 : public testing::LevelAppTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv15", "lv15"));
        ASSERT_TRUE(Story15::instance);
    }
};

TEST_F(Level15, ChaseRunsFasterUntilTheThrow) {
    Story15& s = *Story15::instance;
    const Time& t = engine->time();
    engine->Frame(1.0f / 60);
    ASSERT_FLOAT_EQ(t.timeScale, Story15::kChaseTimeScale);

    // The opening is fast; the choice's key countdown runs at the normal clock and gives the
    // level its scale back once Play is pressed.
    engine->RunFor(16);
    ASSERT_EQ(s.check, 4);
    Uimanager& ui = *Uimanager::instance;
    ui.chosedObject = &s.enamyTrom->gameObject();
    ui.OnClickStart();
    engine->RunFor(1.5);
    ASSERT_FLOAT_EQ(t.timeScale, Story15::kChaseTimeScale);

    // Every frame of the chase stays fast; the scale drops once, in the frame of the throw.
    int drops = 0;
    for (int frame = 0; frame < 60 * 90 && drops == 0; ++frame) {
        engine->Frame(1.0f / 60);
        if (t.timeScale == 1.0f) {
            ++drops;
            EXPECT_EQ(s.check, 28);
            EXPECT_EQ(s.nem, 1);
        } else {
            ASSERT_FLOAT_EQ(t.timeScale, Story15::kChaseTimeScale)
                << "frame " << frame << ", check " << s.check;
        }
    }
    ASSERT_EQ(drops, 1) << "the chaser never threw, check " << s.check;

    // The stone flies at the normal clock and kills the thief.
    engine->RunFor(3);
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f);
    EXPECT_GE(s.nem, 3);
    EXPECT_FALSE(s.enamyTrom->isfordie);
}

}  // namespace
}  // namespace pelmora
