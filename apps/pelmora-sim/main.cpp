// pelmora-sim: the headless simulator. Plays any scene deterministically with a fixed frame
// time of 1/60 s, one seeded random source and a clock that follows game frames.
//
//   pelmora-sim check [--content DIR]
//   pelmora-sim run SCENE [--seed N] [--seconds S] [--data-dir DIR] [--trace]
//   pelmora-sim play [--data-dir DIR] [--seed N] [--script FILE]
//   pelmora-sim prefs [--data-dir DIR]
//   pelmora-sim orders [--data-dir DIR]
//   pelmora-sim levels [--mode story|troll|domino] [--level N] [--variant V] [--seed S]
//                      [--pick NAME|all] [--screen WxH] [--no-view-check] [--replay] [--json]
//                      [--jitter N] [--jobs N] [--tutorial]
//                      (--jobs: runs played at once, each in its own process; default: one
//                      per processor)
//   pelmora-sim fmt [--check] [FILES]   (default: every .json of the content folder)
//   pelmora-sim monkey [--runs N] [--seed S] [--data-dir DIR] [--max-seconds S]
//                      [--allow-missing-levels]
//   pelmora-sim verify --data-dir DIR
// Every command takes --content DIR, --setting NAME=VALUE and (run, play) --set KEY=VALUE.
// Without --data-dir, run and play use a fresh temporary data folder, so the player's own
// progress is never touched.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "apps/common/app.h"
#include "apps/common/content_check.h"
#include "apps/common/content_format.h"
#include "apps/common/data_check.h"
#include "apps/common/level_report.h"
#include "apps/common/script_runner.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/overlays.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"
#include "play/ChooseEnamy.h"

using namespace pelmora;

namespace {

struct Args {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> flags;
    std::vector<std::string> settings, sets;
    bool trace = false, json = false, check = false, allowMissingLevels = false;
};

int Usage() {
    std::fprintf(
        stderr,
        "usage:\n"
        "  pelmora-sim check [--content DIR]\n"
        "  pelmora-sim run SCENE [--seed N] [--seconds S] [--data-dir DIR] [--trace]\n"
        "  pelmora-sim play [--data-dir DIR] [--seed N] [--script FILE]\n"
        "  pelmora-sim prefs [--data-dir DIR]\n"
        "  pelmora-sim orders [--data-dir DIR]\n"
        "  pelmora-sim levels [--mode story|troll|domino] [--level N] [--variant V]"
        " [--seed S] [--pick NAME|all] [--screen WxH] [--no-view-check] [--replay] [--json]"
        " [--jitter N]\n"
        "                     [--jobs N] [--tutorial]\n"
        "  pelmora-sim fmt [--check] [FILES]\n"
        "  pelmora-sim monkey [--runs N] [--seed S] [--data-dir DIR] [--max-seconds S]\n"
        "                     [--allow-missing-levels]\n"
        "  pelmora-sim verify --data-dir DIR\n"
        "options for all: --content DIR, --setting NAME=VALUE, --set KEY=VALUE,"
        " --screen WxH\n");
    return 2;
}

bool ParseArgs(int argc, char** argv, Args* a) {
    if (argc < 2) return false;
    a->command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        if (s == "--trace") {
            a->trace = true;
        } else if (s == "--check") {
            a->check = true;
        } else if (s == "--json") {
            a->json = true;
        } else if (s == "--no-view-check") {
            a->flags["no-view-check"] = "";
        } else if (s == "--replay") {
            a->flags["replay"] = "";
        } else if (s == "--tutorial") {
            a->flags["tutorial"] = "";
        } else if (s == "--allow-missing-levels") {
            a->allowMissingLevels = true;
        } else if (s == "--setting") {
            std::string v;
            if (!value(&v)) return false;
            a->settings.push_back(v);
        } else if (s == "--set") {
            std::string v;
            if (!value(&v)) return false;
            a->sets.push_back(v);
        } else if (s.rfind("--", 0) == 0) {
            std::string v;
            if (!value(&v)) return false;
            a->flags[s.substr(2)] = v;
        } else {
            a->positional.push_back(s);
        }
    }
    return true;
}

std::string Flag(const Args& a, const std::string& name, const std::string& fallback = "") {
    auto it = a.flags.find(name);
    return it == a.flags.end() ? fallback : it->second;
}

