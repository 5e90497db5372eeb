// A level scene loaded in a game engine, its choice opened and played, for the benchmarks
// that run levels through whole engine frames.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/common/app.h"
#include "apps/common/level_report.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "play/ChooseEnamy.h"
#include "play/EnamyChoseManager.h"
#include "play/Uimanager.h"
#include "state/PelmoraData.h"

namespace pelmora::bench {

inline constexpr float kFrame = 1.0f / 60;
inline constexpr int kFrames = 600;  // 10 s of play

struct Level {
    std::string dataDir;
    std::unique_ptr<Engine> engine;

    Level(ModChose mode, int level) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dataDir = pattern;
        AppOptions o;
        o.dataDir = dataDir;
        o.throwawayData = true;
        std::string error;
        engine = CreateEngine(o, &error);
        if (!engine) {
            fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        engine->log().SetEcho(false);
        if (GameObject* catalogue = engine->Template("catalogue", &error))
            engine->Instantiate(*catalogue);
        PelmoraData::mod = mode;
        if (!engine->LoadSceneNow(LevelSceneName(mode, level), &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            engine.reset();
        }
    }
    ~Level() {
        engine.reset();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }
    int bodies() const { return engine ? int(engine->FindObjectsOfType<Rigidbody2D>().size()) : 0; }
    // The choice opens on the first frames; the first marker is tapped and Play pressed.
    bool Play() {
        auto open = [] {
            return Uimanager::instance && EnamyChoseManager::instance &&
                   !EnamyChoseManager::instance->lisUiChoose.empty();
        };
        for (int i = 0; i < 600 && !open(); ++i) engine->Frame(kFrame);
        for (int i = 0; i < 120; ++i) engine->Frame(kFrame);  // every marker introduced
        EnamyChoseManager* markers = EnamyChoseManager::instance.get();
        if (!Uimanager::instance || !markers || markers->lisUiChoose.empty()) return false;
        for (auto& m : markers->lisUiChoose)
            if (auto* c = m ? m->GetComponent<ChooseEnamy>() : nullptr) {
                c->OnMouseChoose();
                break;
            }
        Uimanager::instance->OnClickStart();
        return true;
    }
};

/// The level of `mode` whose scene holds the most 2D bodies.
inline int HeaviestLevel(ModChose mode) {
    int best = 0, most = -1;
    for (int level : ExistingLevels("", mode)) {
        Level l(mode, level);
        if (l.bodies() > most) most = l.bodies(), best = level;
    }
    return best;
}

/// One benchmark of whole engine frames: each iteration opens `level` of `mode`, presses Play
/// and times kFrames frames (the set-up is not timed). Labels the level and reports
/// "game_s_per_wall_s", the level's headless speed.
inline void RunLevelFrames(benchmark::State& state, ModChose mode, int level) {
    if (level == 0) {
        state.SkipWithError("no level scene");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto l = std::make_unique<Level>(mode, level);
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
    state.SetLabel(LevelSceneName(mode, level));
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(double(state.iterations()) * kFrames * kFrame / wall);
}

}  // namespace pelmora::bench
