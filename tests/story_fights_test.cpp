// The fight levels 37, 38 and 44: what the level report cannot see. The time scale each sets
// and restores, level 38's late verdict and its girl, who dies in the opening and must not be
// choosable.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "levels/story/Story38.h"
#include "platform/engine.h"
#include "play/ChooseEnamy.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class FightLevel : public testing::LevelAppTest {
  protected:
    Uimanager& ui() { return *Uimanager::instance; }

    /// Runs the opening until the choice takes taps; false when it never does.
    bool RunUntilChoice() {
        engine->Frame(1.0f / 60);
        for (int i = 0; i < 60 * 120; ++i) {
            if (ui().isChoose) return true;
            engine->Frame(1.0f / 60);
        }
        return false;
    }
    /// Taps the marker `marker` and presses Play.
    void PickAndPlay(const std::string& marker) {
        GameObject* m = engine->Find(marker);
        ASSERT_NE(m, nullptr) << marker;
        m->GetComponent<ChooseEnamy>()->OnMouseChoose();
        ui().OnClickStart();
    }
    /// Runs until the first registered death; false when none comes.
    bool RunUntilDeath(double maxSeconds) {
        for (int i = 0; i < int(maxSeconds * 60); ++i) {
            if (ui().dieObject) return true;
            engine->Frame(1.0f / 60);
        }
        return false;
    }
    float timeScale() { return engine->time().timeScale; }
};

struct ScaleCase {
    const char* scene;
    const char* marker;
    float atChoice;   // time scale while the player chooses
    float afterPlay;  // time scale once the play phase has run its course
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.scene;
}

class FightTimeScale : public FightLevel, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(FightTimeScale, SetDuringTheFightAndRestoredWhereTheStorySaysSo) {
    const ScaleCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenLevel(c.scene, "fights"));
    ASSERT_TRUE(RunUntilChoice());
    EXPECT_FLOAT_EQ(timeScale(), c.atChoice);
    PickAndPlay(c.marker);
    ASSERT_TRUE(RunUntilDeath(60));
    engine->RunFor(8);
    EXPECT_FLOAT_EQ(timeScale(), c.afterPlay);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FightTimeScale,
    ::testing::Values(ScaleCase{"StoryLv37", "MarkerBlack", 1.5f, 1.5f},  // the whole level
                      ScaleCase{"StoryLv38", "MarkerThug", 1.5f, 1},      // until he reaches her
                      ScaleCase{"StoryLv44", "MarkerBoy", 1, 1}),  // the opening's fight only
    [](const auto& info) { return std::string(info.param.scene); });

TEST_F(FightLevel, Level38GirlDiesUnmarkedAndTheVerdictWaitsElevenSeconds) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv38", "lv38"));
    ASSERT_TRUE(Story38::instance);
    Story38& script = *Story38::instance;
    ASSERT_TRUE(RunUntilChoice());
    // She fell in the opening, but carries no marker, so nothing is recorded yet.
    EXPECT_FALSE(script.girl->isfordie);
    EXPECT_FALSE(script.girl->choseUi);
    EXPECT_TRUE(script.boy->choseUi);
    EXPECT_TRUE(script.enamy->choseUi);
    EXPECT_FALSE(ui().dieObject);
    EXPECT_FLOAT_EQ(ui().timedelay, 11);

    PickAndPlay("MarkerThug");
    ASSERT_TRUE(RunUntilDeath(60));
    EXPECT_EQ(ui().dieObject.get(), &script.enamy->gameObject());
    // 11 s of game time (the fight still runs at 1.5 for part of them).
    const double died = engine->time().time;
    for (int i = 0; i < 60 * 30 && !ui().verdictShown(); ++i) engine->Frame(1.0f / 60);
    ASSERT_TRUE(ui().verdictShown());
    EXPECT_NEAR(engine->time().time - died, 11, 0.1);
}

}  // namespace
}  // namespace pelmora