// The fresh data folder of this run, removed when the command is over.
std::string gTempDataDir;

std::string TempDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pelmora-sim-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return "/tmp/pelmora-sim";
    gTempDataDir = tmpl;
    return tmpl;
}

std::unique_ptr<Engine> MakeEngine(const Args& a, bool freshData) {
    AppOptions o;
    o.contentDir = Flag(a, "content");
    o.dataDir = Flag(a, "data-dir");
    if (o.dataDir.empty() && freshData) o.dataDir = TempDataDir();
    // The run's own temporary folder is removed at exit: its saves skip the syncs.
    o.throwawayData = !gTempDataDir.empty() && o.dataDir == gTempDataDir;
    o.seed = std::strtoull(Flag(a, "seed", "1").c_str(), nullptr, 10);
    o.settings = a.settings;
    o.prefsSeeds = a.sets;
    std::string screen = Flag(a, "screen");
    if (!screen.empty() &&
        std::sscanf(screen.c_str(), "%dx%d", &o.screenWidth, &o.screenHeight) != 2) {
        std::fprintf(stderr, "pelmora-sim: --screen expects WxH, got '%s'\n", screen.c_str());
        return nullptr;
    }
    std::string error;
    auto engine = CreateEngine(o, &error);
    if (!engine) {
        std::fprintf(stderr, "pelmora-sim: %s\n", error.c_str());
        return engine;
    }
    // Frames here run far faster than the wall clock: a request in flight holds the frame
    // clock, so a server's answer arrives at the same frame in every run.
    engine->SetHoldClockForRequests(true);
    return engine;
}

// The last flush of a session; false (with a line on stderr) when progress could not be saved
// and the failure never recovered.
bool FinalSave(Engine& engine) {
    std::string error;
    if (engine.prefs().Flush(&error)) return true;
    std::fprintf(stderr, "pelmora-sim: progress could not be saved: %s\n", error.c_str());
    return false;
}

// One headless frame: a fixed 1/60 s, and the device clock follows it.
struct HeadlessClock {
    Engine& engine;
    double carry = 0;
    void Frame() {
        const float dt = 1.0f / 60.0f;
        engine.Frame(dt);
        carry += dt;
        if (carry >= 1.0) {
            auto whole = int64_t(carry);
            carry -= double(whole);
            if (auto* d = dynamic_cast<TestDevice*>(&engine.device())) d->Advance(whole);
        }
    }
};

int Check(const Args& a) {
    auto engine = MakeEngine(a, true);
    if (!engine) return 2;
    engine->log().SetEcho(false);
    auto report = CheckContent(*engine);
    for (const auto& line : report.errors) std::printf("%s\n", line.c_str());
    std::printf("checked %d scenes, %d templates and %d pictures in %s: %zu error%s\n",
                report.scenes, report.templates, report.pictures, engine->content().dir().c_str(),
                report.errors.size(), report.errors.size() == 1 ? "" : "s");
    return report.errors.empty() ? 0 : 1;
}

// Rewrites content files in the canonical layout; with --check lists the ones that are not.
int Fmt(const Args& a) {
    std::vector<std::string> files = a.positional;
    if (files.empty()) {
        std::string dir = Flag(a, "content");
        files = ContentJsonFiles(dir.empty() ? Content::DefaultDir() : dir);
    }
    FormatResult r = FormatContentFiles(files, a.check);
    for (const auto& e : r.errors) std::fprintf(stderr, "pelmora-sim fmt: %s\n", e.c_str());
    for (const auto& f : r.unformatted)
        std::printf("%s%s\n", f.c_str(), a.check ? ": not formatted" : ": formatted");
    if (a.check && !r.unformatted.empty())
        std::printf("%zu of %zu files not formatted; run pelmora-sim fmt\n", r.unformatted.size(),
                    files.size());
    if (!r.errors.empty()) return 2;
    return a.check && !r.unformatted.empty() ? 1 : 0;
}

