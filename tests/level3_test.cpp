// Level 3: the girl and the driver die in the same step when the car comes back; the order of
// the two death hooks decides, and the girl's is the one registered.
#include <gtest/gtest.h>

#include <string>

#include "levels/story/Story3.h"
#include "platform/engine.h"
#include "play/ChooseEnamy.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class Level3 : public testing::LevelAppTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv3", "lv3"));
        ASSERT_TRUE(Story3::instance);
    }

    Story3& script() { return *Story3::instance; }
    Uimanager& ui() { return *Uimanager::instance; }

    /// Runs the opening until the choice accepts taps; false when it never does.
    bool RunUntilChoice() {
        for (int i = 0; i < 60 * 60; ++i) {
            if (script().check == 6 && ui().isChoose) return true;
            engine->Frame(1.0f / 60);
        }
        return false;
    }
    /// Taps the marker over `character` and presses Play.
    void PickAndPlay(const std::string& marker) {
        GameObject* m = engine->Find(marker);
        ASSERT_NE(m, nullptr) << marker;
        m->GetComponent<ChooseEnamy>()->OnMouseChoose();
        ui().OnClickStart();
    }
};

TEST_F(Level3, GirlAndDriverDieInOneStepGirlRegistered) {
    ASSERT_TRUE(RunUntilChoice());
    PickAndPlay("MarkerBoyCar");
    Playerlv3& girl = *script().playerGirl;
    Playerlv3& driver = *script().playerBoyCar;
    int frames = 0;
    while (girl.isfordie && driver.isfordie && frames++ < 60 * 60) engine->Frame(1.0f / 60);
    ASSERT_FALSE(girl.isfordie) << "the girl never died";
    EXPECT_FALSE(driver.isfordie) << "the driver must die in the same step";
    EXPECT_TRUE(script().playerBoy->isfordie) << "the boy survives";
    EXPECT_EQ(script().check, 12);
    ASSERT_TRUE(ui().dieObject);
    EXPECT_EQ(ui().dieObject.get(), &girl.gameObject());

    // Picking the driver, who died in the same step, is still a fail.
    engine->RunFor(ui().timedelay + 0.5);
    ASSERT_TRUE(ui().verdictShown());
    EXPECT_FALSE(ui().lastVerdict());
}

}  // namespace
}  // namespace pelmora
