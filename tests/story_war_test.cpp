// Level 60's late verdict, which the level report cannot see: the gunner falls after emptying
// his gun at the truck (none of his own shots strikes him), and the verdict waits 18 s so the
// column's march plays out.
#include <gtest/gtest.h>

#include "levels/story/Story60.h"
#include "platform/engine.h"
#include "play/ChooseEnamy.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class WarLevel : public testing::LevelAppTest {
  protected:
    Uimanager& ui() { return *Uimanager::instance; }
    void Run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) engine->Frame(1.0f / 60);
    }
};

TEST_F(WarLevel, Level60GunnerFallsAfterHisBurstsAndTheVerdictWaitsEighteenSeconds) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv60", "lv60"));
    engine->Frame(1.0f / 60);
    for (int i = 0; i < 60 * 120 && !ui().isChoose; ++i) engine->Frame(1.0f / 60);
    ASSERT_TRUE(ui().isChoose);
    ASSERT_TRUE(Story45::instance);
    Playerlv3& gunner = *Story45::instance->playerBlack1;

    GameObject* marker = engine->Find("MarkerplayerBlack1");
    ASSERT_NE(marker, nullptr);
    marker->GetComponent<ChooseEnamy>()->OnMouseChoose();
    ui().OnClickStart();
    const double played = engine->time().time;
    for (int i = 0; i < 60 * 30 && !ui().dieObject; ++i) engine->Frame(1.0f / 60);
    ASSERT_EQ(ui().dieObject.get(), &gunner.gameObject());
    // 24 shots 0.1 s apart with a 0.5 s pause after every sixth, then 0.6 s.
    EXPECT_GT(engine->time().time - played, 4.5);
    EXPECT_FLOAT_EQ(ui().timedelay, Story60::kVerdictDelay);

    const double died = engine->time().time;
    for (int i = 0; i < 60 * 30 && !ui().verdictShown(); ++i) engine->Frame(1.0f / 60);
    ASSERT_TRUE(ui().verdictShown());
    EXPECT_NEAR(engine->time().time - died, 18, 0.1);
}

}  // namespace
}  // namespace pelmora