int Run(const Args& a) {
    if (a.positional.empty()) return Usage();
    auto engine = MakeEngine(a, true);
    if (!engine) return 2;
    engine->log().SetTimeStamps(true);
    std::string error;
    if (!engine->LoadSceneNow(a.positional[0], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (a.trace) {
        for (GameObject* root : engine->roots())
            std::printf("%s\n", DumpObject(*root).dump().c_str());
    }
    double seconds = std::strtod(Flag(a, "seconds", "10").c_str(), nullptr);
    HeadlessClock clock{*engine};
    for (double t = 0; t + 1e-9 < seconds; t += 1.0 / 60.0) clock.Frame();
    if (a.trace) {
        for (GameObject* root : engine->roots())
            std::printf("%s\n", DumpObject(*root).dump().c_str());
    }
    bool saved = FinalSave(*engine);
    return saved && engine->log().Errors().empty() ? 0 : 1;
}

int Play(const Args& a) {
    auto engine = MakeEngine(a, true);
    if (!engine) return 2;
    engine->log().SetTimeStamps(true);
    std::string boot = BootSceneName(*engine);
    std::string error;
    if (!engine->LoadSceneNow(boot, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    HeadlessClock clock{*engine};
    ScriptRunner runner(*engine, std::cout, [&] { clock.Frame(); });
    std::string file = Flag(a, "script");
    bool ok;
    if (file.empty() || file == "-") {
        ok = runner.Run(std::cin);
    } else {
        std::ifstream in(file);
        if (!in) {
            std::fprintf(stderr, "pelmora-sim: cannot read script '%s'\n", file.c_str());
            return 2;
        }
        ok = runner.Run(in);
    }
    bool saved = FinalSave(*engine);
    return ok && saved && engine->log().Errors().empty() ? 0 : 1;
}

int Prefs(const Args& a) {
    if (Flag(a, "data-dir").empty()) {
        std::fprintf(stderr, "pelmora-sim prefs: --data-dir DIR is needed\n");
        return 2;
    }
    auto engine = MakeEngine(a, false);
    if (!engine) return 2;
    for (auto& e : engine->prefs().Entries())
        std::printf("%s = %s\n", e.key.c_str(), e.ValueText().c_str());
    return 0;
}

// The three play-order files of the catalogue, each as "FILE: TEXT" ("FILE: missing" when
// absent).
int Orders(const Args& a) {
    if (Flag(a, "data-dir").empty()) {
        std::fprintf(stderr, "pelmora-sim orders: --data-dir DIR is needed\n");
        return 2;
    }
    auto engine = MakeEngine(a, false);
    if (!engine) return 2;
    for (const char* file : {"StoryLv.txt", "TrollLv.txt", "Level.txt"}) {
        auto text = engine->data().ReadText(std::string("/SaveData/") + file);
        std::printf("%s: %s\n", file, text ? text->c_str() : "missing");
    }
    return 0;
}

// The lines a handed-out or listed level scene that the content does not have yet logs.
bool IsMissingLevelLine(const std::string& text) {
    auto levelScene = [&](size_t from) {
        for (const char* prefix : {"'StoryLv", "'TrollLv", "'Level"}) {
            std::string p = std::string("scene ") + prefix;
            size_t at = text.find(p, from);
            if (at == std::string::npos) continue;
            size_t i = at + p.size();
            if (i < text.size() && std::isdigit((unsigned char)text[i])) return true;
        }
        return false;
    };
    bool missing = text.find("' does not exist (content/scenes/") != std::string::npos;
    bool notLoaded = text.rfind("LoadingLevel", 0) == 0 &&
                     text.find("' could not be loaded") != std::string::npos;
    return (missing || notLoaded) && levelScene(0);
}

// Random play: each run boots the whole app on the same data folder (one launch after
// another), then for a random stretch of frames taps random interactable widgets, choice
// markers and screen points and now and then presses Back. After each run the app is closed
// and the data folder is checked. Non-zero exit on any fault or error line.
int Monkey(const Args& a) {
    int runs = std::atoi(Flag(a, "runs", "10").c_str());
    uint64_t seed = std::strtoull(Flag(a, "seed", "1").c_str(), nullptr, 10);
    double maxSeconds = std::strtod(Flag(a, "max-seconds", "40").c_str(), nullptr);
    if (runs < 0 || !(maxSeconds > 0)) return Usage();
    std::string dataDir = Flag(a, "data-dir");
    if (dataDir.empty()) dataDir = TempDataDir();
    bool allowMissingLevels = a.allowMissingLevels;
    int failedRuns = 0, missingLevelLines = 0;
    for (int run = 0; run < runs; ++run) {
        uint64_t runSeed = seed + uint64_t(run);
        std::mt19937_64 rng(runSeed * 0x9E3779B97F4A7C15ull + 1);
        auto uniform = [&](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(rng);
        };
        std::vector<std::string> faults;
        int frames = int(uniform(1.0, maxSeconds) * 60.0), taps = 0;
        std::string scene;
        {
            Args runArgs = a;
            runArgs.flags["data-dir"] = dataDir;
            runArgs.flags["seed"] = std::to_string(runSeed);
            auto engine = MakeEngine(runArgs, false);
            if (!engine) return 2;
            engine->log().SetEcho(false);
            std::string error;
            if (!engine->LoadSceneNow(BootSceneName(*engine), &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            HeadlessClock clock{*engine};
            auto* device = dynamic_cast<TestDevice*>(&engine->device());
            for (int f = 0; f < frames; ++f) {
                if (uniform(0, 1) < 0.08) {
                    double what = uniform(0, 1);
                    ++taps;
                    if (what < 0.45) {
                        // Anything a finger could press right now.
                        std::vector<Component*> pressable;
                        for (Selectable* s : engine->FindObjectsOfType<Selectable>())
                            if (s->IsInteractable()) pressable.push_back(s);
                        for (ChooseEnamy* m : engine->FindObjectsOfType<ChooseEnamy>())
                            if (m->isActiveAndEnabled()) pressable.push_back(m);
                        if (!pressable.empty())
                            pressable[size_t(uniform(0, double(pressable.size())))]->OnTap();
                    } else if (what < 0.95) {
                        Vec2 p{float(uniform(0, 1080)), float(uniform(0, 1920))};
                        if (!OverlayTapAtScreen(*engine, p)) UiInput::TapAtScreen(*engine, p);
                    } else if (device) {
                        device->backKeyDown = true;
                        clock.Frame();
                        device->backKeyDown = false;
                    }
                }
                clock.Frame();
            }
            scene = engine->activeSceneName();
            for (const auto& line : engine->log().Errors()) {
                if (allowMissingLevels && IsMissingLevelLine(line.text))
                    ++missingLevelLines;
                else
                    faults.push_back("error line: " + line.text);
            }
            if (!engine->prefs().Flush(&error))
                faults.push_back("the stored keys did not flush: " + error);
        }
        for (auto& f : CheckDataFolder(dataDir)) faults.push_back(f);
        std::printf("run %d seed %llu: %d frames, %d taps, ended in %s: %s\n", run,
                    (unsigned long long)runSeed, frames, taps, scene.c_str(),
                    faults.empty() ? "ok" : "FAULTS");
        for (const auto& f : faults) std::printf("  %s\n", f.c_str());
        std::fflush(stdout);
        if (!faults.empty()) ++failedRuns;
    }
    if (missingLevelLines)
        std::printf("monkey: %d error lines about level scenes not in the content yet, allowed\n",
                    missingLevelLines);
    std::printf("monkey: %d runs, %d with faults\n", runs, failedRuns);
    return failedRuns == 0 ? 0 : 1;
}

// The checks of `monkey` on a data folder left by another process (one that was killed).
int Verify(const Args& a) {
    std::string dataDir = Flag(a, "data-dir");
    if (dataDir.empty()) {
        std::fprintf(stderr, "pelmora-sim verify: --data-dir DIR is needed\n");
        return 2;
    }
    auto faults = CheckDataFolder(dataDir);
    for (const auto& f : faults) std::printf("%s\n", f.c_str());
    std::printf("verify %s: %zu fault%s\n", dataDir.c_str(), faults.size(),
                faults.size() == 1 ? "" : "s");
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (!ParseArgs(argc, argv, &a)) return Usage();
    int status;
    if (a.command == "check")
        status = Check(a);
    else if (a.command == "run")
        status = Run(a);
    else if (a.command == "play")
        status = Play(a);
    else if (a.command == "prefs")
        status = Prefs(a);
    else if (a.command == "orders")
        status = Orders(a);
    else if (a.command == "fmt")
        status = Fmt(a);
    else if (a.command == "monkey")
        status = Monkey(a);
    else if (a.command == "verify")
        status = Verify(a);
    else if (a.command == "levels")
        status = LevelsCommand(a.flags, a.settings, a.json, std::cout, std::cerr);
    else
        return Usage();
    if (!gTempDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(gTempDataDir, ec);
    }
    return status;
}
