// Levels 52 and 55: the weights. The script only lightens the counterweights; the crates the
// levers held up decide who dies. In both levels the right man is struck first; in 52 the
// left crate creeps off its shallow arm and strikes the left man later, in 55 it stays put.
#include <gtest/gtest.h>

#include "levels/story/Story52.h"
#include "play/ChooseEnamy.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

struct WeightsCase {
    const char* scene;
    bool leftDies;
};

class Level52 : public testing::LevelAppTest, public ::testing::WithParamInterface<WeightsCase> {};

TEST_P(Level52, RightCrateStrikesFirstAndTheLeftOneOnlyWhereItsArmIsSteep) {
    const WeightsCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenLevel(c.scene, "lv52"));
    const float dt = 1.0f / 60;
    engine->Frame(dt);
    ASSERT_TRUE(Story52::instance);
    Story52& s = *Story52::instance;
    Uimanager& ui = *Uimanager::instance;
    for (int i = 0; i < 60 * 10 && !ui.isChoose; ++i) engine->Frame(dt);
    ASSERT_TRUE(ui.isChoose) << "the choice never opened";
    EXPECT_TRUE(s.playerLeft->isfordie && s.playerRight->isfordie) << "struck before Play";
    engine->Find("MarkerplayerRight")->GetComponent<ChooseEnamy>()->OnMouseChoose();
    ui.OnClickStart();

    for (int i = 0; i < 60 * 14; ++i) engine->Frame(dt);
    EXPECT_EQ(ui.dieObject.get(), &s.playerRight->gameObject());
    EXPECT_FALSE(s.playerRight->isfordie);
    EXPECT_EQ(!s.playerLeft->isfordie, c.leftDies);
}

INSTANTIATE_TEST_SUITE_P(Weights, Level52,
                         ::testing::Values(WeightsCase{"StoryLv52", true},
                                           WeightsCase{"StoryLv55", false}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace pelmora
