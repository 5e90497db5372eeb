// Level 6: the value of `check` the scene gives decides whether the lift shaft scrolls and
// whether the fart repeats; the script itself never sets it.
#include <gtest/gtest.h>

#include <string>

#include "levels/story/Story6.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "stage/Thangmay.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class Level6 : public testing::LevelAppTest {
  protected:
    /// A fresh app on an empty data folder with the level scene loaded.
    void Open() {
        ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv6", "lv6"));
        ASSERT_TRUE(Story6::instance);
    }

    int FartPuffs() const {
        int n = 0;
        for (GameObject* o : engine->roots())
            if (o->name().rfind("FartSmoke", 0) == 0) ++n;
        return n;
    }
    Vec2 ShaftOffset() const {
        return engine->GetSystem<RenderSystem>()->materials().Get("lift_shaft")->textureOffset;
    }
};

// The first puff comes 9 s into the opening; three more 5 s steps fit into 26 s.
TEST_F(Level6, SceneCheckDecidesShaftAndFartLoop) {
    struct Case {
        int check;
        int puffs;
        bool scrolls;
    };
    for (Case c : {Case{0, 1, false}, Case{1, 4, true}}) {
        SCOPED_TRACE("check " + std::to_string(c.check));
        Open();
        Story6::instance->check = c.check;
        engine->RunFor(26);
        EXPECT_EQ(FartPuffs(), c.puffs);
        EXPECT_EQ(ShaftOffset().y > 0, c.scrolls);
        EXPECT_FLOAT_EQ(ShaftOffset().x, -0.355f);
        EXPECT_EQ(Story6::instance->check, c.check) << "the script never moves check";
        CloseLevel();
    }
}

// The lift's Thangmay reaches the script through its link: the end of the lift animation
// starts the scrolling shaft and the fart loop, as a scene value of 1 does.
TEST_F(Level6, TheLiftsAnimationEndSetsCheck) {
    Open();
    GameObject* lift = engine->Find("thangmay");
    ASSERT_NE(lift, nullptr);
    auto* thangmay = lift->AddComponent<Thangmay>();
    thangmay->OnEndAnimation();
    EXPECT_EQ(Story6::instance->check, 1);
    engine->RunFor(26);
    EXPECT_EQ(FartPuffs(), 4);
    EXPECT_GT(ShaftOffset().y, 0);
    CloseLevel();
}

}  // namespace
}  // namespace pelmora
