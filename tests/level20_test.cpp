// Level 20 (and 35, the same script): the timeline calls the rounds of throws. The third
// round ends the opening and holds the timeline with the knife man and the gunman frozen;
// Play lets the same timeline go on from where it stopped, and its fourth round decides the
// death: the gunman at 20 (the knife's contacts), the knife man at 35 (the iron bar).
#include <gtest/gtest.h>

#include <string>

#include "levels/story/Story20.h"
#include "platform/animator.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

struct DuelCase {
    int level;
    const char* thrownByGunman;  // what the gunman's slot holds
    const char* victim;          // the first candidate to die
};

class TimelineDuel : public testing::LevelAppTest, public ::testing::WithParamInterface<DuelCase> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv" + std::to_string(GetParam().level), "lv20"));
        engine->Frame(1.0f / 60);  // the script publishes itself on its first frame
        ASSERT_TRUE(Story20::instance);
    }
    // Runs frames until `done` holds or `seconds` of game time pass.
    template <class F>
    bool RunUntil(F done, double seconds) {
        const double start = engine->time().time;
        while (!done()) {
            if (engine->time().time - start > seconds) return false;
            engine->Frame(1.0f / 60);
        }
        return true;
    }
    static bool Dead(const Ref<Animator>& amin) {
        auto* p = amin->transform().parent()->gameObject().GetComponent<Playerlv3>();
        return p && !p->isfordie;
    }
};

TEST_P(TimelineDuel, OpeningHoldsTheTimelineAndPlayGoesOnFromThere) {
    const DuelCase& c = GetParam();
    Story20& s = *Story20::instance;
    ASSERT_TRUE(s.timelinePlay && s.aminKnife && s.aminGun && s.aminBall && s.gun);
    EXPECT_EQ(s.gameScrip, c.level);
    EXPECT_EQ(s.gun->name(), c.thrownByGunman);

    ASSERT_TRUE(RunUntil([&] { return s.CombatRound == 3; }, 30)) << "the opening never ended";
    TimelinePlayer& timeline = *s.timelinePlay;
    EXPECT_EQ(timeline.state(), TimelineState::Paused);
    EXPECT_FALSE(s.aminKnife->enabled());
    EXPECT_FALSE(s.aminGun->enabled());
    // The first rock felled the ball thrower; he carries no marker, so nothing is recorded.
    EXPECT_TRUE(Dead(s.aminBall));
    ASSERT_TRUE(Uimanager::instance);
    EXPECT_FALSE(Uimanager::instance->dieObject);
    // The second rock is the one in use, and the knife is back in the knife man's hand.
    ASSERT_EQ(s.ballRoc.size(), 2u);
    EXPECT_EQ(s.roc, s.ballRoc[1]);
    EXPECT_TRUE(s.isTakeKinfe);

    // The choice may take as long as it likes: the timeline holds.
    const double held = timeline.playTime();
    engine->RunFor(3);
    EXPECT_DOUBLE_EQ(timeline.playTime(), held);
    EXPECT_EQ(s.CombatRound, 3);

    s.Play();
    EXPECT_EQ(timeline.state(), TimelineState::Playing);
    EXPECT_TRUE(s.aminKnife->enabled());
    EXPECT_TRUE(s.aminGun->enabled());
    engine->RunFor(0.5);
    EXPECT_NEAR(timeline.playTime(), held + 0.5, 0.05) << "the timeline started over";

    ASSERT_TRUE(RunUntil([&] { return bool(Uimanager::instance->dieObject); }, 10))
        << "nobody died in the play phase";
    EXPECT_EQ(s.CombatRound, 4);
    EXPECT_EQ(Uimanager::instance->dieObject->name(), c.victim);
}

INSTANTIATE_TEST_SUITE_P(Levels, TimelineDuel,
                         ::testing::Values(DuelCase{20, "gun", "boyGun"},
                                           DuelCase{35, "iron", "boyKnife"}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace pelmora
