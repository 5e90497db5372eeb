// The brawl level: story level 46 run headless through whole engine frames of 1/60 s, from the
// scene load through the opening (two armies of 15 bat fighters each, their ragdolls and flying
// bat heads) to the choice. Reports the frame times: p99_ms must stay under 2 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/common/app.h"
#include "platform/engine.h"
#include "state/PelmoraData.h"

namespace pelmora {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kRunSeconds = 26;  // the opening ends about 24 s in

void BM_BrawlLevel(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir =
            (std::filesystem::temp_directory_path() / "pelmora-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            state.SkipWithError("no temporary folder");
            break;
        }
        AppOptions app;
        app.dataDir = dir;
        app.throwawayData = true;
        std::string error;
        std::unique_ptr<Engine> engine = CreateEngine(app, &error);
        if (!engine) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine->log().SetEcho(false);
        if (GameObject* catalogue = engine->Template("catalogue", &error))
            engine->Instantiate(*catalogue);
        PelmoraData::mod = ModChose::story;
        PelmoraData::isSelect = false;
        if (!engine->LoadSceneNow("StoryLv46", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        for (double t = 0; t < kRunSeconds; t += kFrame) {
            auto start = std::chrono::steady_clock::now();
            engine->Frame(kFrame);
            std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            frames.push_back(took.count());
        }
        state.PauseTiming();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames) sum += f;
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["max_ms"] = frames.back();
    state.counters["mean_ms"] = sum / double(frames.size());
}
BENCHMARK(BM_BrawlLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pelmora
