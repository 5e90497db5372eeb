// Story levels through whole engine frames, and the heap allocations of a steady frame.
//
// BM_StoryLevel plays the heaviest story scene (the most 2D bodies) for 10 s after Play, as
// BM_DominoLevel does for the domino levels. BM_AllocationsPerFrame counts every operator new
// over the frames of a running level once it has settled; "allocs_per_frame" should be 0.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>

#include "bench/level_fixture.h"

namespace {
// Every allocation of the bench program passes here; only the count is added.
long long g_allocations = 0;
}  // namespace

// The replacements pair malloc with free, which g++ cannot see through the inlined new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace pelmora {
namespace {

using bench::kFrame;
using bench::kFrames;
using bench::Level;

void BM_StoryLevel(benchmark::State& state) {
    static const int level = bench::HeaviestLevel(ModChose::story);
    if (level == 0) {
        state.SkipWithError("no story level scene");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto l = std::make_unique<Level>(ModChose::story, level);
        if (!l->engine || !l->Play()) {
            state.SkipWithError("the level did not open its choice");
            return;
        }
        state.ResumeTiming();
        auto started = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) l->engine->Frame(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.PauseTiming();
        l.reset();
        state.ResumeTiming();
    }
    state.SetLabel("StoryLv" + std::to_string(level));
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(double(state.iterations()) * kFrames * kFrame / wall);
}
BENCHMARK(BM_StoryLevel)->Unit(benchmark::kMillisecond);

// Arg: 0 the heaviest domino level, 1 the heaviest story level. The level first runs 2 s past
// Play so that pools and scratch buffers have grown to their working size.
void BM_AllocationsPerFrame(benchmark::State& state) {
    const ModChose mode = state.range(0) == 0 ? ModChose::domino : ModChose::story;
    const int level = bench::HeaviestLevel(mode);
    auto l = level ? std::make_unique<Level>(mode, level) : nullptr;
    if (!l || !l->engine || !l->Play()) {
        state.SkipWithError("the level did not open its choice");
        return;
    }
    for (int f = 0; f < 120; ++f) l->engine->Frame(kFrame);
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        l->engine->Frame(kFrame);
        allocations += g_allocations - before;
        ++frames;
    }
    state.SetLabel(LevelSceneName(mode, level));
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations) / double(frames));
}
BENCHMARK(BM_AllocationsPerFrame)->Arg(0)->Arg(1)->Iterations(300);

}  // namespace
}  // namespace pelmora
