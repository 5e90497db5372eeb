// Level 8: the opening runs at time scale 1.5 from its first step to its last, then puts the
// scale back to 1 as it hands over to the choice.
#include <gtest/gtest.h>

#include <string>

#include "levels/story/Story8.h"
#include "platform/engine.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class Level8 : public testing::LevelAppTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv8", "lv8"));
        ASSERT_TRUE(Story8::instance);
    }
};

TEST_F(Level8, OpeningRunsFasterUntilItsLastStep) {
    Story8& s = *Story8::instance;
    const Time& t = engine->time();
    engine->RunFor(0.3);  // the first block waits 0.1 s of game time, then speeds up
    ASSERT_FLOAT_EQ(t.timeScale, Story8::kOpeningTimeScale);

    // Every frame of the opening stays fast; the scale drops exactly once, in the frame the
    // last block ends (check 8, the second couple's love effect already shown).
    int drops = 0;
    for (int frame = 0; frame < 60 * 60 && drops == 0; ++frame) {
        engine->Frame(1.0f / 60);
        if (t.timeScale == 1.0f) {
            ++drops;
            EXPECT_EQ(s.check, 8);
            EXPECT_TRUE(s.loveEffct2->activeSelf());
        } else {
            ASSERT_FLOAT_EQ(t.timeScale, Story8::kOpeningTimeScale) << "frame " << frame;
        }
    }
    ASSERT_EQ(drops, 1) << "the opening never ended";

    // The choice phase (and a Play) keeps the normal clock.
    engine->RunFor(3);
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f);
    s.Play();
    engine->RunFor(3);
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f);
}

}  // namespace
}  // namespace pelmora
