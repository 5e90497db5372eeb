// A level scene loaded in a game engine, its choice opened and played, for the benchmarks
// that run levels through whole engine frames.
#pragma once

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

}  // namespace pelmora::bench
