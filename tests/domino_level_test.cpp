// The domino levels' script: what LevelScript(level) releases and retunes, found by scene
// path and by the "crane" tag, and the late steps that run on the script's own object.
#include <gtest/gtest.h>

#include "levels/domino/DominoLevelManager.h"
#include "platform/physics2d.h"
#include "stage/Cranes.h"
#include "tests/stage_fixture.h"

namespace pelmora {
namespace {

using nlohmann::json;

// One simulated second is 60 frames, which is how the frame counts below translate into script
// time.
constexpr float kFrame = 1.0f / 60;

// Mass starts at 1 and no gravity scale is given, so a test can tell a body that LevelScript
// retuned from one it left alone.
json Body(const std::string& name, float x, float y) {
    return {{"name", name},
            {"position", {x, y, 0}},
            {"components",
             {{{"type", "Rigidbody2D"}, {"mass", 1}},
              {{"type", "CircleCollider2D"}, {"radius", 0.3}}}}};
}

// Level 24's and 26's groups of named bodies, the way their scenes nest them.
json Maps() {
    json blist = {{"name", "blist"}, {"children", {Body("a", 6, 0), Body("b", 7, 0)}}};
    // The number in a group's name is not the level number: the tests find LevelScript(24) acting
    // on M28 and LevelScript(26) on M24.
    json m28 = {
        {"name", "M28"},
        {"children",
         {{{"name", "Phz"},
           {"children", {Body("Soccer-Ball", 0, 20), Body("Soccer-Ball (1)", 2, 20), blist}}}}}};
    json m24 = {
        {"name", "M24"},
        {"children",
         {{{"name", "Phz"},
           {"children",
            {Body("Soccer-Ball", -4, 40), Body("Wheel", -6, 40), Body("Wheel (1)", -8, 40)}}}}}};
    json m7 = {{"name", "M7"}, {"children", {Body("WheelMain", 10, 20)}}};
    return {{"name", "maps"}, {"children", {m28, m24, m7}}};
}

// The template has to supply the Hook and Load children and the "crane" tag, since the tests look
// cranes up by all three.
json Crane(const std::string& name, float x) {
    return {{"name", name}, {"template", "crane"}, {"position", {x, 5, 0}}};
}

class DominoLevel : public testing::StageTest {
  protected:
    // The base SetUp must run first because it provides the engine. The registration then lets the
    // scene's "DominoLevelManager" type name resolve to the class.
    void SetUp() override {
        StageTest::SetUp();
        engine->registry().Add<DominoLevelManager>("DominoLevelManager");
    }
    // Appends the script's object to the given scene and runs one frame before checking that its
    // instance exists. A failed ASSERT only leaves this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Load(json objects) {
        objects.push_back({{"name", "Script"}, {"components", {{{"type", "DominoLevelManager"}}}}});
        ASSERT_NO_FATAL_FAILURE(LoadScene(std::move(objects), "Level1"));
        engine->Frame(kFrame);
        ASSERT_TRUE(DominoLevelManager::instance);
    }
    // The path must name an object that has a Rigidbody2D, as the result is dereferenced to return
    // a reference.
    Rigidbody2D& At(const std::string& path) {
        GameObject* o = engine->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<Rigidbody2D>();
    }
    // A crane counts as holding while the hinge joint on its hook is enabled; releasing the load
    // means disabling that joint.
    static bool Holding(GameObject& crane) {
        return crane.transform().Find("Hook")->gameObject().GetComponent<HingeJoint2D>()->enabled();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
};

TEST_F(DominoLevel, LevelNumbersOutsideTheFortyChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(Load({Crane("Crane", 0), Maps()}));
    // Collects four tuning values from bodies in all three groups. Exact comparison of the floats
    // is fine here, because values that nobody writes stay identical.
    auto state = [&] {
        std::vector<float> s;
        for (const char* p : {"maps/M28/Phz/Soccer-Ball", "maps/M24/Phz/Wheel", "maps/M7/WheelMain",
                              "maps/M28/Phz/blist/a"}) {
            Rigidbody2D& b = At(p);
            s.insert(s.end(), {b.mass(), b.gravityScale(), b.linearDrag(), b.angularDrag()});
        }
        return s;
    };
    const auto before = state();
    for (int level : {0, 41, -1}) {
        DominoLevelManager::instance->LevelScript(level);
        // 200 frames are about 3.3 seconds, long enough to catch a step that runs three seconds
        // after the call, as level 26 has.
        Frames(200);
        EXPECT_EQ(state(), before) << "level " << level;
        EXPECT_TRUE(Holding(*engine->Find("Crane"))) << "level " << level;
    }
}

TEST_F(DominoLevel, ReleaseLetsTheLoadFallAndRetunesTheNamedBodies) {
    ASSERT_NO_FATAL_FAILURE(Load({Crane("Crane", 0), Maps()}));
    GameObject& crane = *engine->Find("Crane");
    // Half a second for the load to settle on the hook, so that its resting height is a fair
    // baseline for the fall.
    Frames(30);
    Rigidbody2D& load = *crane.transform().Find("Load")->gameObject().GetComponent<Rigidbody2D>();
    const float hung = load.position().y;
    EXPECT_NEAR(hung, 5 - 0.35f, 0.05f) << "the load hangs on the hook until the release";

    DominoLevelManager::instance->LevelScript(24);
    Frames(30);
    EXPECT_FALSE(Holding(crane));
    EXPECT_LT(load.position().y, hung - 1) << "the released load falls";
    EXPECT_FLOAT_EQ(At("maps/M28/Phz/Soccer-Ball").gravityScale(), 6);
    EXPECT_FLOAT_EQ(At("maps/M28/Phz/Soccer-Ball").mass(), 3);
    for (const char* part : {"maps/M28/Phz/blist/a", "maps/M28/Phz/blist/b"}) {
        EXPECT_FLOAT_EQ(At(part).mass(), 0.1f) << part;
        auto* c = engine->Find(part)->GetComponent<Collider2D>();
        // Guards the dereference of the material on the next line.
        ASSERT_TRUE(c->sharedMaterial()) << part;
        EXPECT_FLOAT_EQ(c->sharedMaterial()->bounciness, 0.4f) << "the \"Phz\" material";
    }
}

TEST_F(DominoLevel, Level26PushesTheBallLeftThreeSecondsAfterPlay) {
    ASSERT_NO_FATAL_FAILURE(Load({Crane("Crane", 0), Maps()}));
    Rigidbody2D& ball = At("maps/M24/Phz/Soccer-Ball");
    DominoLevelManager::instance->LevelScript(26);
    // Checked before any frame has run, so LevelScript must apply these values during the call
    // itself and leave only the push for later.
    EXPECT_FLOAT_EQ(ball.mass(), 10);
    EXPECT_FLOAT_EQ(ball.gravityScale(), 2.2f);
    // Whatever the track does meanwhile: here the ball is thrown right and up.
    Frames(60);
    ball.SetVelocity({7, 12});
    // With the 60 frames above this makes 177, or 2.95 seconds. The six frames that follow reach
    // 183, so the push at frame 180 falls between the two checks with three frames to spare on
    // each side.
    Frames(int(2 * 60) - 3);
    EXPECT_GT(ball.velocity().x, 6) << "not yet";
    Frames(6);
    // The push replaces the horizontal velocity and does not add to it: the ball was moving at
    // about 7, and adding -5 would leave about 2.
    EXPECT_NEAR(ball.velocity().x, -5, 1e-3f);
    EXPECT_FLOAT_EQ(At("maps/M24/Phz/Wheel").mass(), 8);
    EXPECT_FLOAT_EQ(At("maps/M24/Phz/Wheel").gravityScale(), 2);
}

TEST_F(DominoLevel, LateStepEndsWithTheScript) {
    ASSERT_NO_FATAL_FAILURE(Load({Crane("Crane", 0), Maps()}));
    Rigidbody2D& wheel = At("maps/M24/Phz/Wheel");
    DominoLevelManager::instance->LevelScript(25);
    // Destroyed before any frame runs, so the late step is still pending. Four seconds later the
    // wheel must still have the mass of 1 it got from Body.
    engine->Destroy(DominoLevelManager::instance.get());
    Frames(4 * 60);
    EXPECT_FLOAT_EQ(wheel.mass(), 1) << "level 25's late mass belongs to the script's object";
}

TEST_F(DominoLevel, EveryTaggedCraneLetsGoInTheSameFrame) {
    ASSERT_NO_FATAL_FAILURE(Load({Crane("CraneA", -6), Crane("CraneB", 0), Crane("CraneC", 6)}));
    std::vector<GameObject*> cranes = engine->FindGameObjectsWithTag("crane");
    ASSERT_EQ(cranes.size(), 3u);
    DominoLevelManager::instance->LevelScript(13);
    int frame = 0;
    // Steps one frame at a time until the first crane lets go. Up to then every crane must still
    // hold, and right after the loop all must have released, so one that is a single frame early
    // or late fails.
    while (frame < 30 && Holding(*cranes[0])) {
        for (GameObject* c : cranes) EXPECT_TRUE(Holding(*c)) << c->name();
        engine->Frame(kFrame);
        ++frame;
    }
    // Tells a release that did not come within 30 frames, half a second, from cranes that released
    // at different times.
    ASSERT_LT(frame, 30) << "never released";
    for (GameObject* c : cranes) EXPECT_FALSE(Holding(*c)) << c->name() << " lagged behind";
}

}  // namespace
}  // namespace pelmora
