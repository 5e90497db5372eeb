// Troll level 4: what the level report cannot see. The first-frame set-up follows the scene's
// variant number even when Play runs another variant (story level 27 plays variant 1 on the
// troll stage with variant number 4), and the fire box throws the ball that only gets its
// body at Play.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/troll/ManagerTroll4.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "play/Managerlv.h"
#include "stage/Playerlv3.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class TrollLevel4 : public testing::LevelAppTest {
  protected:
    /// Scene `scene` with variant number `scriptsts`, set before its first frame.
    void Open(const char* scene, int scriptsts) {
        ASSERT_NO_FATAL_FAILURE(OpenLevel(scene, "troll4"));
        ASSERT_TRUE(Managerlv::instance);
        Managerlv::instance->scriptsts = scriptsts;
        engine->RunFor(0.1);
        script = ManagerTroll4::instance.get();
        ASSERT_TRUE(script);
    }
    GameObject* Object(const char* name) { return engine->FindIncludingInactive(name); }
    float MarkTurn() { return script->ball->transform().GetChild(0)->localEulerAngles().z; }

    ManagerTroll4* script = nullptr;
};

TEST_F(TrollLevel4, StoryLevel27SetsTheStageAsVariant4AndPlaysVariant1) {
    Open("StoryLv27", 4);
    EXPECT_FALSE(Object("Onlooker")->activeSelf());
    EXPECT_NEAR(MarkTurn(), 35, 1e-3);

    script->KichBan(1);
    EXPECT_FALSE(Object("FireBox")->activeSelf()) << "variant 1 keeps the fire box away";
    auto* body = script->ball->GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 10);
    engine->RunFor(4);
    EXPECT_FALSE(Object("Middle")->GetComponent<Playerlv3>()->isfordie) << "variant 1's victim";
    EXPECT_TRUE(Object("Wall")->GetComponent<Playerlv3>()->isfordie);
}

TEST_F(TrollLevel4, FireBoxThrowsTheBallThatGotItsBodyAtPlay) {
    Open("TrollLv4", 4);
    script->KichBan(4);
    GameObject* box = Object("FireBox");
    ASSERT_TRUE(box->activeSelf());
    const float boxY = box->transform().position().y;
    EXPECT_FALSE(Object("Bracket")->activeSelf()) << "the box takes the bracket away as it stands";
    engine->RunFor(2.5);
    EXPECT_FLOAT_EQ(script->ball->GetComponent<Rigidbody2D>()->mass(), 100);
    EXPECT_FLOAT_EQ(script->ball2->GetComponent<Rigidbody2D>()->mass(), 1);
    EXPECT_NEAR(box->transform().position().y, boxY - 2, 1e-4);
}

}  // namespace
}  // namespace pelmora
