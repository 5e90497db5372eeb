/*
 * Runs text scripts against a live engine, one command a line. Run reads lines and hands each to
 * RunLine, which splits it into words, finds the row in Commands() whose name is the first word
 * and calls its function. Commands that take time go through RunSeconds, which calls the app's
 * frame callback, so game time moves only while such a command runs. `until` looks its test up in
 * Conditions() and alternates it with single frames. A failing command fills `error` and returns
 * false; Run logs that text with the line number and stops.
 */
#include "apps/common/script_runner.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "apps/common/view_check.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/leaderboards.h"
#include "platform/overlays.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/view_bounds.h"
#include "play/ChooseEnamy.h"
#include "play/Uimanager.h"

namespace pelmora {

namespace {

// Splits at whitespace and drops runs of it, so no word is empty and a blank line gives an empty
// list.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Joins the words from index `from` with single spaces, so a path or name containing spaces needs
// no quotes: "pick Old Man" gives "Old Man". Several spaces in a row within a name come back as
// one.
std::string Rest(const std::vector<std::string>& w, size_t from) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) s += (s.empty() ? "" : " ") + w[i];
    return s;
}

// Accepts a whole non-negative number only: "2.5" passes, while "5s", "-1" and an empty text fail.
// `out` is written only on success.
bool ParseSeconds(const std::string& text, double* out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // "inf" and "nan" parse as numbers but would never end a wait.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < 0) return false;
    *out = v;
    return true;
}

using Condition = std::function<bool(Engine&, const std::string& arg)>;

struct ConditionRow {
    const char* name;
    Condition test;
};

// Built on the first call and kept for the rest of the run, so pointers to its rows stay valid. A
// test is called once before each frame of `until`, so it should only look at the engine, not
// change it.
const std::vector<ConditionRow>& Conditions() {
    static const std::vector<ConditionRow> rows = {
        {"scene", [](Engine& e, const std::string& a) { return e.activeSceneName() == a; }},
        {"log", [](Engine& e, const std::string& a) { return e.log().Contains(a); }},
        {"active", [](Engine& e, const std::string& a) { return e.Find(a) != nullptr; }},
        {"overlay",
         [](Engine& e, const std::string& a) {
             // "leaderboard", "ad", "video", "consent" or "none": what covers the game now.
             const char* names[] = {"none", "ad", "video", "consent", "leaderboard"};
             // The overlay's kind is used as an index, so `names` must follow the order of that
             // enum and have an entry for each value.
             return a == names[int(TopOverlay(e).kind)];
         }},
        {"death",
         [](Engine&, const std::string&) {
             // With no instance the condition is simply false, so `until` goes on waiting instead
             // of reading through null.
             return Uimanager::instance && Uimanager::instance->dieObject;
         }},
        {"verdict",
         [](Engine&, const std::string&) {
             return Uimanager::instance && Uimanager::instance->verdictShown();
         }},
    };
    return rows;
}

using Command =
    std::function<bool(ScriptRunner&, const std::vector<std::string>&, std::string* error)>;

struct CommandRow {
    const char* name;
    const char* usage;
    Command run;
};

// Each function gets the full word list, with the command's own name at w[0] and its arguments
// from w[1]. A row that returns false must set `error` first, as that text is what the log shows.
const std::vector<CommandRow>& Commands() {
    static const std::vector<CommandRow> rows = {
        {"wait", "wait SECONDS",
         [](ScriptRunner& r, const std::vector<std::string>& w, std::string* error) {
             double s;
             if (w.size() != 2 || !ParseSeconds(w[1], &s)) {
                 *error = "usage: wait SECONDS";
                 return false;
             }
             r.RunSeconds(s);
             return true;
         }},
        {"until", "until COND [ARG] [max SECONDS]",
         [](ScriptRunner& r, const std::vector<std::string>& w, std::string* error) {
             if (w.size() < 2) {
                 *error = "usage: until COND [ARG] [max SECONDS]";
                 return false;
             }
             double max = 60;
             size_t end = w.size();
             // The limit is taken off the end so the argument may hold several words. For "until
             // log lamp on max 5" there are six words, w[4] is "max", `end` becomes 4 and the
             // argument is "lamp on". Four words is the least that fits a limit: "until death max
             // 5".
             if (w.size() >= 4 && w[w.size() - 2] == "max") {
                 if (!ParseSeconds(w.back(), &max)) {
                     *error = "max expects seconds";
                     return false;
                 }
                 end = w.size() - 2;
             }
             const ConditionRow* row = nullptr;
             for (auto& c : Conditions())
                 if (w[1] == c.name) row = &c;
             if (!row) {
                 *error = "unknown condition '" + w[1] + "'";
                 return false;
             }
             std::string arg;
             for (size_t i = 2; i < end; ++i) arg += (arg.empty() ? "" : " ") + w[i];
             double waited = 0;
             // Tested before the first frame, so a condition that already holds costs no time.
             // With "max 0" it gets that one test and no frame.
             while (!row->test(r.engine(), arg)) {
                 if (waited >= max) {
                     *error = "timed out after " + std::to_string(int(max)) + " s waiting for " +
                              w[1] + (arg.empty() ? "" : " " + arg);
                     return false;
                 }
                 // Asking for one frame's time runs exactly one frame, so the condition is tested
                 // after each frame and a state that lasts a single frame is not missed.
                 r.RunSeconds(r.frameSeconds());
                 waited += r.frameSeconds();
             }
             return true;
         }},
        {"tap", "tap PATH",
         [](ScriptRunner& r, const std::vector<std::string>& w, std::string* error) {
             if (w.size() < 2) {
                 *error = "usage: tap PATH";
                 return false;
             }
             return TapObject(r.engine(), Rest(w, 1), error);
         }},
        {"tap-at", "tap-at X Y",
         [](ScriptRunner& r, const std::vector<std::string>& w, std::string* error) {
             // A finger at engine screen pixel (X, Y), bottom-left origin: the ad and
             // leaderboard overlays first, then the UI and the world.
             char* endX = nullptr;
             char* endY = nullptr;
             float x = w.size() == 3 ? std::strtof(w[1].c_str(), &endX) : 0;
             float y = w.size() == 3 ? std::strtof(w[2].c_str(), &endY) : 0;
             // The word count is tested first because endX and endY are still null when it is
             // wrong. An end pointer equal to the start means no digits were read; one not at the
             // terminator means trailing text such as "12px".
             if (w.size() != 3 || *endX || *endY || endX == w[1].c_str() || endY == w[2].c_str() ||
                 !std::isfinite(x) || !std::isfinite(y)) {
                 *error = "usage: tap-at X Y";
                 return false;
             }
             // The order matters: the UI is tried only when no overlay took the tap, so one tap
             // never acts on both.
             if (OverlayTapAtScreen(r.engine(), {x, y}) || UiInput::TapAtScreen(r.engine(), {x, y}))
                 return true;
             *error = "nothing at " + w[1] + " " + w[2] + " takes taps";
             return false;
         }},
        {"back", "back",
         [](ScriptRunner& r, const std::vector<std::string>&, std::string*) {
             // The key has to be down while a frame runs for the game to see it, and up again
             // afterwards so the next frame doesn't find it still held. The two device types
             // differ only in how the key is set.
             if (auto* d = dynamic_cast<TestDevice*>(&r.engine().device())) {
                 d->backKeyDown = true;
                 r.RunSeconds(r.frameSeconds());
                 d->backKeyDown = false;
             } else if (auto* s = dynamic_cast<SystemDevice*>(&r.engine().device())) {
                 s->SetBackKeyDown(true);
                 r.RunSeconds(r.frameSeconds());
                 s->SetBackKeyDown(false);
             }
             return true;
         }},
        {"expect-scene", "expect-scene NAME",
         [](ScriptRunner& r, const std::vector<std::string>& w, std::string* error) {
             if (w.size() != 2) {
                 *error = "usage: expect-scene NAME";
                 return false;
             }
             if (r.engine().activeSceneName() != w[1]) {
                 *error = "expected scene '" + w[1] + "', the scene is '" +
                          r.engine().activeSceneName() + "'";
                 return false;
             }
             return true;
         }},
        {"figures", "figures",
         [](ScriptRunner& r, const std::vector<std::string>&, std::string*) {
             // Every character on the stage with its screen box, and what it is to the level.
             std::set<std::string> candidates;
             // Candidates are matched to figures by object name, so characters sharing a name are
             // all tagged alike.
             for (ChooseEnamy* marker : r.engine().FindObjectsOfType<ChooseEnamy>())
                 if (marker->taget) candidates.insert(marker->taget->gameObject().name());
             Uimanager* ui = Uimanager::instance.get();
             std::string dying = ui && ui->dieObject ? ui->dieObject->name() : "";
             char box[96];
             for (const ScreenFigure& f : FiguresOnScreen(r.engine())) {
                 // Corners in whole pixels, minimum x and y and then maximum x and y, with a
                 // leading space so the text can follow the name directly.
                 std::snprintf(box, sizeof box, " %.0f %.0f %.0f %.0f", f.body.min.x, f.body.min.y,
                               f.body.max.x, f.body.max.y);
                 r.out() << "figure " << f.name << box
                         << (candidates.count(f.name) ? " candidate" : "")
                         << (f.name == dying ? " dying" : "") << "\n";
             }
             // Every choice marker's bubble on the screen, by its character.
             for (ChooseEnamy* marker : r.engine().FindObjectsOfType<ChooseEnamy>()) {
                 Box2 b;
                 // Skips markers that have no character, are hidden or have no box on the screen,
                 // so a bubble line always carries a measured box.
                 if (!marker->taget || !marker->Root() || !marker->Root()->activeInHierarchy() ||
                     !UiScreenBox(r.engine(), *marker->Root(), &b))
                     continue;
                 std::snprintf(box, sizeof box, " %.0f %.0f %.0f %.0f", b.min.x, b.min.y, b.max.x,
                               b.max.y);
                 r.out() << "bubble " << marker->taget->gameObject().name() << box << "\n";
             }
             r.out().flush();
             return true;
         }},
        {"pick", "pick NAME",
         [](ScriptRunner& r, const std::vector<std::string>& w, std::string* error) {
             if (w.size() < 2) {
                 *error = "usage: pick NAME";
                 return false;
             }
             std::string name = Rest(w, 1);
             // Calls the first enabled marker's OnTap directly, without a screen position, so it
             // works even where a finger would hit something else. A disabled marker is passed
             // over as if absent.
             for (ChooseEnamy* marker : r.engine().FindObjectsOfType<ChooseEnamy>())
                 if (marker->taget && marker->taget->gameObject().name() == name &&
                     marker->isActiveAndEnabled()) {
                     marker->OnTap();
                     return true;
                 }
             *error = "no choice marker over a character named '" + name + "'";
             return false;
         }},
        {"prefs", "prefs",
         [](ScriptRunner& r, const std::vector<std::string>&, std::string*) {
             for (auto& e : r.engine().prefs().Entries())
                 r.out() << e.key << " = " << e.ValueText() << "\n";
             r.out().flush();
             return true;
         }},
        {"leaderboard", "leaderboard",
         [](ScriptRunner& r, const std::vector<std::string>&, std::string*) {
             // What the leaderboard screen lists: one "board player score #rank" line a row.
             for (const LeaderboardRow& row : LocalLeaderboardService::Get(r.engine()).Rows())
                 r.out() << "board " << row.boardId << " " << row.player << " " << row.score << " #"
                         << row.rank << "\n";
             r.out().flush();
             return true;
         }},
    };
    return rows;
}

}  // namespace

