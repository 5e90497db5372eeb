// A running level's steady frames make no heap allocation in the game and the engine around
// the physics worlds. This program counts every operator new of its own, so the main test
// program is not slowed by a counting allocator.
//
// A steady frame is one that leaves the scene's shape as it found it: a frame in which an object
// is created, destroyed, shown or hidden (a death leaving a grave, a fighter joining) may
// allocate for it and is not held to the count. Sounds, animation events, routines and delayed
// calls are, as they come in steady frames all the time.
//
// The physics worlds' step (the 2D and 3D worlds and the contact callbacks they deliver) is left
// out of the count: a marker component whose FixedUpdate runs last turns counting off before
// the worlds step, and a marker system that steps after them turns it on again. The bench's
// BM_AllocationsPerFrame counts whole frames, the worlds included.
#include <gtest/gtest.h>

#include "bench/counting_new.h"
#include "bench/level_fixture.h"

namespace pelmora {
namespace {

bool g_inFrames = false;  // counting is wanted (the frames under test are running)

// Made after the scene, so its FixedUpdate is the last one before the worlds step.
class WorldStepStarts : public Component {
  public:
    void FixedUpdate() override { bench::g_countAllocations = false; }
};

// Added after every system of the engine, so it steps after the worlds.
class WorldStepEnds : public EngineSystem {
  public:
    void OnFixedStep(float) override { bench::g_countAllocations = g_inFrames; }
};

struct SteadyCase {
    ModChose mode;
    int level;
    const char* what;
};

class SteadyFrameTest : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyFrameTest, AllocatesNothingOutsideThePhysicsStep) {
    const SteadyCase& c = GetParam();
    bench::Level l(c.mode, c.level);
    ASSERT_TRUE(l.engine) << LevelSceneName(c.mode, c.level);
    Engine& engine = *l.engine;
    engine.registry().Add<WorldStepStarts>("WorldStepStarts");
    engine.CreateObject("world step marker")->AddComponent<WorldStepStarts>();
    engine.AddSystem(std::make_unique<WorldStepEnds>());
    ASSERT_TRUE(l.Play()) << "the choice did not open";
    // Pools and scratch lists grow to their working size first.
    for (int f = 0; f < 120; ++f) engine.Frame(bench::kFrame);

    constexpr int kFrames = 300;
    int steady = 0, steadyThatAllocated = 0;
    long long total = 0;
    for (int f = 0; f < kFrames; ++f) {
        const uint64_t shape = detail::sceneShape.load();
        bench::g_allocations = 0;
        g_inFrames = bench::g_countAllocations = true;
        engine.Frame(bench::kFrame);
        g_inFrames = bench::g_countAllocations = false;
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
