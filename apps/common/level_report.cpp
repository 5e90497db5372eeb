/*
 * Plays level scenes frame by frame in fresh engines, makes the pick and starts Play as a player
 * would, and reports who died first, the verdict, a hash of the final state and the errors.
 * LevelsCommand turns flags into options and RunLevelReport plans the runs and hands them to a
 * pool of processes. There PlayLevel goes through StartRun, the play itself and FinishRun, and its
 * result travels back as bytes through EncodeRun and DecodeRun. The tutorial follows the same path
 * in the calling process, without the pool.
 */
#include "apps/common/level_report.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "apps/common/process_pool.h"
#include "apps/common/script_runner.h"
#include "apps/common/view_check.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "play/ChooseEnamy.h"
#include "play/EnamyChoseManager.h"
#include "play/LevelScriptTable.h"
#include "play/Managerlv.h"
#include "play/ReplayDirector.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "state/PelmoraData.h"

namespace pelmora {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh data folder for one run, removed with this object.
struct TempFolder {
    // Stays empty when the folder could not be made; StartRun tests for that and refuses the run.
    std::string path;
    TempFolder() {
        // mkdtemp overwrites the X characters in place, so it needs a writable string, and path is
        // taken from it only on success.
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "pelmora-levels-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// One frame of 1/60 s; the test device's clock follows the frames.
struct Clock {
    // Engine time moves in frames but the test device's clock moves in whole seconds, so carry
    // holds the part not yet passed on. After 60 frames it is just over 1: the clock advances by
    // one second and the tiny rest stays for the next.
    Engine& engine;
    double carry = 0;
    void Frame() {
        engine.Frame(kFrame);
        carry += kFrame;
        if (carry >= 1.0) {
            auto whole = int64_t(carry);
            carry -= double(whole);
            // Only a TestDevice can be moved on; with another device the frames run and its clock
            // is left alone.
            if (auto* d = dynamic_cast<TestDevice*>(&engine.device())) d->Advance(whole);
        }
    }
};

bool SceneExists(const Content& content, const std::string& scene) {
    return content.Exists("scenes/" + scene + ".json");
}

std::vector<int> LevelsIn(const Content& content, ModChose mode) {
    std::string prefix = PelmoraData::PrefixOf(mode);
    // The set sorts by number, so level 10 comes after level 9 and not after level 1.
    std::set<int> levels;
    for (const std::string& name : content.List("scenes", ".json")) {
        if (name.rfind(prefix, 0) != 0) continue;
        int n = 0;
        if (Managerlv::ParseLevelNumber(name, prefix.size(), &n) && n > 0 &&
            name == LevelSceneName(mode, n))
            levels.insert(n);
    }
    return {levels.begin(), levels.end()};
}

// The markers' characters; empty names for markers without a target.
std::vector<ChooseEnamy*> Markers() {
    // Keeps the order of lisUiChoose, which makes the first marker found there the default pick.
    // Without an EnamyChoseManager the list is empty.
    std::vector<ChooseEnamy*> out;
    if (EnamyChoseManager* reg = EnamyChoseManager::instance.get())
        for (auto& m : reg->lisUiChoose)
            if (m)
                if (auto* c = m->GetComponent<ChooseEnamy>()) out.push_back(c);
    return out;
}

// The choice is open: taps are accepted and every marker shows its indicator.
bool ChoiceOpen() {
    Uimanager* ui = Uimanager::instance.get();
    if (!ui || !ui->isChoose) return false;
    auto markers = Markers();
    // Without this test a scene with no markers would pass the loop below and count as open.
    if (markers.empty()) return false;
    for (ChooseEnamy* m : markers) {
        GameObject* indicator = m->NotSelected();
        if (!indicator || !indicator->activeSelf()) return false;
    }
    return true;
}

// The FNV-1a step, byte by byte: xor first, then multiply. The result depends on the order of the
// bytes, so the same values fed in another order give another hash.
void Mix(uint64_t& h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

// Hashes the bit pattern and not the number, so a difference in the last bit shows, and 0.0 and
// -0.0 give different hashes.
void MixFloat(uint64_t& h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Mix(h, &bits, sizeof bits);
}

// Takes in the world pose and 2D body velocity of the object, then its children in order. Names,
// active flags, spin and 3D body velocity stay out, so a difference in those alone does not show.
// Adding or reordering a value here changes the hashes of scenes that did not change.
void HashObject(uint64_t& h, const GameObject& object) {
    Vec3 p = object.transform().position();
    Quat q = object.transform().rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) MixFloat(h, f);
    for (Rigidbody2D* body : object.GetComponents<Rigidbody2D>()) {
        Vec2 v = body->velocity();
        MixFloat(h, v.x);
        MixFloat(h, v.y);
    }
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) HashObject(h, t.GetChild(i)->gameObject());
}

bool Finite(std::initializer_list<float> values) {
    for (float f : values)
        if (!std::isfinite(f)) return false;
    return true;
}

// One error line for each object whose transform or body holds a NaN or an infinity: such a
// value spreads through joints and contacts and makes builds disagree, so it is never a pass.
void FindNonFinite(const GameObject& object, std::vector<std::string>& errors) {
    // Tests the local values, where HashObject uses the world pose: in world space a child takes
    // on its parent's pose, and would be listed for a fault that its parent holds.
    const Transform& t = object.transform();
    Vec3 p = t.localPosition(), s = t.localScale();
    Quat q = t.localRotation();
    // Collects the faulty parts, so one object gives one line however many of its values are bad.
    std::string what;
    if (!Finite({p.x, p.y, p.z})) what += " position";
    if (!Finite({q.x, q.y, q.z, q.w})) what += " rotation";
    if (!Finite({s.x, s.y, s.z})) what += " scale";
    for (Rigidbody2D* body : object.GetComponents<Rigidbody2D>()) {
        Vec2 v = body->velocity();
        if (!Finite({v.x, v.y, body->angularVelocity()})) what += " 2D body velocity";
    }
    for (Rigidbody* body : object.GetComponents<Rigidbody>()) {
        Vec3 v = body->velocity(), w = body->angularVelocity();
        if (!Finite({v.x, v.y, v.z, w.x, w.y, w.z})) what += " 3D body velocity";
    }
    if (!what.empty())
        errors.push_back("report: '" + object.path() + "' holds a NaN or infinite" + what);
    for (int i = 0; i < t.childCount(); ++i) FindNonFinite(t.GetChild(i)->gameObject(), errors);
}

// The bodies of the chain: active dynamic 2D bodies that belong to no character.
std::vector<Rigidbody2D*> ChainBodies(const Engine& engine) {
    std::vector<Rigidbody2D*> out;
    for (Rigidbody2D* body : engine.FindObjectsOfType<Rigidbody2D>())
        if (body->bodyType() == RigidbodyType2D::Dynamic && body->simulated() &&
            !body->gameObject().GetComponentInParent<Playerlv3>())
            out.push_back(body);
    return out;
}

// Which chain bodies have left their pose at Play.
struct MotionCount {
    // The pose of one body when Play began. Once moved is set it stays set.
    struct Start {
        Ref<Rigidbody2D> body;
        Vec2 position;
        float angle = 0;
        bool moved = false;
    };
    std::vector<Start> starts;

    // Reads the poses at once, so it must be made before the first frame of Play.
    explicit MotionCount(const Engine& engine) {
        for (Rigidbody2D* b : ChainBodies(engine))
            starts.push_back({b, b->position(), b->rotation()});
    }
    void Frame() {
        for (Start& s : starts) {
            // A body that has moved is not measured again, so one that swings back to its start
            // still counts. A body whose Ref has gone empty keeps the answer it had.
            if (s.moved || !s.body) continue;
            Vec2 d = s.body->position() - s.position;
            // Either limit is enough: a body that turns on the spot has moved too.
            s.moved = std::sqrt(d.x * d.x + d.y * d.y) > kMovedMetres ||
                      std::fabs(s.body->rotation() - s.angle) > kMovedDegrees;
        }
    }
    int moved() const {
        return int(
            std::count_if(starts.begin(), starts.end(), [](const Start& s) { return s.moved; }));
    }
};

// The whole text must be a number: both "12x" and an empty text set ok to false. A value is
// returned even then, so callers have to look at ok before using it.
int ParseInt(const std::string& text, bool* ok) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    *ok = !text.empty() && *end == '\0';
    return int(v);
}

// A run's result as bytes, to carry it out of the process that played it.
class ResultWriter {
  public:
    // Writes eight bytes in the machine's own order, which ResultReader::Number copies back the
    // same way. This is a hand-over between processes, not a file format.
    void Number(uint64_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    // Carries the bits, so the number arrives without rounding.
    void Real(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Number(bits);
    }
    void Text(const std::string& t) {
        // The length goes first, so a text may hold newlines or zero bytes without ending early.
        Number(t.size());
        bytes_ += t;
    }
    void Texts(const std::vector<std::string>& list) {
        Number(list.size());
        for (const std::string& t : list) Text(t);
    }
    // Can be called only on a writer that is given up, as in std::move(w).bytes(), because it
    // moves the buffer out.
    std::string bytes() && { return std::move(bytes_); }

  private:
    std::string bytes_;
};

// Reads the fields in the order ResultWriter wrote them. A failed read returns an empty value and
// clears ok_, which nothing sets again, so a caller can read all its fields and ask whole() once
// at the end.
class ResultReader {
  public:
    explicit ResultReader(const std::string& bytes) : bytes_(bytes) {}
    uint64_t Number() {
        uint64_t v = 0;
        if (at_ + sizeof v > bytes_.size()) {
            ok_ = false;
            return 0;
        }
        std::memcpy(&v, bytes_.data() + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    double Real() {
        uint64_t bits = Number();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string Text() {
        uint64_t n = Number();
        // Compares with the bytes that are left instead of adding n to at_, since a garbage length
        // near the top of the range would wrap the sum round to a small number.
        if (!ok_ || n > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string t = bytes_.substr(at_, n);
        at_ += n;
        return t;
    }
    std::vector<std::string> Texts() {
        uint64_t n = Number();
        std::vector<std::string> list;
        // Stops at the first text that fails, so a garbage count does not keep the loop going.
        for (uint64_t i = 0; ok_ && i < n; ++i) list.push_back(Text());
        return list;
    }
    // Every byte read, none missing.
    bool whole() const { return ok_ && at_ == bytes_.size(); }

  private:
    // A reference, not a copy: the bytes must outlive the reader.
    const std::string& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Must write the fields in the very order DecodeRun reads them, so a new field goes into both at
// the same place. jitterRuns and jitterKept are left out, because RunLevelReport counts them after
// the runs are back.
std::string EncodeRun(const LevelResult& r, double gameSeconds) {
    ResultWriter w;
    w.Real(gameSeconds);
    w.Text(r.scene);
    w.Number(uint64_t(r.mode));
    w.Number(uint64_t(int64_t(r.level)));
    w.Number(uint64_t(int64_t(r.variant)));
    w.Texts(r.candidates);
    w.Text(r.picked);
    w.Text(r.death);
    w.Real(r.deathSeconds);
    w.Number(r.verdictShown);
    w.Number(r.verdict);
    w.Number(r.hash);
    w.Number(r.replayHash);
    w.Texts(r.errors);
    w.Number(r.viewChecked);
    w.Texts(r.view);
    // Going through int64_t keeps the sign, so a count of -1 comes back as -1. FormatLevelResult
    // leaves out a count below zero.
    w.Number(uint64_t(int64_t(r.bodiesMoving)));
    return std::move(w).bytes();
}

// False when bytes are missing or left over. By then r may be partly filled, which is why the
// caller resets it before reporting the failure.
bool DecodeRun(const std::string& bytes, LevelResult& r, double& gameSeconds) {
    ResultReader in(bytes);
    gameSeconds = in.Real();
    r.scene = in.Text();
    r.mode = ModChose(in.Number());
    r.level = int(int64_t(in.Number()));
    r.variant = int(int64_t(in.Number()));
    r.candidates = in.Texts();
    r.picked = in.Text();
    r.death = in.Text();
    r.deathSeconds = in.Real();
    r.verdictShown = in.Number() != 0;
    r.verdict = in.Number() != 0;
    r.hash = in.Number();
    r.replayHash = in.Number();
    r.errors = in.Texts();
    r.viewChecked = in.Number() != 0;
    r.view = in.Texts();
    r.bodiesMoving = int(int64_t(in.Number()));
    return in.whole();
}

}  // namespace

bool LevelReport::ok() const {
    // A report with no levels and no errors would pass, so RunLevelReport adds an error when a
    // level or a mode asked for by name has nothing to play.
    if (!errors.empty()) return false;
    return std::all_of(levels.begin(), levels.end(), [](const LevelResult& r) { return r.ok(); });
}

std::string LevelSceneName(ModChose mode, int level) {
    return PelmoraData::PrefixOf(mode) + std::to_string(level);
}

const char* ModeName(ModChose mode) {
    switch (mode) {
        case ModChose::story:
            return "story";
        case ModChose::troll:
            return "troll";
        case ModChose::domino:
            return "domino";
    }
    return "?";
}

std::optional<ModChose> ParseModeName(const std::string& name) {
    // Compares with the names ModeName gives, so the two cannot drift apart. The match is exact,
    // including case.
    for (ModChose m : {ModChose::story, ModChose::troll, ModChose::domino})
        if (name == ModeName(m)) return m;
    return std::nullopt;
}

std::vector<int> ReportVariants(ModChose mode, int level) {
    return LevelScripts().ReportVariants(mode, level);
}

std::vector<int> ExistingLevels(const std::string& contentDir, ModChose mode) {
    return LevelsIn(Content(contentDir.empty() ? Content::DefaultDir() : contentDir), mode);
}

uint64_t SceneStateHash(const Engine& engine) {
    // The usual FNV-1a starting value. The roots are mixed in the order the engine lists them, so
    // that order is part of the hash.
    uint64_t h = 14695981039346656037ull;
    for (GameObject* root : engine.roots()) HashObject(h, *root);
    return h;
}

uint64_t StageStateHash(const Engine& engine) {
    uint64_t h = 14695981039346656037ull;
    for (GameObject* root : engine.roots())
        if (!root->GetComponent<Canvas>()) HashObject(h, *root);
    return h;
}

std::string HashText(uint64_t h) {
    // Sixteen hex digits and the closing zero. Padding with zeros keeps each hash the same width.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

// Moves each dynamic 2D body a little in x and y and changes its mass. One seed gives one sequence
// of draws, handed out in the order the bodies are found, so a jittered run can be repeated.
// Bodies of characters are included, unlike in ChainBodies.
void JitterBodies(Engine& engine, uint64_t seed) {
    Random random(seed);
    for (Rigidbody2D* body : engine.FindObjectsOfType<Rigidbody2D>()) {
        if (body->bodyType() != RigidbodyType2D::Dynamic) continue;
        Transform& t = body->transform();
        Vec3 p = t.position();
        p.x += random.Range(-kJitterMetres, kJitterMetres);
        p.y += random.Range(-kJitterMetres, kJitterMetres);
        t.SetPosition(p);
        // The position shifts by an absolute distance but the mass by a share of itself: a draw of
        // 0.01 would turn a mass of 2 into 2.02.
        body->SetMass(body->mass() * (1 + random.Range(-kJitterMass, kJitterMass)));
    }
}

// A fresh engine with the boot flow's catalogue, the mode set and `r.scene` loaded; nullptr
// (the reason in `r.errors`) when any of it fails.
std::unique_ptr<Engine> StartRun(const LevelReportOptions& options, ModChose mode, TempFolder& data,
                                 LevelResult& r) {
    // A copy, so the data folder chosen for this run does not leak into the options of the next. A
    // folder named in the options is used as it stands and is not marked as throwaway here.
    AppOptions app = options.app;
    if (app.dataDir.empty()) {
        // Never fall back to the player's own data folder.
        if (data.path.empty()) {
            r.errors.push_back("report: " + r.scene + ": no temporary data folder could be made");
            return nullptr;
        }
        app.dataDir = data.path;
        app.throwawayData = true;
    }
    std::string error;
    std::unique_ptr<Engine> engine = CreateEngine(app, &error);
    if (!engine) {
        r.errors.push_back("report: " + error);
        return nullptr;
    }
    engine->log().SetEcho(false);
    engine->log().SetTimeStamps(true);

    // The boot flow's catalogue, kept across the scene load, and the mode it hands out.
    if (GameObject* catalogue = engine->Template("catalogue", &error))
        engine->Instantiate(*catalogue);
    else
        r.errors.push_back("report: " + r.scene + ": " + error);
    // These values belong to the process and not to the engine, so what an earlier run left behind
    // would carry over into this one. They are set before the scene loads.
    PelmoraData::mod = mode;
    PelmoraData::isSelect = false;
    LevelScripts().ResetAppState();  // each run is a fresh start of the app

    if (!engine->LoadSceneNow(r.scene, &error)) {
        r.errors.push_back("report: " + r.scene + ": " + error);
        return nullptr;
    }
    return engine;
}

// What every run reports at its end: the view check, the game time, the final state's hash,
// a save that never reached the disk, error lines and values gone non-finite.
void FinishRun(const LevelReportOptions& options, Engine& engine, const ViewCheck& view,
               LevelResult& r, double* gameSeconds) {
    // The order matters from here on. Game time and the scene hash are taken first, because
    // watching again changes the engine's state. The log's error lines are read near the end, so
    // what the replay and the save added to them is reported too.
    r.viewChecked = options.viewCheck;
    r.view = view.failures();
    if (gameSeconds) *gameSeconds += engine.time().time;
    r.hash = SceneStateHash(engine);
    // Watching again ends at the verdict's frame without the result panel, so it is the stage
    // (every object outside the screen canvases) that must match.
    if (options.replay && r.verdictShown && r.scene != kTutorialScene) {
        // Taken before Start, while the stage still stands as the run left it.
        const uint64_t stage = StageStateHash(engine);
        ReplayDirector& replay = ReplayDirector::Of(engine);
        std::string why;
        if (!replay.Start(&why)) {
            r.errors.push_back("report: " + r.scene + ": watch again: " + why);
        } else {
            replay.SkipToVerdict();
            // Read while the replay stands at the verdict, before Stop ends it.
            r.replayHash = StageStateHash(engine);
            replay.Stop();
            if (r.replayHash != stage)
                r.errors.push_back("report: " + r.scene +
                                   ": watching again ended in another state than the run (" +
                                   HashText(r.replayHash) + " for " + HashText(stage) + ")");
        }
    }
    // The level's progress must reach the disk: a save that failed and never recovered fails
    // the report even if nothing else went wrong.
    if (std::string saveError; !engine.prefs().Flush(&saveError))
        r.errors.push_back("report: " + r.scene + ": progress could not be saved: " + saveError);
    for (const LogLine& line : engine.log().Errors()) r.errors.push_back(line.text);
    for (GameObject* root : engine.roots()) FindNonFinite(*root, r.errors);
}

// Plays one run from load to verdict: wait for the choice to open, pick, press Play, then step
// until the verdict or the time limit. When a stage fails the reason goes into r.errors and the
// run still goes through FinishRun; only a failed start returns early. An empty pick means the
// first marker, variant 0 keeps the scene's own variant, and jitterSeed 0 means no jitter.
LevelResult PlayLevel(const LevelReportOptions& options, ModChose mode, int level, int variant,
                      const std::string& pick, double* gameSeconds, uint64_t jitterSeed) {
    LevelResult r;
    r.scene = LevelSceneName(mode, level);
    r.mode = mode;
    r.level = level;

    // Declared before the engine so that it is destroyed after it: the folder must not go while
    // the engine still has its store open there.
    TempFolder data;
    std::unique_ptr<Engine> engine = StartRun(options, mode, data, r);
    if (!engine) return r;
    // Has to come before the first frame, so the physics starts from the shifted bodies.
    if (jitterSeed != 0) JitterBodies(*engine, jitterSeed);
    auto failed = [&](const std::string& what) {
        r.errors.push_back("report: " + r.scene + ": " + what);
    };
    if (Managerlv* manager = Managerlv::instance.get()) {
        if (variant != 0) manager->scriptsts = variant;
        // Read back from the manager, so the report names the variant in use even when none was
        // asked for.
        r.variant = manager->scriptsts;
    } else {
        failed("no Managerlv");
    }

    Clock clock{*engine};
    ViewCheck view(*engine, r.scene, options.pictures);
    int frame = 0;
    auto step = [&] {
        clock.Frame();
        ++frame;
        if (options.viewCheck) view.Floors(frame);
    };
    // The limit counts game time from this point, not wall time, so a slow machine does not make a
    // level fail.
    const double loaded = engine->time().time;
    while (!ChoiceOpen() && engine->time().time - loaded < options.maxOpeningSeconds) {
        step();
        // A death ends the wait at once, since the choice would come too late; it is reported
        // below.
        if (Uimanager::instance && Uimanager::instance->dieObject) break;
        if (options.viewCheck && !ChoiceOpen()) view.Opening(frame);
    }

    Uimanager* ui = Uimanager::instance.get();
    // Filled in before the result of the wait is judged, so a failed opening still lists its
    // candidates.
    for (ChooseEnamy* m : Markers())
        r.candidates.push_back(m->taget ? m->taget->gameObject().name() : std::string());
    if (ui && ui->dieObject) {
        failed("'" + ui->dieObject->name() + "' died before the choice opened");
    } else if (!ChoiceOpen()) {
        failed("the choice did not open within " + std::to_string(int(options.maxOpeningSeconds)) +
               " s" + (Markers().empty() ? " (no choice marker registered)" : ""));
    } else {
        if (options.viewCheck) view.ChoiceOpen(frame);
        ChooseEnamy* chosen = pick.empty() ? Markers().front() : nullptr;
        for (ChooseEnamy* m : Markers())
            if (!chosen && m->taget && m->taget->gameObject().name() == pick) chosen = m;
        if (!chosen) {
            // Records the error but plays on with the first marker, so the report still shows how
            // the level runs.
            failed("no candidate named '" + pick + "'");
            chosen = Markers().front();
        }
        // The pick goes in before OnClickStart. A tap that picks nobody is recorded, and Play is
        // started all the same.
        chosen->OnMouseChoose();
        if (!ui->chosedObject) failed("tapping the marker picked nobody");
        r.picked = ui->chosedObject ? ui->chosedObject->name() : std::string();
        ui->OnClickStart();

        const double play = engine->time().time;
        // Made after Play is pressed and before the first step, so the poses it holds are those at
        // the start. Other modes leave bodiesMoving at its default.
        std::optional<MotionCount> motion;
        if (mode == ModChose::domino) motion.emplace(*engine);
        while (engine->time().time - play < options.maxSeconds) {
            step();
            // r.death is filled in further down, so the frame of the first death is still measured
            // and later ones are not. The count covers the chain up to that death.
            if (motion && r.death.empty()) motion->Frame();
            // Fetched again after each step because the UI object may go away while the level
            // plays.
            ui = Uimanager::instance.get();
            if (!ui) {
                failed("the level UI went away");
                break;
            }
            // Only the first death is kept; a later one changes neither the name nor the time.
            if (r.death.empty() && ui->dieObject) {
                r.death = ui->dieObject->name();
                r.deathSeconds = engine->time().time - play;
                if (options.viewCheck) view.FirstDeath(frame, *ui->dieObject);
            }
            if (ui->verdictShown()) {
                r.verdictShown = true;
                r.verdict = ui->lastVerdict();
                break;
            }
        }
        if (motion) r.bodiesMoving = motion->moved();
        if (!r.verdictShown)
            failed(std::string("no verdict within ") + std::to_string(int(options.maxSeconds)) +
                   " s of Play" + (r.death.empty() ? " (no candidate died)" : ""));
    }

    FinishRun(options, *engine, view, r, gameSeconds);
    return r;
}

// Plays the tutorial scene by its own screen objects: waits for the hand, taps the first marker,
// taps Play and steps until the closing panel shows. It shares StartRun and FinishRun with
// PlayLevel, but FinishRun skips the watch-again check for this scene.
LevelResult PlayTutorial(const LevelReportOptions& options, double* gameSeconds) {
    LevelResult r;
    r.scene = kTutorialScene;
    TempFolder data;
    std::unique_ptr<Engine> engine = StartRun(options, ModChose::story, data, r);
    if (!engine) return r;
    auto failed = [&](const std::string& what) {
        r.errors.push_back("report: " + r.scene + ": " + what);
    };
    auto shown = [&](const char* path) {
        // A path that finds nothing counts as not shown, so the waits below simply go on until
        // their time limit.
        GameObject* o = engine->Find(path);
        return o && o->activeInHierarchy();
    };

    Clock clock{*engine};
    ViewCheck view(*engine, r.scene, options.pictures);
    int frame = 0;
    auto step = [&] {
        clock.Frame();
        ++frame;
        if (options.viewCheck) view.Floors(frame);
    };
    // The opening runs until the hand points at a character: the tutorial's choice.
    const double loaded = engine->time().time;
    while (!shown("HowToPlay/HandCharacter") &&
           engine->time().time - loaded < options.maxOpeningSeconds) {
        step();
        if (options.viewCheck) view.Opening(frame);
    }
    for (ChooseEnamy* m : Markers())
        r.candidates.push_back(m->taget ? m->taget->gameObject().name() : std::string());
    Uimanager* ui = Uimanager::instance.get();
    std::string error;
    if (!shown("HowToPlay/HandCharacter")) {
        failed("the hand never pointed at a character");
    } else if (Markers().empty() || !ui) {
        failed("no choice marker registered");
    } else {
        if (options.viewCheck) view.ChoiceOpen(frame);
        ChooseEnamy* chosen = Markers().front();
        if (!TapObject(*engine, chosen->gameObject().path(), &error)) failed(error);
        // The tutorial takes any tap as the pick and records none: the pick is the tapped one.
        r.picked = chosen->taget ? chosen->taget->gameObject().name() : std::string();
        // The Play button shows half a second after the pick.
        const double tapped = engine->time().time;
        while (!shown("HowToPlay/PlayPanel/Play") && engine->time().time - tapped < 5) step();
        // If the button has not shown after five game seconds the tap is tried anyway, and a
        // failed tap is added to the errors.
        if (!TapObject(*engine, "HowToPlay/PlayPanel/Play", &error)) failed(error);

        // The story plays until the closing panel: the tutorial's verdict.
        const double play = engine->time().time;
        while (engine->time().time - play < options.maxSeconds && !shown("HowToPlay/EndPanel")) {
            step();
            ui = Uimanager::instance.get();
            if (ui && r.death.empty() && ui->dieObject) {
                r.death = ui->dieObject->name();
                r.deathSeconds = engine->time().time - play;
                if (options.viewCheck) view.FirstDeath(frame, *ui->dieObject);
            }
        }
        r.verdictShown = shown("HowToPlay/EndPanel");
        // Worked out here instead of being read from the UI: the player wins when the closing
        // panel showed and the tapped character was the first to die.
        r.verdict = r.verdictShown && r.picked == r.death;
        if (!r.verdictShown)
            failed(std::string("no closing panel within ") +
                   std::to_string(int(options.maxSeconds)) + " s of Play" +
                   (r.death.empty() ? " (no candidate died)" : ""));
    }
    FinishRun(options, *engine, view, r, gameSeconds);
    return r;
}

// Queues the runs level by level, waits for the pool, then turns each slot into report lines. With
// the pick "all" it first plays the default pick to learn the candidates, then one run for each of
// the others, and compares the winners with the first death. Otherwise there is one run per
// variant, with jittered repeats for domino levels.
LevelReport RunLevelReport(const LevelReportOptions& given) {
    const auto started = std::chrono::steady_clock::now();
    LevelReport report;
    Content content(given.app.contentDir.empty() ? Content::DefaultDir() : given.app.contentDir);
    // Every run's engine shares this parse of the content.
    LevelReportOptions options = given;
    // A pointer to the local content, so that object has to live until the pool has finished.
    if (!options.app.content) options.app.content = &content;
    if (!options.pictures && options.viewCheck) options.pictures = ViewCheckPictures(content);
    struct Timer {
        LevelReport& report;
        std::chrono::steady_clock::time_point started;
        ~Timer() {
            report.wallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
    } timer{report, started};
    std::vector<ModChose> modes;
    if (options.mode)
        modes.push_back(*options.mode);
    else
        modes = {ModChose::story, ModChose::troll, ModChose::domino};

    // One level asked by number must exist in at least one of the selected modes.
    if (options.level > 0 && std::none_of(modes.begin(), modes.end(), [&](ModChose m) {
            // One mode that has the level is enough; modes without it are passed over further
            // down.
            return SceneExists(content, LevelSceneName(m, options.level));
        })) {
        std::string names;
        for (ModChose m : modes)
            names += (names.empty() ? "" : " or ") + LevelSceneName(m, options.level);
        report.errors.push_back("report: no scene " + names + " in " + content.dir());
        return report;
    }
    // Runs go to a pool of processes; each level's runs are kept in its slot so the report
    // lists them in the same order whatever order they end in.
    ProcessPool pool(options.jobs);
    // Submits one run. The job plays it in a pool process and returns bytes, since what it writes
    // to memory there does not reach this process; done then fills into here. The element behind
    // into must therefore stay where it is until done has run.
    auto play = [&](ModChose mode, int level, int variant, const std::string& pick,
                    uint64_t jitterSeed, LevelResult& into, std::function<void()> then = {}) {
        auto job = [&options, mode, level, variant, pick, jitterSeed] {
            double seconds = 0;
            LevelResult r = PlayLevel(options, mode, level, variant, pick, &seconds, jitterSeed);
            return EncodeRun(r, seconds);
        };
        auto done = [&report, &into, mode, level, variant, pick, then](
                        std::optional<std::string> out, const std::string& why) {
            double seconds = 0;
            if (out && DecodeRun(*out, into, seconds)) {
                report.gameSeconds += seconds;
                // Called only after a good decode, because it reads the candidates from the
                // result. When the first run of an every-pick slot fails, the other picks are not
                // queued.
                if (then) then();
                return;
            }
            // Clears what a broken decode may have left, then puts back the scene, variant and
            // pick so the failed run can still be told apart in the report.
            into = LevelResult{};
            into.scene = LevelSceneName(mode, level);
            into.mode = mode;
            into.level = level;
            into.variant = variant;
            into.picked = pick;
            into.errors.push_back("report: " + into.scene + ": the run " +
                                  (out ? std::string("reported garbage") : "stopped: " + why));
        };
        pool.Submit(job, done);
    };
    struct Slot {
        bool everyPick = false;
        std::vector<LevelResult> runs;  // every pick: one per candidate; else the run, jittered
    };
    // Slots never move once made: the runs write into them as they end.
    std::vector<std::unique_ptr<Slot>> slots;
    for (ModChose mode : modes) {
        std::vector<int> levels;
        if (options.level > 0) {
            if (SceneExists(content, LevelSceneName(mode, options.level)))
                levels.push_back(options.level);
        } else {
            levels = LevelsIn(content, mode);
            // A mode asked for by name with nothing to play is a failed report, not an
            // empty success.
            if (levels.empty() && options.mode)
                report.errors.push_back(std::string("report: no ") + ModeName(mode) +
                                        " level scenes (" + LevelSceneName(mode, 1) + " ...) in " +
                                        content.dir());
        }
        for (int level : levels) {
            // A variant asked for by number replaces the list of the level table.
            std::vector<int> variants = options.variant != 0 ? std::vector<int>{options.variant}
                                                             : ReportVariants(mode, level);
            for (int v : variants) {
                Slot& slot = *slots.emplace_back(std::make_unique<Slot>());
                if (options.pick != "all") {
                    // Fair physics: a level whose first death hangs on a millimetre or a
                    // gram is a coin toss, not a puzzle.
                    int jitters = mode == ModChose::domino ? options.jitter : 0;
                    // Sized in full before the first run is submitted: the runs keep references to
                    // these elements, and growing the vector later could move them.
                    slot.runs.resize(size_t(1 + jitters));
                    play(mode, level, v, options.pick, 0, slot.runs[0]);
                    for (int i = 1; i <= jitters; ++i) {
                        // Gives each repeat a fixed seed of its own. With app seed 1, level 2 and
                        // repeat 3 it is 1000003 + 2018 + 3 = 1002024. Levels lie 1009 apart, so
                        // up to 1009 repeats share no seed with the next level.
                        uint64_t seed =
                            options.app.seed * 1000003ull + uint64_t(level) * 1009ull + uint64_t(i);
                        play(mode, level, v, options.pick, seed, slot.runs[size_t(i)]);
                    }
                    continue;
                }
                // One run per candidate: the choreography never depends on the pick, so the
                // winners must be exactly the candidate who died first (nobody when nobody
                // died). The first run names the candidates.
                slot.everyPick = true;
                slot.runs.resize(1);
                auto others = [&play, &slot, mode, level, v] {
                    // Copied, because the resize on the next line may move runs[0] and its list.
                    // The resize comes before the other runs are queued, so their references hold.
                    const std::vector<std::string> candidates = slot.runs[0].candidates;
                    if (candidates.size() > 1) slot.runs.resize(candidates.size());
                    // Starts at 1: the first run had an empty pick and so played candidate 0.
                    for (size_t i = 1; i < candidates.size(); ++i)
                        play(mode, level, v, candidates[i], 0, slot.runs[i]);
                };
                play(mode, level, v, {}, 0, slot.runs[0], others);
            }
        }
    }
    // The slots are read only after this, since until then runs may still write into them and
    // queue more.
    pool.Finish();
    for (const auto& slot : slots) {
        // The plain run becomes the report line, and a jittered run counts as kept only when
        // somebody died and it was the same character. Four matches in five repeats print as
        // "jitter 4/5".
        if (!slot->everyPick) {
            LevelResult r = std::move(slot->runs[0]);
            for (size_t i = 1; i < slot->runs.size(); ++i) {
                ++r.jitterRuns;
                if (!slot->runs[i].death.empty() && slot->runs[i].death == r.death) ++r.jitterKept;
            }
            report.levels.push_back(std::move(r));
            continue;
        }
        const LevelResult& first = slot->runs[0];
        std::vector<std::string> winners;
        for (const LevelResult& r : slot->runs)
            if (r.verdictShown && r.verdict) winners.push_back(r.picked);
        std::vector<std::string> expected;
        if (!first.death.empty()) expected.push_back(first.death);
        // Compares whole lists, so the number of winners counts too. If B dies first, only [B]
        // passes; an empty list or [A, B] is an error. If nobody dies, no pick may win.
        if (winners != expected) {
            std::string names;
            for (const std::string& w : winners) names += (names.empty() ? "" : ", ") + w;
            report.errors.push_back("report: " + first.scene + " variant " +
                                    std::to_string(first.variant) + ": winning picks [" + names +
                                    "] are not exactly the first death " +
                                    (first.death.empty() ? "-" : first.death));
        }
        for (LevelResult& r : slot->runs) report.levels.push_back(std::move(r));
    }
    return report;
}

// Gives one JSON object on a single line, or a text line followed by an indented line for each
// error and view failure.
std::string FormatLevelResult(const LevelResult& r, bool json) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, r.hash);
    if (json) {
        nlohmann::ordered_json j;
        j["scene"] = r.scene;
        j["mode"] = ModeName(r.mode);
        j["level"] = r.level;
        j["variant"] = r.variant;
        j["candidates"] = r.candidates;
        // A default-made JSON value is null, so a missing pick or death reads as null and not as
        // an empty name.
        j["picked"] =
            r.picked.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(r.picked);
        j["death"] = r.death.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(r.death);
        j["deathSeconds"] =
            r.deathSeconds < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(r.deathSeconds);
        j["verdictShown"] = r.verdictShown;
        j["verdict"] = r.verdict;
        // Written as text because many JSON readers hold numbers as doubles, which are exact only
        // up to 2^53.
        j["hash"] = hash;
        j["errors"] = r.errors;
        // Null means the view was not checked, an empty list that the check found nothing. The
        // text form shows the same difference as "view -" and "view 0".
        j["view"] = r.viewChecked ? nlohmann::ordered_json(r.view) : nlohmann::ordered_json();
        if (r.bodiesMoving >= 0) j["bodiesMoving"] = r.bodiesMoving;
        if (r.jitterRuns > 0) j["jitter"] = {{"runs", r.jitterRuns}, {"kept", r.jitterKept}};
        return j.dump();
    }
    std::string line = r.scene + " " + ModeName(r.mode) + " level " + std::to_string(r.level) +
                       " variant " + std::to_string(r.variant) + " candidates [";
    for (size_t i = 0; i < r.candidates.size(); ++i) line += (i ? ", " : "") + r.candidates[i];
    line += "] picked " + (r.picked.empty() ? std::string("-") : r.picked);
    if (r.death.empty()) {
        line += " death -";
    } else {
        char secs[32];
        std::snprintf(secs, sizeof secs, "%.2f", r.deathSeconds);
        line += " death " + r.death + " after " + secs + " s";
    }
    if (r.bodiesMoving >= 0) line += " bodies " + std::to_string(r.bodiesMoving);
    if (r.jitterRuns > 0)
        line += " jitter " + std::to_string(r.jitterKept) + "/" + std::to_string(r.jitterRuns);
    line += std::string(" verdict ") + (r.verdictShown ? (r.verdict ? "win" : "fail") : "none");
    line += std::string(" hash ") + hash;
    line += " errors " + std::to_string(r.errors.size());
    line += r.viewChecked ? " view " + std::to_string(r.view.size()) : std::string(" view -");
    for (const std::string& e : r.errors) line += "\n  error: " + e;
    for (const std::string& v : r.view) line += "\n  view: " + v;
    return line;
}

// Reads the flags, plays, and prints. Returns 0 when the report is ok, 1 when it is not, and 2 for
// an unknown option or a bad value, in which case nothing is played.
int LevelsCommand(const std::map<std::string, std::string>& flags,
                  const std::vector<std::string>& settings, bool json, std::ostream& out,
                  std::ostream& err) {
    LevelReportOptions o;
    o.app.settings = settings;
    o.jobs = ProcessPool::AvailableProcessors();
    bool tutorial = false;
    for (const auto& [name, value] : flags) {
        bool ok = true;
        if (name == "mode") {
            o.mode = ParseModeName(value);
            ok = o.mode.has_value();
        } else if (name == "level") {
            o.level = ParseInt(value, &ok);
            // Zero is refused because it stands for no particular level in the options; the
            // variant below follows the same rule.
            ok = ok && o.level > 0;
        } else if (name == "variant") {
            o.variant = ParseInt(value, &ok);
            ok = ok && o.variant > 0;
        } else if (name == "seed") {
            char* end = nullptr;
            o.app.seed = std::strtoull(value.c_str(), &end, 10);
            ok = !value.empty() && *end == '\0';
        } else if (name == "seconds") {
            char* end = nullptr;
            o.maxSeconds = std::strtod(value.c_str(), &end);
            ok = !value.empty() && *end == '\0' && o.maxSeconds > 0;
        } else if (name == "jitter") {
            o.jitter = ParseInt(value, &ok);
            ok = ok && o.jitter >= 0;
        } else if (name == "jobs") {
            o.jobs = ParseInt(value, &ok);
            ok = ok && o.jobs > 0;
        } else if (name == "content") {
            o.app.contentDir = value;
        } else if (name == "no-view-check") {
            o.viewCheck = false;
        } else if (name == "replay") {
            o.replay = true;
        } else if (name == "tutorial") {
            tutorial = true;
        } else if (name == "pick") {
            o.pick = value;
            // An empty pick already means the first marker, so giving the flag without a name is
            // refused.
            ok = !value.empty();
        } else if (name == "screen") {
            char tail = 0;
            // The extra %c catches text after the size: "1080x1920" fills two fields and passes,
            // "1080x1920p" fills three and "1080" one, and both are refused.
            ok = std::sscanf(value.c_str(), "%dx%d%c", &o.app.screenWidth, &o.app.screenHeight,
                             &tail) == 2 &&
                 o.app.screenWidth > 0 && o.app.screenHeight > 0;
        } else {
            err << "pelmora-sim levels: unknown option --" << name << "\n";
            return 2;
        }
        if (!ok) {
            err << "pelmora-sim levels: bad value '" << value << "' for --" << name << "\n";
            return 2;
        }
    }
    LevelReport report;
    if (tutorial) {
        const auto started = std::chrono::steady_clock::now();
        // Played directly in this process, so the flags for mode, level, variant, pick, jitter and
        // jobs have no effect on it.
        report.levels.push_back(PlayTutorial(o, &report.gameSeconds));
        report.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    } else {
        report = RunLevelReport(o);
    }
    for (const LevelResult& r : report.levels) out << FormatLevelResult(r, json) << "\n";
    for (const std::string& e : report.errors) {
        if (json)
            out << nlohmann::json{{"error", e}}.dump() << "\n";
        else
            out << e << "\n";
    }
    // Flushed before the speed line is written to err, so the report comes first when both streams
    // go to one terminal.
    out.flush();
    // The speed figure goes beside the report, so the report lines stay as tools read them.
    if (report.wallSeconds > 0)
        err << "speed: " << report.gameSeconds << " game s in " << report.wallSeconds << " wall s, "
            << report.gameSeconds / report.wallSeconds << " times faster than real time\n";
    return report.ok() ? 0 : 1;
}

}  // namespace pelmora
