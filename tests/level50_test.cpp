// Level 50: the man downstairs collapses 0.7 s into the play phase, but his death hook runs
// 1.1 s later; the man upstairs burns 3.5 s after that. The registered death is the one
// downstairs throughout: the collapse alone records nothing, and the later death upstairs
// never overwrites it, so picking the man upstairs fails.
#include <gtest/gtest.h>

#include "levels/story/Story50.h"
#include "platform/animator.h"
#include "play/ChooseEnamy.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class Level50 : public testing::LevelAppTest {};

TEST_F(Level50, CollapseCountsOnlyWhenHisDeathHookRunsAndTheLaterBurnNeverCounts) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv50", "lv50"));
    engine->Frame(1.0f / 60);
    ASSERT_TRUE(Story50::instance);  // set on the first frame
    Story50& s = *Story50::instance;
    Uimanager& ui = *Uimanager::instance;
    const float dt = 1.0f / 60;
    for (int i = 0; i < 60 * 30 && s.check != 2; ++i) engine->Frame(dt);
    ASSERT_EQ(s.check, 2) << "the man downstairs never reached his mark";
    for (int i = 0; i < 60 * 10 && !ui.isChoose; ++i) engine->Frame(dt);  // markers pop in
    ASSERT_TRUE(ui.isChoose) << "the choice never opened";
    GameObject* marker = engine->Find("MarkerplayerUp");
    ASSERT_NE(marker, nullptr);
    marker->GetComponent<ChooseEnamy>()->OnMouseChoose();
    ui.OnClickStart();

    Playerlv3& down = *s.playerDown;
    Playerlv3& up = *s.playerUp;
    double t = 0, collapsed = -1, registered = -1, burned = -1;
    for (int i = 0; i < 60 * 15 && burned < 0; ++i) {
        engine->Frame(dt);
        t += dt;
        if (collapsed < 0 && s.check == 3) {
            collapsed = t;
            EXPECT_FALSE(down.amin->enabled()) << "the collapse freezes his animator";
            EXPECT_FALSE(ui.dieObject) << "a collapse alone records no death";
        }
        if (registered < 0 && ui.dieObject) registered = t;
        if (burned < 0 && !up.isfordie) burned = t;
    }
    ASSERT_GE(collapsed, 0) << "he never collapsed";
    ASSERT_GE(registered, 0) << "no death was registered";
    ASSERT_GE(burned, 0) << "the man upstairs never burned";
    EXPECT_NEAR(collapsed, 1.7, 0.05);
    EXPECT_NEAR(registered - collapsed, 1.1, 0.05);
    EXPECT_NEAR(burned - registered, 3.5, 0.05);
    EXPECT_EQ(ui.dieObject.get(), &down.gameObject());

    engine->RunFor(ui.timedelay + 0.5);
    ASSERT_TRUE(ui.verdictShown());
    EXPECT_EQ(ui.dieObject.get(), &down.gameObject());
    EXPECT_FALSE(ui.lastVerdict()) << "picking the man upstairs must fail";
}

}  // namespace
}  // namespace pelmora
