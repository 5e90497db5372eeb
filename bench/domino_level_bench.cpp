// A domino level through whole engine frames: the heaviest level scene (the most 2D bodies)
// after Play, every system of the game running as in the report, 1/60 s a frame. Compare the
// frames' cost with BM_Domino500Box2D (bare Box2D) to see what the game around the physics
// costs; "game_s_per_wall_s" is the headless speed of the level.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/level_fixture.h"

namespace pelmora {
namespace {

using bench::kFrame;
using bench::kFrames;
using bench::Level;

void BM_DominoLevel(benchmark::State& state) {
    static const int level = bench::HeaviestLevel(ModChose::domino);
    if (level == 0) {
        state.SkipWithError("no domino level scene");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto l = std::make_unique<Level>(ModChose::domino, level);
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
    state.SetLabel("Level" + std::to_string(level));
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(double(state.iterations()) * kFrames * kFrame / wall);
}
BENCHMARK(BM_DominoLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora
