// pelmora: the game window. Boots the game in a portrait SDL2 window, draws every frame,
// routes mouse and touch taps to the UI, plays the synthesised sound, and serves tests and bug
// reports with scripted runs, screenshots and frame-time statistics.
//
//   pelmora [--content DIR] [--data-dir DIR] [--seed N] [--setting NAME=VALUE] [--set KEY=VALUE]
//           [--scene NAME] [--screen WxH] [--window WxH] [--script FILE]
//           [--screenshot FILE.png|FILE.bmp --after SECONDS] [--stats] [--mute]
//           [--render-thumbnails DIR] [--thumbnails DIR]
//   pelmora --scene NAME --frame-times FILE [--seconds S] [--frame-shots DIR]
//   pelmora --check-glyphs [TEXT...]
//   pelmora --check-layout [--content DIR]
//   pelmora --check-drawing
//
// A --script may hold `screenshot FILE` lines besides the simulator's commands: each saves
// the frame shown at that point (PNG, or BMP by the name).
// --thumbnails DIR is where the level list's pictures are read from (DIR/lv/N.png, ...); by
// default the "thumbnails" folder next to the program, as `make play` renders it.
// --frame-times plays the level NAME the way a player does (its choice opens, the first
// marker is picked, Play is pressed) for S seconds after Play (10 by default) at a fixed 1/60 s
// a frame with the software renderer, writes each frame's drawing time (ms) and shape count to
// FILE and prints the drawing's p50/p99: the figure to hold the drawing code to. --frame-shots
// also saves every 60th frame there as DIR/NNNN.bmp (to compare what two builds draw; the
// saving slows those frames).
// --check-glyphs renders each language name (or each TEXT) through the real font path and
// prints the code points no font provides; it exits 1 when any is missing.
// --check-drawing draws the drawing shortcuts' cases both ways in memory and says whether the
// pixels agree; it exits 1 when one does not.
// --check-layout measures every text bound to a string entry against its box in the fifteen
// languages and the pseudo-language and lists each that overflows; it exits 1 when one does in
// a real language.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/app.h"
#include "apps/common/script_runner.h"
#include "apps/pelmora/layout_check.h"
#include "locale/SupportedLanguages.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_draw_check.h"
#include "platform/sdl_overlays.h"
#include "platform/sdl_renderer.h"
#include "platform/sdl_text.h"
#include "platform/sdl_window.h"
#include "platform/ui.h"
#include "play/ChooseEnamy.h"
#include "play/EnamyChoseManager.h"
#include "play/Managerlv.h"
#include "play/MopsePosition.h"
#include "play/ReplayDirector.h"
#include "play/Uimanager.h"
#include "state/PelmoraData.h"
#include "state/PrefsKeys.h"

using namespace pelmora;