bool TapObject(Engine& engine, const std::string& path, std::string* error) {
    GameObject* target = engine.Find(path);
    if (!target) {
        *error = "no active object '" + path + "' to tap";
        return false;
    }
    bool handled = false;
    std::vector<Component*> list;
    // The pointers are copied before any OnTap runs, because a handler may add components and so
    // disturb a loop over the object's own list.
    for (auto& c : target->components()) list.push_back(c.get());
    // Does not stop at the first taker: every enabled component gets the tap, and one that takes
    // it is enough for success.
    for (Component* c : list)
        if (c->isActiveAndEnabled() && c->OnTap()) handled = true;
    if (!handled) {
        *error = "nothing on '" + target->path() + "' takes taps";
        return false;
    }
    return true;
}

// The engine and stream are held by reference and must outlive the runner. `frame` must be
// callable, since RunSeconds calls it without a check.
ScriptRunner::ScriptRunner(Engine& engine, std::ostream& out, std::function<void()> frame)
    : engine_(engine), out_(out), frame_(std::move(frame)) {}

// Runs at least one frame, even for 0 seconds, and rounds up to whole frames: 0.02 s takes two, as
// one covers only about 0.0167 s. The small slack absorbs rounding in the sum, so that 0.5 s stays
// at 30 frames instead of slipping to 31.
void ScriptRunner::RunSeconds(double seconds) {
    double elapsed = 0;
    do {
        frame_();
        elapsed += frameSeconds();
    } while (elapsed + 1e-9 < seconds);
}

bool ScriptRunner::RunLine(const std::string& line, std::string* error) {
    auto w = Words(line);
    // Reading w[0][0] needs no length check, because Words yields no empty word. Leading spaces
    // are already gone, so an indented '#' also starts a comment.
    if (w.empty() || w[0][0] == '#') return true;
    for (auto& row : Commands())
        if (w[0] == row.name) return row.run(*this, w, error);
    *error = "unknown command '" + w[0] + "'";
    return false;
}

bool ScriptRunner::Run(std::istream& script) {
    std::string line;
    while (std::getline(script, line)) {
        // Counted before the line runs and for skipped lines too, so the number in an error
        // matches the line in the script.
        ++lineNumber_;
        std::string error;
        if (!RunLine(line, &error)) {
            engine_.log().Error("script line " + std::to_string(lineNumber_) + ": " + error);
            return false;
        }
    }
    return true;
}

}  // namespace pelmora
