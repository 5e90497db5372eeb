// A domino level through whole engine frames: the heaviest level scene (the most 2D bodies)
// after Play, every system of the game running as in the report, 1/60 s a frame. Compare the
// frames' cost with BM_Domino500Box2D (bare Box2D) to see what the game around the physics
// costs; "game_s_per_wall_s" is the headless speed of the level.
#include <benchmark/benchmark.h>
#include <unistd.h>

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

namespace pelmora {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 600;  // 10 s of play

struct Level {
    std::string dataDir;
    std::unique_ptr<Engine> engine;

    explicit Level(int level) {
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
        PelmoraData::mod = ModChose::domino;
        if (!engine->LoadSceneNow(LevelSceneName(ModChose::domino, level), &error)) {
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

int HeaviestLevel() {
    int best = 0, most = -1;
    for (int level : ExistingLevels("", ModChose::domino)) {
        Level l(level);
        if (l.bodies() > most) most = l.bodies(), best = level;
    }
    return best;
}

void BM_DominoLevel(benchmark::State& state) {
    static const int level = HeaviestLevel();
    if (level == 0) {
        state.SkipWithError("no domino level scene");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto l = std::make_unique<Level>(level);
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
