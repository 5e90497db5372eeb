// Gunfight actors on small stages: the duel target's bullet rule by variant and level, and the
// death reports of Enamy.OnDie and SetPosition.OnDie, and the thrown axe that sends a bullet back.
#include "platform/physics2d.h"
#include "stage/Bullet.h"
#include "stage/Enamy.h"
#include "stage/PlayerIdie.h"
#include "stage/PlayerShoot.h"
#include "stage/SetPosition.h"
#include "tests/actor_stage_fixture.h"

namespace pelmora {
namespace {

using json = nlohmann::json;

class ActorsTest : public ActorStageFixture {
  protected:
    // A shooter with `shots` fired so far and a target; the level manager plays `variant`.
    void Duel(const std::string& scene, int variant, int shots) {
        Load({{{"name", "Manager"}, {"components", {{{"type", "Managerlv"}}}}},
              {{"name", "Shooter"},
               {"position", {-6, 0, 0}},
               {"components", {{{"type", "PlayerShoot"}, {"checkCount", shots}}}}},
              {{"name", "Target"},
               {"position", {0, 0, 0}},
               {"components",
                {{{"type", "Rigidbody2D"}, {"constraints", 4}},
                 {{"type", "CapsuleCollider2D"}, {"offset", {0, 0.33}}, {"size", {0.5, 1.72}}},
                 {{"type", "PlayerIdie"}},
                 {{"type", "SetPosition"}}}}},
              {{"name", "Muzzle"}, {"position", {-4, 0.5, 0}}}},
             scene);
        Managerlv::instance->scriptsts = variant;
        Run(0.3);
        GameObject* bullet = engine->Template("bullet");
        ASSERT_NE(bullet, nullptr);
        engine->Instantiate(*bullet, {-4, 0.5, 0}, Quat());
        Run(1.0);
    }
};

TEST_F(ActorsTest, DuelBulletKillsByVariantAndLevel) {
    struct Case {
        const char* scene;
        int variant, shots;
        bool kills;
    } cases[] = {
        {"TrollLv1", 3, 0, false}, {"TrollLv1", 3, 2, false}, {"TrollLv1", 3, 3, false},
        {"TrollLv1", 3, 4, true},  {"TrollLv1", 1, 0, true},  {"TrollLv1", 2, 0, false},
        {"StoryLv23", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " variant " + std::to_string(c.variant) + " shots " +
                     std::to_string(c.shots));
        SetUp();
        Duel(c.scene, c.variant, c.shots);
        EXPECT_TRUE(engine->log().Contains("trungs"));  // the bullet reached the target
        EXPECT_EQ(FirstDeath() == Obj("Target"), c.kills);
    }
}

json Enemy(const std::string& name, bool withMarker) {
    json enemy = {{"type", "Enamy"}, {"rip", "@rip"}};
    if (withMarker) enemy["choseUi"] = "Marker";
    return {{"name", name},
            {"position", {2, 0, 0}},
            {"components", {enemy}},
            {"children", {{{"name", "Model"}, {"children", {{{"name", "Body"}}}}}}}};
}

TEST_F(ActorsTest, EnemyDeathIsRecordedOnlyWithAMarkerAndLeavesAGrave) {
    Load({Enemy("Unmarked", false), Enemy("Marked", true)});
    Run(0.1);
    size_t before = engine->roots().size();
    Get<Enamy>("Unmarked")->OnDie();
    EXPECT_EQ(FirstDeath(), nullptr);
    Get<Enamy>("Marked")->OnDie();
    EXPECT_EQ(FirstDeath(), Obj("Marked"));
    EXPECT_EQ(engine->roots().size(), before + 2);  // a grave for each
}

TEST_F(ActorsTest, DuellistDeathNeedsNoMarkerAndNeverOverwrites) {
    Load({{{"name", "A"}, {"components", {{{"type", "SetPosition"}}}}},
          {{"name", "B"}, {"components", {{{"type", "SetPosition"}}}}}});
    Run(0.1);
    Get<SetPosition>("A")->OnDie();
    Get<SetPosition>("B")->OnDie();
    EXPECT_EQ(FirstDeath(), Obj("A"));
}

// A bullet that strikes a flying axe goes back the way it came and kills its shooter; the
// axe is knocked back too. Without the bounce the bullet would fly on through the axe.
TEST_F(ActorsTest, FlyingAxeSendsTheBulletBackIntoItsShooter) {
    Load({{{"template", "character"},
           {"name", "Shooter"},
           {"position", {-3, 0, 0}},
           {"components", {{{"type", "Playerlv3"}, {"choseUi", "Marker"}}}}}});
    Run(0.1);
    GameObject* axe = engine->Instantiate(*engine->Template("axe2d"), {2, 0.5f, 0}, Quat());
    ASSERT_NE(axe, nullptr);
    auto* axeBody = axe->GetComponent<Rigidbody2D>();
    axeBody->SetGravityScale(0);
    axeBody->SetVelocity({-1, 0});
    Run(0.02);
    axe->GetComponent<BoxCollider2D>()->SetTrigger(false);  // solid, as once it is well away
    GameObject* shot = engine->Instantiate(*engine->Template("bullet"), {-1, 0.5f, 0}, Quat());
    auto* bullet = shot->GetComponent<Bullet>();
    bullet->isLine = false;
    bullet->direction = {20, 0, 0};
    Run(1.0);
    EXPECT_EQ(FirstDeath(), Obj("Shooter"));
    EXPECT_FLOAT_EQ(axeBody->velocity().x, 1);  // knocked back once
}

}  // namespace
}  // namespace pelmora
