// Props and hazards on small stages: the bomb's blast window, the one-kill guards of the axe
// and the glove, the saw edge's re-arm, and the rope's line after a cut.
#include "platform/render.h"
#include "stage/Rope.h"
#include "stage/TNT.h"
#include "tests/actor_stage_fixture.h"

namespace pelmora {
namespace {

using json = nlohmann::json;

// Builds small stages from JSON, lets simulated time run, and checks who is dead and where the
// rope's line points lie. Each test depends on timing: a character is put in reach of a hazard
// either while it can kill or after its guard or blast window should have shut. Distances are
// chosen so that a survivor owes its life to the guard and not to being out of reach.
class PropsTest : public ActorStageFixture {};

// Carries two colliders: a solid 0.6 box that other bodies can hit, and a trigger circle of radius
// 1.6 that starts disabled.
json Bomb(float x) {
    return {
        {"name", "TNT"},
        {"position", {x, -0.23, 0}},
        {"components",
         {{{"type", "SpriteRenderer"}},
          {{"type", "BoxCollider2D"}, {"size", {0.6, 0.6}}},
          {{"type", "CircleCollider2D"}, {"radius", 1.6}, {"isTrigger", true}, {"enabled", false}},
          {{"type", "AudioSource"}},
          {{"type", "TNT"}}}}};
}

TEST_F(PropsTest, BombKillsWhoIsInsideWhenTheBlastOpensNotWhoComesLater) {
    Load({Bomb(0), Character("Near", 1), Character("Late", 10)});
    Run(1.0);  // everyone at rest (and asleep)
    Get<TNT>("TNT")->No();
    // Stops 0.05 s after the fuse time. "Near" at 1 is within the 1.6 radius, "Late" at 10 far
    // outside it.
    Run(TNT::kFuse + 0.05);
    EXPECT_TRUE(Dead("Near"));
    EXPECT_EQ(FirstDeath(), Obj("Near"));
    Run(TNT::kBlast);  // the blast has closed
    // Puts "Late" as far from the bomb as "Near" was, on the other side, so a blast still open
    // would kill it.
    Obj("Late")->transform().SetPosition({-1, 0, 0});
    Run(0.5);
    EXPECT_FALSE(Dead("Late"));
}

TEST_F(PropsTest, SomethingHittingTheBombSetsItOff) {
    Load({Bomb(0),
          Character("Near", -1),
          {{"name", "Rock"},
           {"position", {0, 3, 0}},
           {"components",
            {{{"type", "Rigidbody2D"}}, {{"type", "BoxCollider2D"}, {"size", {0.4, 0.4}}}}}}});
    // No call touches the bomb here; the time has to cover both the rock's fall and the fuse.
    Run(1.5);
    EXPECT_TRUE(Dead("Near"));
}

// A hazard area that a first character stands in; a second one is moved in later.
struct GuardCase {
    const char* name;
    json hazard;
};

TEST_F(PropsTest, AxeAndGloveKillOnlyTheirFirstVictim) {
    const GuardCase cases[] = {
        {"axe", {{"type", "RopeAx"}}},
        {"glove", {{"type", "Boxing"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once before the body; running it again gives each case a new
        // set-up before its stage loads.
        SetUp();
        Load({{{"name", "Hazard"},
               {"position", {0, 0.3, 0}},
               {"components",
                {{{"type", "BoxCollider2D"}, {"size", {1, 1}}, {"isTrigger", true}}, c.hazard}}},
              Character("First", 0),
              Character("Second", 8)});
        Run(0.5);
        EXPECT_TRUE(Dead("First"));
        // The trigger box reaches 0.5 to each side, so 0.2 is well inside it.
        Obj("Second")->transform().SetPosition({0.2f, 0, 0});
        Run(0.5);
        EXPECT_FALSE(Dead("Second"));
    }
}

TEST_F(PropsTest, SawEdgeKillsAgainOnlyASecondAfterAKill) {
    // The edge spans -3 to 3, so all three characters are above it, and their different heights
    // spread out the landings.
    Load({{{"name", "Edge"},
           {"position", {0, 0, 0}},
           {"components",
            {{{"type", "BoxCollider2D"}, {"size", {6, 0.2}}}, {{"type", "SawChild"}}}}},
          Character("A", -2, 2),
          Character("B", 0, 12),
          Character("C", 2, 30)});
    // A lands first; B about 0.6 s later (guarded); C well over a second after B.
    Run(0.6);
    EXPECT_TRUE(Dead("A"));
    Run(0.7);
    EXPECT_FALSE(Dead("B"));
    Run(2.0);
    EXPECT_TRUE(Dead("C"));
}

TEST_F(PropsTest, CutRopeDropsItsAnchorPointFromTheLine) {
    json rope = {{"name", "Rope"},
                 {"position", {0, 4, 0}},
                 {"components", {{{"type", "Rope"}, {"tagetLeft", "Anchor"}, {"line", "Line"}}}},
                 {"children", json::array()}};
    // Segments are 0.5 long, 0.5 apart and hinged at their top end. The first hinge lies at 4 +
    // 0.25 = 4.25, the height of "Anchor".
    for (int i = 0; i < 5; ++i)
        rope["children"].push_back({{"name", "seg" + std::to_string(i)},
                                    {"position", {0, -0.5 * i, 0}},
                                    {"components",
                                     {{{"type", "Rigidbody2D"}},
                                      {{"type", "BoxCollider2D"}, {"size", {0.1, 0.5}}},
                                      {{"type", "HingeJoint2D"}, {"anchor", {0, 0.25}}}}}});
    Load({{{"name", "Anchor"}, {"position", {0, 4.25, 0}}},
          {{"name", "Line"}, {"components", {{{"type", "LineRenderer"}}}}},
          rope});
    Run(0.2);
    auto* line = Get<LineRenderer>("Line");
    // One point for the anchor and one for each of the five segments.
    ASSERT_EQ(line->positionCount(), 6);
    EXPECT_FLOAT_EQ(line->GetPosition(0).y, 4.25f);

    Rope::instance->OnRope();
    EXPECT_EQ(line->positionCount(), 4);
    Run(0.5);
    // Checked again after more frames, since the line's regular update must not bring the dropped
    // points back.
    ASSERT_EQ(line->positionCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // Point i follows ropeSwing[i + 1], so element 0 no longer has a point on the line.
        Vec3 seg = Rope::instance->ropeSwing[i + 1]->transform().position();
        EXPECT_FLOAT_EQ(line->GetPosition(i).y, seg.y) << i;
    }
    EXPECT_LT(Rope::instance->ropeSwing[1]->transform().position().y, 3.0f);  // it fell
}

}  // namespace
}  // namespace pelmora
