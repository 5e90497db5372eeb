// A running level's steady frames make no heap allocation: the game, the engine and the
// physics worlds' step with the contact callbacks it delivers. This program counts every
// operator new of its own, so the main test program is not slowed by a counting allocator.
//
// A steady frame is one that leaves the scene's shape as it found it: a frame in which an object
// is created, destroyed, shown or hidden (a death leaving a grave, a fighter joining) may
// allocate for it and is not held to the count. Sounds, animation events, routines and delayed
// calls are, as they come in steady frames all the time. So is a frame just after one that made
// an object: the step that gives the object its fixtures, maybe a frame later, builds them in
// room made when it joined.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "bench/counting_new.h"
#include "bench/level_fixture.h"
#include "platform/platform_components.h"

namespace pelmora {
namespace {

struct SteadyCase {
    ModChose mode;
    int level;
    const char* what;
};

class SteadyFrameTest : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyFrameTest, AllocatesNothing) {
    const SteadyCase& c = GetParam();
    bench::Level l(c.mode, c.level);
    ASSERT_TRUE(l.engine) << LevelSceneName(c.mode, c.level);
    Engine& engine = *l.engine;
    ASSERT_TRUE(l.Play()) << "the choice did not open";
    // Pools and scratch lists grow to their working size first.
    for (int f = 0; f < 120; ++f) engine.Frame(bench::kFrame);

    constexpr int kFrames = 300;
    int steady = 0, steadyThatAllocated = 0;
    long long total = 0;
    for (int f = 0; f < kFrames; ++f) {
        const uint64_t shape = detail::sceneShape.load();
        bench::g_allocations = 0;
        bench::g_countAllocations = true;
        engine.Frame(bench::kFrame);
        bench::g_countAllocations = false;
        if (detail::sceneShape.load() != shape) continue;
        ++steady;
        total += bench::g_allocations;
        steadyThatAllocated += bench::g_allocations > 0 ? 1 : 0;
    }
    // Most frames of a running level are steady; a case whose frames all change the scene
    // would prove nothing.
    EXPECT_GE(steady, kFrames / 2) << c.what;
    EXPECT_EQ(total, 0) << c.what << ": " << steadyThatAllocated << " of " << steady
                        << " steady frames allocated";
}

// Colliders and bodies that a running level changes: each change rebuilds the shapes (a capsule
// in three pieces, a concave outline split into triangles) or the mass, in lists the world keeps.
TEST(SteadyPhysicsChangeTest, RebuildingShapesAndMassAllocatesNothing) {
    bench::g_countAllocations = false;
    const char* root = std::getenv("PELMORA_SOURCE_DIR");
    Engine engine(EngineConfig{std::string(root ? root : ".") + "/content"});
    engine.log().SetEcho(false);
    RegisterPhysics2DComponents(engine.registry());
    InstallPhysics2D(engine);
    std::string error;
    const auto scene = nlohmann::json::parse(R"({"name":"T","objects":[
        {"name":"Ground","position":[0,-1,0],"components":[{"type":"BoxCollider2D","size":[20,1]}]},
        {"name":"Crate","position":[0,1,0],"components":[
          {"type":"Rigidbody2D"},{"type":"CapsuleCollider2D","size":[0.5,1]},
          {"type":"CircleCollider2D","radius":2,"isTrigger":true}],
         "children":[{"name":"Cup","position":[0,1,0],"components":[{"type":"PolygonCollider2D",
          "points":[[-1,0],[1,0],[1,1],[0.6,1],[0.6,0.3],[-0.6,0.3],[-0.6,1],[-1,1]]}]}]}]})");
    ASSERT_TRUE(engine.LoadSceneFromJson(scene, "test", &error)) << error;
    GameObject* crate = engine.FindIncludingInactive("Crate");
    ASSERT_TRUE(crate);
    auto* body = crate->GetComponent<Rigidbody2D>();
    auto* capsule = crate->GetComponent<CapsuleCollider2D>();
    auto* zone = crate->GetComponent<CircleCollider2D>();
    Transform& cup = engine.FindIncludingInactive("Crate/Cup")->transform();

    struct Change {
        const char* what;
        std::function<void(bool)> apply;  // `odd` alternates between two settings
    };
    const Change changes[] = {
        {"a capsule resized",
         [&](bool odd) {
             capsule->SetSize({0.5f, odd ? 1.5f : 1.0f});
         }},
        {"a trigger switched off and on", [&](bool odd) { zone->SetEnabled(!odd); }},
        {"a concave outline rescaled",
         [&](bool odd) {
             cup.SetLocalScale({odd ? 1.5f : 1.0f, 1, 1});
         }},
        {"a body made kinematic and dynamic",
         [&](bool odd) {
             body->SetBodyType(odd ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
         }},
        {"a body's mass changed", [&](bool odd) { body->SetMass(odd ? 3.0f : 1.0f); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        for (int f = 0; f < 4; ++f) {  // the lists grow to their working size
            change.apply(f % 2 == 1);
            engine.Frame(bench::kFrame);
        }
        bench::g_allocations = 0;
        bench::g_countAllocations = true;
        for (int f = 0; f < 20; ++f) {
            change.apply(f % 2 == 1);
            engine.Frame(bench::kFrame);
        }
        bench::g_countAllocations = false;
        EXPECT_EQ(bench::g_allocations, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SteadyFrameTest,
    ::testing::Values(SteadyCase{ModChose::story, 11, "story level 11, a gunfight"},
                      SteadyCase{ModChose::story, 14, "story level 14, a gunman"},
                      SteadyCase{ModChose::story, 43, "story level 43, a crowd of ragdolls"},
                      SteadyCase{ModChose::troll, 1, "troll level 1"},
                      SteadyCase{ModChose::domino, 6, "domino level 6, the most bodies"},
                      SteadyCase{ModChose::domino, 1, "domino level 1"}),
    [](const auto& info) { return LevelSceneName(info.param.mode, info.param.level); });

}  // namespace
}  // namespace pelmora
