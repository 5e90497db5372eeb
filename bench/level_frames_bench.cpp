// Story levels through whole engine frames, and the heap allocations of a steady frame.
//
// BM_StoryLevel plays the heaviest story scene (the most 2D bodies) for 10 s after Play, as
// BM_DominoLevel does for the domino levels. BM_AllocationsPerFrame counts every operator new
// over the steady frames of a running level once it has settled, for the heaviest levels and a few
// representative ones; "allocs_per_frame" should be 0.
#include <benchmark/benchmark.h>

#include <iterator>

#include "bench/counting_new.h"
#include "bench/level_fixture.h"

namespace pelmora {
namespace {

using bench::kFrame;
using bench::Level;

void BM_StoryLevel(benchmark::State& state) {
    static const int level = bench::HeaviestLevel(ModChose::story);
    bench::RunLevelFrames(state, ModChose::story, level);
}
BENCHMARK(BM_StoryLevel)->Unit(benchmark::kMillisecond);

// The levels whose steady frames are counted, by Arg: the heaviest domino and story levels,
// then a story level with a gunfight, a troll level and a light domino level, so that the
// count holds beyond the two heaviest scenes.
struct AllocationCase {
    ModChose mode;
    int level;  // 0: the heaviest level of the mode
};
constexpr AllocationCase kAllocationCases[] = {
    {ModChose::domino, 0}, {ModChose::story, 0},  {ModChose::story, 11},
    {ModChose::troll, 1},  {ModChose::domino, 1},
};

// The level first runs 2 s past Play so that pools and scratch lists have grown to their
// working size; then every operator new of the frames counted is added up.
void BM_AllocationsPerFrame(benchmark::State& state) {
    const AllocationCase& c = kAllocationCases[state.range(0)];
    const int level = c.level ? c.level : bench::HeaviestLevel(c.mode);
    auto l = level ? std::make_unique<Level>(c.mode, level) : nullptr;
    if (!l || !l->engine || !l->Play()) {
        state.SkipWithError("the level did not open its choice");
        return;
    }
    for (int f = 0; f < 120; ++f) l->engine->Frame(kFrame);
    // Only steady frames are counted: one that creates, destroys, shows or hides an object (a
    // fighter joining, a grave) may allocate for it. steady_frames is their share.
    long long frames = 0, steady = 0, allocations = 0;
    for (auto _ : state) {
        const uint64_t shape = detail::sceneShape.load();
        const long long before = bench::g_allocations;
        l->engine->Frame(kFrame);
        ++frames;
        if (detail::sceneShape.load() != shape) continue;
        allocations += bench::g_allocations - before;
        ++steady;
    }
    state.SetLabel(LevelSceneName(c.mode, level));
    state.counters["allocs_per_frame"] =
        benchmark::Counter(steady ? double(allocations) / double(steady) : 0.0);
    state.counters["steady_frames"] = benchmark::Counter(double(steady) / double(frames));
}
BENCHMARK(BM_AllocationsPerFrame)->DenseRange(0, std::size(kAllocationCases) - 1)->Iterations(300);

}  // namespace
}  // namespace pelmora