namespace {

// A level scene opened directly gets the catalogue and mode the level list would have set,
// so its camera fit and level number are those of real play.
void OpenAsLevel(Engine& engine, const std::string& scene) {
    for (ModChose mode : {ModChose::story, ModChose::troll, ModChose::domino}) {
        std::string prefix = PelmoraData::PrefixOf(mode);
        if (scene.size() <= prefix.size() || scene.compare(0, prefix.size(), prefix) != 0 ||
            !std::all_of(scene.begin() + prefix.size(), scene.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::string error;
        if (GameObject* catalogue = engine.Template("catalogue", &error))
            engine.Instantiate(*catalogue);
        else
            std::fprintf(stderr, "pelmora: %s\n", error.c_str());
        PelmoraData::mod = mode;
        PelmoraData::isSelect = false;
        return;
    }
}

struct Args {
    std::string content, dataDir, scene, script, screenshot, thumbnails, thumbnailFolder;
    std::string frameTimes;   ///< --frame-times FILE
    std::string frameShots;   ///< --frame-shots DIR
    double playSeconds = 10;  ///< --seconds: how long --frame-times plays after Play
    std::string screen, window = "540x960";
    std::vector<std::string> settings, sets, glyphTexts;
    uint64_t seed = 1;
    int variant = 0;  ///< the level's variant in place of the drawn one (0: the draw)
    double after = 0;
    bool stats = false, checkGlyphs = false, checkLayout = false, checkDrawing = false;
    bool mute = false;
};

int Usage() {
    std::fprintf(
        stderr,
        "usage: pelmora [--content DIR] [--data-dir DIR] [--seed N] [--setting NAME=VALUE]\n"
        "               [--set KEY=VALUE] [--scene NAME] [--screen WxH] [--window WxH]\n"
        "               [--script FILE] [--screenshot FILE --after SECONDS] [--stats]\n"
        "               [--mute] [--variant N] [--render-thumbnails DIR] [--thumbnails DIR]\n"
        "       pelmora --scene NAME --frame-times FILE [--seconds S] [--frame-shots DIR]\n"
        "       pelmora --check-glyphs [TEXT...]\n"
        "       pelmora --check-layout [--content DIR]\n"
        "       pelmora --check-drawing\n");
    return 2;
}

bool ParseArgs(int argc, char** argv, Args* a) {
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (s == "--stats")
            a->stats = true;
        else if (s == "--mute")
            a->mute = true;
        else if (s == "--check-layout")
            a->checkLayout = true;
        else if (s == "--check-drawing")
            a->checkDrawing = true;
        else if (s == "--check-glyphs")
            a->checkGlyphs = true;
        else if (a->checkGlyphs && s.rfind("--", 0) != 0)
            a->glyphTexts.push_back(s);
        else if (s == "--content") {
            if (!value(&a->content)) return false;
        } else if (s == "--data-dir") {
            if (!value(&a->dataDir)) return false;
        } else if (s == "--scene") {
            if (!value(&a->scene)) return false;
        } else if (s == "--script") {
            if (!value(&a->script)) return false;
        } else if (s == "--screenshot") {
            if (!value(&a->screenshot)) return false;
        } else if (s == "--frame-times") {
            if (!value(&a->frameTimes)) return false;
        } else if (s == "--frame-shots") {
            if (!value(&a->frameShots)) return false;
        } else if (s == "--seconds") {
            if (!value(&v)) return false;
            char* end = nullptr;
            a->playSeconds = std::strtod(v.c_str(), &end);
            if (end == v.c_str() || *end || a->playSeconds <= 0) return false;
        } else if (s == "--render-thumbnails") {
            if (!value(&a->thumbnails)) return false;
        } else if (s == "--thumbnails") {
            if (!value(&a->thumbnailFolder)) return false;
        } else if (s == "--screen") {
            if (!value(&a->screen)) return false;
        } else if (s == "--window") {
            if (!value(&a->window)) return false;
        } else if (s == "--setting") {
            if (!value(&v)) return false;
            a->settings.push_back(v);
        } else if (s == "--set") {
            if (!value(&v)) return false;
            a->sets.push_back(v);
        } else if (s == "--variant") {
            if (!value(&v)) return false;
            a->variant = std::atoi(v.c_str());
        } else if (s == "--seed") {
            if (!value(&v)) return false;
            a->seed = std::strtoull(v.c_str(), nullptr, 10);
        } else if (s == "--after") {
            if (!value(&v)) return false;
            char* end = nullptr;
            a->after = std::strtod(v.c_str(), &end);
            if (end == v.c_str() || *end || a->after < 0) return false;
        } else {
            std::fprintf(stderr, "pelmora: unknown option '%s'\n", s.c_str());
            return false;
        }
    }
    return true;
}

// The fifteen languages the game speaks, by their own names.
const char* const kLanguageNames[] = {"العربية",          "English",  "Français", "Deutsch",
                                      "Bahasa Indonesia", "日本語",   "한국어",   "Português",
                                      "Русский",          "Español",  "ไทย",      "Türkçe",
                                      "Tiếng Việt",       "简体中文", "繁體中文"};

int CheckGlyphs(const Args& a) {
    std::string error;
    SdlText text(nullptr, &error);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    std::vector<std::string> texts = a.glyphTexts;
    if (texts.empty()) texts.assign(std::begin(kLanguageNames), std::end(kLanguageNames));
    int bad = 0;
    for (const auto& t : texts) {
        text.SetHanStyleForLanguage(t == "日本語" ? "ja" : t == "繁體中文" ? "zh-Hant" : "zh");
        std::vector<std::string> files;
        auto missing = text.MissingGlyphs(t, &files);
        std::string fontList;
        for (auto& f : files)
            fontList +=
                (fontList.empty() ? "" : ", ") + std::filesystem::path(f).filename().string();
        if (missing.empty()) {
            std::printf("ok       %s  (%s)\n", t.c_str(), fontList.c_str());
        } else {
            ++bad;
            std::printf("MISSING  %s:", t.c_str());
            for (uint32_t c : missing) std::printf(" U+%04X", c);
            std::printf("\n");
        }
    }
    std::printf("%zu texts, %d with missing glyphs\n", texts.size(), bad);
    return bad == 0 ? 0 : 1;
}

/// Frame times in milliseconds, summarised at exit: every frame, and without the first half
/// second (fonts and textures being made).
struct FrameStats {
    std::vector<double> ms, engineMs, drawMs;  // whole frame; engine.Frame; drawing
    std::vector<double> presentMs;             // the part of drawing that shows the frame
    std::vector<int> shapes;                   // shapes drawn
    static void Line(const char* what, std::vector<double> sorted, int shapes) {
        if (sorted.empty()) return;
        std::sort(sorted.begin(), sorted.end());
        auto pct = [&](double p) {
            size_t i = size_t(p / 100.0 * double(sorted.size() - 1) + 0.5);
            return sorted[std::min(i, sorted.size() - 1)];
        };
        double sum = 0;
        for (double v : sorted) sum += v;
        std::printf(
            "%s: frames %zu  mean %.2f ms  p50 %.2f  p90 %.2f  p99 %.2f  max %.2f ms"
            "  (last frame %d shapes)\n",
            what, sorted.size(), sum / double(sorted.size()), pct(50), pct(90), pct(99),
            sorted.back(), shapes);
    }
    void Print(int shapes) const {
        Line("frame time, all", ms, shapes);
        if (ms.size() > 60) Line("frame time, warm", {ms.begin() + 30, ms.end()}, shapes);
        if (engineMs.size() > 60)
            Line("engine, warm", {engineMs.begin() + 30, engineMs.end()}, shapes);
        if (drawMs.size() > 60) Line("drawing, warm", {drawMs.begin() + 30, drawMs.end()}, shapes);
    }
};

bool ParseSize(const std::string& s, int* w, int* h) {
    return std::sscanf(s.c_str(), "%dx%d", w, h) == 2 && *w > 0 && *h > 0;
}

// The temporary data folder of a scripted or screenshot run, removed when main returns
// (after the app, and with it the store, has closed).
struct TempDataFolder {
    std::string path;
    ~TempDataFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// A fresh folder in the system's temporary folder ($TMPDIR, else /tmp).
std::string TempDataDir(TempDataFolder& folder) {
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    std::string tmpl =
        ((ec ? std::filesystem::path("/tmp") : tmp) / "pelmora-window-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return "/tmp/pelmora-window";
    folder.path = tmpl;
    return tmpl;
}

/// The running app: engine, window, drawing, sound and input routing.
struct App {
    Args args;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlText> text;
    std::unique_ptr<SdlRenderer> renderer;
    SdlAudio audio;
    FrameStats stats;
    bool quit = false;
    double shownSeconds = 0;  // frame time since the boot scene loaded

    SystemDevice* device() { return dynamic_cast<SystemDevice*>(&engine->device()); }

    void HandleEvents() {
        WindowEvents ev = window->Poll();
        if (ev.quit) quit = true;
        // A scripted `back` has already set the key for this frame: keep it down.
        if (auto* d = device()) d->SetBackKeyDown(ev.backPressed || d->BackKeyDown());
        // The tutorial's pointer-following object reads the pointer in engine screen pixels.
        if (Vec2 at; ev.pointer && renderer->WindowToScreen(*engine, *ev.pointer, &at))
            MopsePosition::SetPointer(at);
        for (Vec2 tap : ev.taps) {
            Vec2 screen;
            if (!renderer->WindowToScreen(*engine, tap, &screen)) continue;
            if (OverlayTapAtScreen(*engine, screen)) continue;  // an ad or leaderboard is up
            UiInput::TapAtScreen(*engine, screen);
        }
    }

    /// One frame of `dt` seconds: input, the engine, drawing; `present` shows it.
    void Frame(float dt, bool present = true) {
        double start = window->Seconds();
        HandleEvents();
        double engineStart = window->Seconds();
        // Watching a reveal again: the recorded frames, not this one's length.
        if (!ReplayDirector::Of(*engine).RunFor(dt)) engine->Frame(dt);
        // The Back key is down for one frame only.
        if (auto* d = device()) d->SetBackKeyDown(false);
        double drawStart = window->Seconds();
        shownSeconds += dt;
        UpdateLanguage();
        renderer->Draw(*engine);
        double drawn = window->Seconds();
        if (present) window->Present();
        double end = window->Seconds();
        stats.ms.push_back((end - start) * 1000.0);
        stats.engineMs.push_back((drawStart - engineStart) * 1000.0);
        stats.drawMs.push_back((end - drawStart) * 1000.0);
        stats.presentMs.push_back((end - drawn) * 1000.0);
        stats.shapes.push_back(renderer->lastShapeCount());
    }

    /// The CJK face follows the game's language (the stored language code when it names a
    /// display language, else the device locale). The code is an int, so it is read as one
    /// and turned into the language's name, which the face choice understands.
    void UpdateLanguage() {
        if (engine->time().frameCount % 30 != 1) return;
        std::string lang;
        if (engine->prefs().HasKey(PrefsKeys::LANGUAGE))
            if (auto chosen = LanguageFromCode(engine->prefs().GetInt(PrefsKeys::LANGUAGE)))
                lang = std::string(ToName(*chosen));
        if (lang.empty()) lang = engine->device().LocaleName();
        text->SetHanStyleForLanguage(lang);
    }

    bool Screenshot() { return Screenshot(args.screenshot); }
    bool Screenshot(const std::string& file) {
        std::string error;
        renderer->Draw(*engine);
        if (!window->SaveScreenshot(file, &error)) {
            std::fprintf(stderr, "pelmora: %s\n", error.c_str());
            return false;
        }
        std::printf("pelmora: saved %s after %.2f s\n", file.c_str(), shownSeconds);
        return true;
    }
};

int RenderThumbnails(App& app) {
    namespace fs = std::filesystem;
    struct Mode {
        const char* prefix;
        const char* folder;
    };
    const Mode modes[] = {{"StoryLv", "lv"}, {"TrollLv", "trolllv"}, {"Level", "lvdomino"}};
    int made = 0;
    for (const auto& name : app.engine->content().List("scenes", ".json")) {
        for (const Mode& m : modes) {
            std::string prefix = m.prefix;
            if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
            std::string number = name.substr(prefix.size());
            if (number.find_first_not_of("0123456789") != std::string::npos) continue;
            std::string error;
            if (!app.engine->LoadSceneNow(name, &error)) {
                std::fprintf(stderr, "pelmora: %s\n", error.c_str());
                continue;
            }
            for (int i = 0; i < 60; ++i) app.Frame(1.0f / 60.0f, false);
            fs::create_directories(fs::path(app.args.thumbnails) / m.folder);
            std::string file =
                (fs::path(app.args.thumbnails) / m.folder / (number + ".png")).string();
            app.renderer->Draw(*app.engine);
            if (app.window->SaveScreenshot(file, &error))
                ++made;
            else
                std::fprintf(stderr, "pelmora: %s\n", error.c_str());
        }
    }
    std::printf("pelmora: rendered %d thumbnails into %s\n", made, app.args.thumbnails.c_str());
    return 0;
}

/// Percentile `p` (0..100) of `v`, nearest rank; 0 when empty.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p / 100.0 * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// The drawing cost of a level played as a player plays it: frames of a fixed 1/60 s, each
// drawn and shown; the choice opens, the first marker is picked and Play pressed, then
// --seconds of play. Every frame's times go to the file; the summary leaves out the first half
// second (fonts and cached shapes being made). A scene without a choice (the menu) is timed
// for --seconds as it runs.
int RecordFrameTimes(App& app) {
    const std::string& scene = app.args.scene;
    std::error_code ec;
    if (!app.args.frameShots.empty()) std::filesystem::create_directories(app.args.frameShots, ec);
    bool shotsOk = true;
    auto frame = [&app, &shotsOk] {
        const std::string& dir = app.args.frameShots;
        size_t n = app.stats.drawMs.size();
        if (dir.empty() || n % 60 != 0) {
            app.Frame(1.0f / 60.0f);
            return;
        }
        app.Frame(1.0f / 60.0f, false);
        char name[32];
        std::snprintf(name, sizeof name, "/%04zu.bmp", n);
        std::string error;
        if (!app.window->SaveScreenshot(dir + name, &error)) {
            std::fprintf(stderr, "pelmora: %s\n", error.c_str());
            shotsOk = false;
        }
        app.window->Present();
    };
    auto choiceOpen = [] {
        return Uimanager::instance && EnamyChoseManager::instance &&
               !EnamyChoseManager::instance->lisUiChoose.empty();
    };
    for (int i = 0; i < 600 && !choiceOpen() && !app.quit; ++i) frame();
    bool played = false;
    if (choiceOpen()) {
        for (int i = 0; i < 120 && !app.quit; ++i) frame();  // every marker introduced
        if (EnamyChoseManager* markers = EnamyChoseManager::instance.get())
            for (auto& m : markers->lisUiChoose)
                if (auto* c = m ? m->GetComponent<ChooseEnamy>() : nullptr) {
                    c->OnMouseChoose();
                    break;
                }
        if (Uimanager* ui = Uimanager::instance.get()) {
            ui->OnClickStart();
            played = true;
        }
    }
    if (!played)
        std::printf("pelmora: %s opened no choice; its frames are timed as they run\n",
                    scene.c_str());
    const int playFrames = int(std::lround(app.args.playSeconds * 60.0));
    for (int i = 0; i < playFrames && !app.quit; ++i) frame();

    if (!shotsOk) return 2;
    const FrameStats& st = app.stats;
    std::ofstream out(app.args.frameTimes);
    out << "# frame draw_ms present_ms shapes (" << scene << ", " << app.window->width() << "x"
        << app.window->height() << ", " << app.window->RendererName() << " renderer)\n";
    char line[96];
    for (size_t i = 0; i < st.drawMs.size(); ++i) {
        std::snprintf(line, sizeof line, "%zu %.3f %.3f %d\n", i, st.drawMs[i], st.presentMs[i],
                      st.shapes[i]);
        out << line;
    }
    out.flush();
    if (!out) {
        std::fprintf(stderr, "pelmora: cannot write frame times to '%s'\n",
                     app.args.frameTimes.c_str());
        return 2;
    }
    constexpr size_t kWarmUp = 30;
    if (st.drawMs.size() <= kWarmUp) {
        std::fprintf(stderr, "pelmora: too few frames to time\n");
        return 2;
    }
    std::vector<double> draw(st.drawMs.begin() + kWarmUp, st.drawMs.end());
    std::vector<double> present(st.presentMs.begin() + kWarmUp, st.presentMs.end());
    int most = *std::max_element(st.shapes.begin(), st.shapes.end());
    std::printf(
        "drawn frame %s (%dx%d, %s renderer): frames %zu  p50 %.2f ms  p99 %.2f ms  max %.2f ms"
        "  (of which showing it p99 %.2f ms; at most %d shapes)\n",
        scene.c_str(), app.window->width(), app.window->height(),
        app.window->RendererName().c_str(), draw.size(), Percentile(draw, 50), Percentile(draw, 99),
        *std::max_element(draw.begin(), draw.end()), Percentile(present, 99), most);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TempDataFolder tempData;
    App app;
    Args& a = app.args;
    if (!ParseArgs(argc, argv, &a)) return Usage();
    if (a.checkGlyphs) return CheckGlyphs(a);
    if (a.checkDrawing) return CheckDrawingShortcuts(std::cout) ? 0 : 1;
    if (a.checkLayout) return CheckLayout(a.content.empty() ? Content::DefaultDir() : a.content);

    AppOptions o;
    o.contentDir = a.content;
    o.dataDir = a.dataDir;
    // Scripted and screenshot runs never touch the player's own progress.
    if (o.dataDir.empty() && (!a.script.empty() || !a.screenshot.empty() || !a.thumbnails.empty() ||
                              !a.frameTimes.empty()))
        o.dataDir = TempDataDir(tempData);
    o.throwawayData = !tempData.path.empty();
    o.seed = a.seed;
    o.headless = false;
    o.settings = a.settings;
    o.settings.insert(o.settings.begin(), "adsAutoComplete=false");  // ads wait for the player
    o.prefsSeeds = a.sets;
    std::string error;
    app.engine = CreateEngine(o, &error);
    if (!app.engine) {
        std::fprintf(stderr, "pelmora: %s\n", error.c_str());
        return 2;
    }
    Engine& engine = *app.engine;
    if (!a.screen.empty()) {
        int w, h;
        auto* rs = engine.GetSystem<RenderSystem>();
        if (!ParseSize(a.screen, &w, &h) || !rs || !rs->SetScreen(w, h)) {
            std::fprintf(stderr, "pelmora: --screen expects WxH, got '%s'\n", a.screen.c_str());
            return 2;
        }
    }
    WindowOptions wo;
    // Frame times are taken with the software renderer, the one every machine has.
    wo.software = !a.frameTimes.empty();
    if (!ParseSize(a.window, &wo.width, &wo.height)) {
        std::fprintf(stderr, "pelmora: --window expects WxH, got '%s'\n", a.window.c_str());
        return 2;
    }
    app.window = SdlWindow::Open(wo, &error);
    if (!app.window) {
        std::fprintf(stderr, "pelmora: %s\n", error.c_str());
        return 2;
    }
    error.clear();
    app.text = std::make_unique<SdlText>(app.window->renderer(), &error);
    if (!error.empty()) std::fprintf(stderr, "pelmora: %s\n", error.c_str());
    app.renderer = std::make_unique<SdlRenderer>(*app.window, *app.text);
    if (a.thumbnails.empty()) {
        std::string folder = a.thumbnailFolder;
        if (folder.empty()) {
            std::error_code ec;
            auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
            if (!ec) folder = (exe.parent_path() / "thumbnails").string();
        }
        app.renderer->SetThumbnailFolder(folder);
    } else {
        app.renderer->SetDrawUi(false);  // the pictures show the stage, not the buttons
    }
    if (!a.mute) {
        error.clear();
        if (!app.audio.Open(&error))
            std::fprintf(stderr, "pelmora: %s (playing silently)\n", error.c_str());
    }
    app.audio.Attach(engine);

    if (!a.thumbnails.empty()) {
        int rc = RenderThumbnails(app);
        app.audio.Detach(engine);
        return rc;
    }

    std::string scene = a.scene.empty() ? BootSceneName(engine) : a.scene;
    if (!a.scene.empty()) OpenAsLevel(engine, scene);
    if (!engine.LoadSceneNow(scene, &error)) {
        std::fprintf(stderr, "pelmora: %s\n", error.c_str());
        return 1;
    }
    // The level report's --variant: the level plays that variant instead of the drawn one.
    if (a.variant != 0)
        if (Managerlv* manager = Managerlv::instance.get()) manager->scriptsts = a.variant;

    int rc = 0;
    if (!a.frameTimes.empty()) {
        rc = RecordFrameTimes(app);
    } else if (!a.script.empty()) {
        // Scripts run at the simulator's fixed 1/60 s so they play the same in both.
        ScriptRunner runner(engine, std::cout, [&] { app.Frame(1.0f / 60.0f); });
        std::ifstream in(a.script);
        bool ok = false;
        if (!in) {
            std::fprintf(stderr, "pelmora: cannot read script '%s'\n", a.script.c_str());
            rc = 2;
        } else {
            // Line by line, so a script can also say `screenshot FILE` (saves the frame now).
            ok = true;
            int number = 0;
            for (std::string line; ok && std::getline(in, line);) {
                ++number;
                std::istringstream words(line);
                std::string command, file, error;
                words >> command >> file;
                if (command != "screenshot")
                    ok = runner.RunLine(line, &error);
                else if (!(ok = !file.empty() && app.Screenshot(file)))
                    error = "screenshot expects a writable FILE";
                if (!ok) engine.log().Error("script line " + std::to_string(number) + ": " + error);
            }
            rc = ok ? 0 : 1;
        }
        while (ok && !a.screenshot.empty() && app.shownSeconds + 1e-9 < a.after && !app.quit)
            app.Frame(1.0f / 60.0f);
        if (!a.screenshot.empty() && rc != 2 && !app.Screenshot()) rc = 2;
    } else {
        double last = app.window->Seconds();
        while (!app.quit) {
            double now = app.window->Seconds();
            float dt = float(std::min(0.1, now - last));
            last = now;
            if (!a.screenshot.empty() && app.shownSeconds + dt >= a.after) {
                // The shot is taken of the frame that reaches --after.
                app.Frame(dt, false);
                if (!app.Screenshot()) rc = 2;
                break;
            }
            app.Frame(dt);
            int fps = std::max(1, engine.time().targetFrameRate);
            double spare = 1.0 / fps - (app.window->Seconds() - now);
            if (spare > 0.001) app.window->Sleep(spare);
        }
    }
    if (std::string saveError; !engine.prefs().Flush(&saveError)) {
        std::fprintf(stderr, "pelmora: progress could not be saved: %s\n", saveError.c_str());
        if (rc == 0) rc = 1;
    }
    if (a.stats) app.stats.Print(app.renderer->lastShapeCount());
    app.audio.Detach(engine);
    if (rc == 0 && !engine.log().Errors().empty()) rc = 1;
    return rc;
}
