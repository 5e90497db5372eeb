// A domino level through whole engine frames: the heaviest level scene (the most 2D bodies)
// after Play, every system of the game running as in the report, 1/60 s a frame. Compare the
// frames' cost with BM_Domino500Box2D (bare Box2D) to see what the game around the physics
// costs; "game_s_per_wall_s" is the headless speed of the level.
#include <benchmark/benchmark.h>

#include "bench/level_fixture.h"

namespace pelmora {
namespace {

void BM_DominoLevel(benchmark::State& state) {
    static const int level = bench::HeaviestLevel(ModChose::domino);
    bench::RunLevelFrames(state, ModChose::domino, level);
}
BENCHMARK(BM_DominoLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora
