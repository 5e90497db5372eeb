// The level report over every story level scene in the content: each opens its choice,
// plays, registers a candidate's death and shows the verdict, and two runs with one seed end
// in the same state bit for bit; likewise every variant of every troll level. Plus what the report
// cannot see: the order of level 1's two per-frame rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "apps/common/app.h"
#include "apps/common/level_report.h"
#include "levels/story/Story1.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "state/PelmoraData.h"

namespace pelmora {
namespace {

std::string ContentDir() {
    return std::string(PELMORA_SOURCE_DIR) + "/content";
}

LevelReportOptions Options(uint64_t seed = 1) {
    LevelReportOptions o;
    o.app.contentDir = ContentDir();
    o.app.seed = seed;
    return o;
}

// The second run of a level is also watched again: the replay must end at the verdict with the
// stage as the run left it (a mismatch is one of the run's errors).
LevelReportOptions WatchedAgain() {
    LevelReportOptions o = Options();
    o.replay = true;
    return o;
}

::testing::AssertionResult WatchedAgainAlike(const LevelResult& r) {
    for (const std::string& e : r.errors)
        if (e.find("watch") != std::string::npos) return ::testing::AssertionFailure() << e;
    if (r.replayHash == 0) return ::testing::AssertionFailure() << r.scene << " was not replayed";
    return ::testing::AssertionSuccess();
}

// ---- the report over every story level ------------------------------------------------

class StoryLevelReport : public ::testing::TestWithParam<int> {
  protected:
    /// The level played once with seed 1; kept for the determinism check of the same level.
    static const LevelResult& FirstRun(int level) {
        static std::map<int, LevelResult> runs;
        auto it = runs.find(level);
        if (it == runs.end())
            it = runs.emplace(level, PlayLevel(Options(), ModChose::story, level, 0)).first;
        return it->second;
    }
};

TEST_P(StoryLevelReport, OpensChoicePlaysAndShowsVerdict) {
    const int level = GetParam();
    const LevelResult& r = FirstRun(level);
    SCOPED_TRACE(FormatLevelResult(r, false));
    EXPECT_EQ(r.scene, "StoryLv" + std::to_string(level));
    EXPECT_TRUE(r.errors.empty());
    ASSERT_FALSE(r.candidates.empty()) << "no choice marker registered";
    EXPECT_EQ(r.picked, r.candidates.front());
    ASSERT_FALSE(r.death.empty()) << "no candidate died";
    EXPECT_NE(std::find(r.candidates.begin(), r.candidates.end(), r.death), r.candidates.end())
        << r.death << " is not a candidate";
    EXPECT_GT(r.deathSeconds, 0) << "the first death must come after Play";
    ASSERT_TRUE(r.verdictShown);
    EXPECT_EQ(r.verdict, r.picked == r.death);
    EXPECT_TRUE(r.viewChecked);
    EXPECT_TRUE(r.view.empty());
}

TEST_P(StoryLevelReport, SameSeedSameFinalState) {
    const int level = GetParam();
    const LevelResult& first = FirstRun(level);
    LevelResult again = PlayLevel(WatchedAgain(), ModChose::story, level, 0);
    EXPECT_EQ(again.hash, first.hash) << "same seed, different final state";
    EXPECT_TRUE(WatchedAgainAlike(again));
    EXPECT_EQ(again.death, first.death);
    EXPECT_EQ(again.deathSeconds, first.deathSeconds);
}

std::vector<int> StoryLevels() {
    std::vector<int> levels = ExistingLevels(ContentDir(), ModChose::story);
    return levels.empty() ? std::vector<int>{1} : levels;
}

INSTANTIATE_TEST_SUITE_P(Content, StoryLevelReport, ::testing::ValuesIn(StoryLevels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "StoryLv" + std::to_string(info.param);
                         });

// ---- the report over every domino level -----------------------------------------------

// No choreography: the chain of bodies decides, so it must be a real chain (at least
// kChainBodies set moving before the first death) and a fair one (a millimetre or a gram
// more or less keeps the same first death).
constexpr int kChainBodies = 8;
constexpr int kJitterRuns = 3;

class DominoLevelReport : public ::testing::TestWithParam<int> {};

TEST_P(DominoLevelReport, ChainDecidesTheFirstDeathFairlyAndRepeatably) {
    const int level = GetParam();
    LevelResult r = PlayLevel(Options(), ModChose::domino, level, 0);
    SCOPED_TRACE(FormatLevelResult(r, false));
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(r.view.empty());
    ASSERT_GE(r.candidates.size(), 2u);
    EXPECT_LE(r.candidates.size(), 4u);
    ASSERT_FALSE(r.death.empty()) << "no candidate died";
    EXPECT_NE(std::find(r.candidates.begin(), r.candidates.end(), r.death), r.candidates.end());
    ASSERT_TRUE(r.verdictShown);
    EXPECT_EQ(r.verdict, r.picked == r.death);
    EXPECT_GE(r.bodiesMoving, kChainBodies);

    LevelResult again = PlayLevel(WatchedAgain(), ModChose::domino, level, 0);
    EXPECT_EQ(again.hash, r.hash) << "same seed, different final state";
    EXPECT_TRUE(WatchedAgainAlike(again));

    LevelReportOptions o = Options();
    o.mode = ModChose::domino;
    o.level = level;
    o.jitter = kJitterRuns;
    LevelReport jittered = RunLevelReport(o);
    ASSERT_EQ(jittered.levels.size(), 1u);
    EXPECT_EQ(jittered.levels[0].jitterRuns, kJitterRuns);
    EXPECT_EQ(jittered.levels[0].jitterKept, kJitterRuns) << "the first death hangs on a hair";
}

std::vector<int> DominoLevels() {
    std::vector<int> levels = ExistingLevels(ContentDir(), ModChose::domino);
    return levels.empty() ? std::vector<int>{1} : levels;
}

INSTANTIATE_TEST_SUITE_P(Content, DominoLevelReport, ::testing::ValuesIn(DominoLevels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

TEST(LevelReport, JitterIsSeededAndSmall) {
    auto positions = [](uint64_t seed) {
        AppOptions app;
        app.contentDir = ContentDir();
        std::string error;
        auto engine = CreateEngine(app, &error);
        EXPECT_TRUE(engine) << error;
        engine->log().SetEcho(false);
        GameObject* o = engine->CreateObject("Box");
        auto* body = o->AddComponent<Rigidbody2D>();
        body->SetMass(2);
        JitterBodies(*engine, seed);
        Vec3 p = o->transform().position();
        return std::vector<float>{p.x, p.y, body->mass()};
    };
    const auto a = positions(7), b = positions(7), c = positions(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_LE(std::fabs(a[0]), kJitterMetres);
    EXPECT_LE(std::fabs(a[1]), kJitterMetres);
    EXPECT_NEAR(a[2], 2, 2 * kJitterMass);
    EXPECT_NE(a[2], 2);
}

// ---- the report over every variant of every troll level -----------------------------

struct TrollRun {
    int level, variant;
};

std::vector<TrollRun> TrollRuns() {
    std::vector<TrollRun> runs;
    for (int level : ExistingLevels(ContentDir(), ModChose::troll))
        for (int v : ReportVariants(ModChose::troll, level)) runs.push_back({level, v});
    return runs.empty() ? std::vector<TrollRun>{{1, 1}} : runs;
}

const LevelResult& TrollFirstRun(TrollRun run) {
    static std::map<std::pair<int, int>, LevelResult> runs;
    auto key = std::make_pair(run.level, run.variant);
    auto it = runs.find(key);
    if (it == runs.end())
        it = runs.emplace(key, PlayLevel(Options(), ModChose::troll, run.level, run.variant)).first;
    return it->second;
}

class TrollLevelReport : public ::testing::TestWithParam<TrollRun> {};

TEST_P(TrollLevelReport, OpensChoicePlaysTheVariantAndShowsVerdict) {
    const LevelResult& r = TrollFirstRun(GetParam());
    SCOPED_TRACE(FormatLevelResult(r, false));
    EXPECT_EQ(r.variant, GetParam().variant);
    EXPECT_TRUE(r.errors.empty());
    ASSERT_GE(r.candidates.size(), 2u) << "a gamble needs two candidates";
    ASSERT_TRUE(r.verdictShown);
    // A variant in which nobody dies still ends, and no pick wins it.
    if (r.death.empty()) {
        EXPECT_FALSE(r.verdict);
    } else {
        EXPECT_NE(std::find(r.candidates.begin(), r.candidates.end(), r.death), r.candidates.end())
            << r.death << " is not a candidate";
        EXPECT_GT(r.deathSeconds, 0);
        EXPECT_EQ(r.verdict, r.picked == r.death);
    }
    EXPECT_TRUE(r.viewChecked);
    EXPECT_TRUE(r.view.empty());
}

TEST_P(TrollLevelReport, SameSeedSameFinalState) {
    const LevelResult& first = TrollFirstRun(GetParam());
    LevelResult again =
        PlayLevel(WatchedAgain(), ModChose::troll, GetParam().level, GetParam().variant);
    EXPECT_EQ(again.hash, first.hash) << "same seed, different final state";
    EXPECT_TRUE(WatchedAgainAlike(again));
    EXPECT_EQ(again.death, first.death);
}

INSTANTIATE_TEST_SUITE_P(Content, TrollLevelReport, ::testing::ValuesIn(TrollRuns()),
                         [](const ::testing::TestParamInfo<TrollRun>& info) {
                             return "TrollLv" + std::to_string(info.param.level) + "Variant" +
                                    std::to_string(info.param.variant);
                         });

// Every pick of every variant: the winners are exactly the first to die (nobody when nobody
// dies), and across its variants each troll level kills at least two different characters.
TEST(LevelReport, EveryTrollPickIsJudgedByTheFirstDeathAndEachLevelIsAGamble) {
    LevelReportOptions o = Options();
    o.mode = ModChose::troll;
    o.pick = "all";
    LevelReport report = RunLevelReport(o);
    for (const std::string& e : report.errors) ADD_FAILURE() << e;
    std::map<int, std::set<std::string>> deaths;
    for (const LevelResult& r : report.levels) {
        EXPECT_TRUE(r.ok()) << FormatLevelResult(r, false);
        if (!r.death.empty()) deaths[r.level].insert(r.death);
    }
    for (int level : ExistingLevels(ContentDir(), ModChose::troll))
        EXPECT_GE(deaths[level].size(), 2u) << "TrollLv" << level << ": the variants are no gamble";

    // Played four at a time, each run in a process of its own, the report says line for line
    // what one process playing them in turn says: no run leans on state an earlier one left.
    o.jobs = 4;
    LevelReport parallel = RunLevelReport(o);
    EXPECT_EQ(parallel.errors, report.errors);
    ASSERT_EQ(parallel.levels.size(), report.levels.size());
    for (size_t i = 0; i < report.levels.size(); ++i)
        EXPECT_EQ(FormatLevelResult(parallel.levels[i], false),
                  FormatLevelResult(report.levels[i], false));
    EXPECT_NEAR(parallel.gameSeconds, report.gameSeconds, 1e-6 * report.gameSeconds);
}

TEST(LevelReport, LevelsOneAndTwoEndAsTheirStoriesTell) {
    struct Case {
        int level;
        const char* death;
        double earliest, latest;  // seconds from Play
    };
    // Level 1: 2 s before the run, the run there and back, 2.2 s of fuse. Level 2: 1 s, the
    // walk to the mark, 2 s of aim, the flight, the 0.2 s fuse.
    std::set<uint64_t> hashes;
    for (Case c : {Case{1, "playerDance", 5, 9}, Case{2, "playerGirl", 5, 8}}) {
        LevelResult r = PlayLevel(Options(), ModChose::story, c.level, 0);
        hashes.insert(r.hash);
        SCOPED_TRACE(FormatLevelResult(r, false));
        EXPECT_EQ(r.death, c.death);
        EXPECT_GE(r.deathSeconds, c.earliest);
        EXPECT_LE(r.deathSeconds, c.latest);
    }
    EXPECT_EQ(hashes.size(), 2u) << "two different stages must not hash alike";
}

// The first-play tutorial is held to the same view check as the levels, on a tall and a
// shorter phone: the hand's pick dies first, in view, and its closing panel follows.
TEST(LevelReport, TutorialPlaysToItsClosingPanelInView) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{720, 1280}}) {
        LevelReportOptions o = Options();
        o.app.screenWidth = w;
        o.app.screenHeight = h;
        LevelResult r = PlayTutorial(o);
        SCOPED_TRACE(FormatLevelResult(r, false));
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.candidates.size(), 2u);
        EXPECT_EQ(r.death, "PlayerRope");
        EXPECT_TRUE(r.verdict);
        EXPECT_TRUE(r.viewChecked);
    }
}

TEST(LevelReport, SelectionOfMissingScenes) {
    LevelReportOptions o = Options();
    o.mode = ModChose::story;
    o.level = 999;
    LevelReport missing = RunLevelReport(o);
    EXPECT_TRUE(missing.levels.empty());
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("StoryLv999"), std::string::npos);
    EXPECT_FALSE(missing.ok());

    // A whole mode without scenes says so and fails: an empty success hides a wrong mode.
    std::string empty =
        (std::filesystem::temp_directory_path() / "pelmora-noscenes-XXXXXX").string();
    ASSERT_NE(::mkdtemp(empty.data()), nullptr);
    std::filesystem::create_directories(empty + "/scenes");
    o.app.contentDir = empty;
    o.level = 0;
    LevelReport none = RunLevelReport(o);
    EXPECT_TRUE(none.levels.empty());
    ASSERT_EQ(none.errors.size(), 1u);
    EXPECT_NE(none.errors[0].find("no " + std::string(ModeName(*o.mode)) + " level scenes"),
              std::string::npos)
        << none.errors[0];
    EXPECT_FALSE(none.ok());
    std::filesystem::remove_all(empty);
}

TEST(LevelReport, CommandLine) {
    struct Case {
        std::map<std::string, std::string> flags;
        int status;
        const char* out;  // expected in the output ("" none)
    };
    const Case cases[] = {
        {{{"mode", "story"}, {"level", "1"}, {"content", ContentDir()}},
         0,
         "StoryLv1 story level 1"},
        {{{"mode", "story"}, {"level", "999"}, {"content", ContentDir()}},
         1,
         "no scene StoryLv999"},
        {{{"mode", "arcade"}}, 2, ""},
        {{{"level", "x"}}, 2, ""},
        {{{"variant", "0"}}, 2, ""},
        {{{"speed", "2"}}, 2, ""},
        {{{"mode", "story"}, {"level", "1"}, {"content", ContentDir()}, {"pick", "playerSlip"}},
         0,
         "picked playerSlip death playerDance"},
        {{{"mode", "story"}, {"level", "1"}, {"content", ContentDir()}, {"pick", "nobody"}},
         1,
         "no candidate named 'nobody'"},
        {{{"mode", "story"}, {"level", "1"}, {"content", ContentDir()}, {"screen", "1080x2400"}},
         0,
         "verdict win"},
        {{{"screen", "wide"}}, 2, ""},
        {{{"tutorial", ""}, {"content", ContentDir()}},
         0,
         "Story_How_Play story level 0 variant 0 candidates [PlayerRope, PlayerGun] picked "
         "PlayerRope death PlayerRope"},
    };
    // These cases are about the simulation; the view check has its own case below.
    for (Case c : cases) {
        c.flags["no-view-check"] = "";
        std::ostringstream out, err;
        EXPECT_EQ(LevelsCommand(c.flags, {}, false, out, err), c.status) << out.str() << err.str();
        EXPECT_NE(out.str().find(c.out), std::string::npos) << out.str();
    }
    // A level whose staging is off fails the command, and the view check names level, frame,
    // time, object and rule: here level 18's footing under the boardwalk's end is raised, so
    // the two suitors sliding off the broken ladder sink into it.
    {
        namespace fs = std::filesystem;
        std::string dir = (fs::temp_directory_path() / "pelmora-staging-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        fs::copy(ContentDir(), dir, fs::copy_options::recursive);
        const std::string scene = dir + "/scenes/StoryLv18.json";
        nlohmann::json level;
        {
            std::ifstream in(scene);
            level = nlohmann::json::parse(in);
        }
        bool raised = false;
        for (auto& object : level["objects"])
            if (object.value("name", "") == "Ledge") {
                object["position"][1] = -4.25;
                raised = true;
            }
        ASSERT_TRUE(raised);
        {
            std::ofstream outFile(scene);
            outFile << level.dump(2);
            ASSERT_TRUE(outFile.flush());
        }
        std::ostringstream out, err;
        EXPECT_EQ(LevelsCommand({{"mode", "story"}, {"level", "18"}, {"content", dir}}, {}, false,
                                out, err),
                  1);
        EXPECT_NE(out.str().find("view: StoryLv18 frame "), std::string::npos) << out.str();
        EXPECT_TRUE(std::regex_search(
            out.str(),
            std::regex(R"(view: StoryLv18 frame \d+ \([0-9.]+ s\): '[^']+': .+ \[[a-z-]+\])")))
            << out.str();
        EXPECT_NE(out.str().find("below the top of 'Ledge' [feet-on-floor]"), std::string::npos)
            << out.str();
        fs::remove_all(dir);
    }
    std::ostringstream out, err;
    ASSERT_EQ(
        LevelsCommand(
            {{"mode", "story"}, {"level", "2"}, {"content", ContentDir()}, {"no-view-check", ""}},
            {}, true, out, err),
        0);
    auto line = nlohmann::json::parse(out.str());
    EXPECT_EQ(line["scene"], "StoryLv2");
    EXPECT_EQ(line["death"], "playerGirl");
    EXPECT_EQ(line["verdictShown"], true);
    EXPECT_EQ(line["hash"].get<std::string>().size(), 16u);
    EXPECT_TRUE(line["view"].is_null()) << "the check was skipped, so it reports nothing";
}

// ---- level 1: the order of the two per-frame rules -------------------------------------

// The runner alone, with a hand point the test moves itself: rule 1 (carry, put down at the
// TNT) is tested before rule 2 (back home within 0.5 of the runner's body).
class Level1Rules : public ::testing::Test {
  protected:
    void Open(float tntX) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-lv1-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        PelmoraData::mod = ModChose::story;
        AppOptions o;
        o.contentDir = ContentDir();
        o.dataDir = root_;
        std::string error;
        engine = CreateEngine(o, &error);
        ASSERT_TRUE(engine) << error;
        engine->log().SetEcho(false);
        nlohmann::json scene = {
            {"name", "Level1Rules"},
            {"objects",
             {{{"template", "character"}, {"name", "Runner"}, {"position", {-3, 0, 0}}},
              {{"name", "tnt"},
               {"active", false},
               {"position", {tntX, -0.23, 0}},
               {"children", {{{"name", "TNT"}}}}},
              {{"name", "tntTake"}, {"active", false}},
              {{"name", "Hand"}, {"position", {-3, 0.3, 0}}},
              {{"name", "paticcal"}},
              {{"name", "Story1"},
               {"components",
                {{{"type", "Story1"},
                  {"playerSlip", "Runner:Playerlv3"},
                  {"tnt", "tnt"},
                  {"tntTake", "tntTake"},
                  {"hand", "Hand"},
                  {"paticcal", "paticcal"}}}}}}}};
        ASSERT_TRUE(engine->LoadSceneFromJson(scene, "level1_rules", &error)) << error;
        engine->Frame(1.0f / 60.0f);  // first frame: the runner is turned to face right
        story = Story1::instance.get();
        ASSERT_TRUE(story);
        hand = &engine->Find("Hand")->transform();
        model = &engine->Find("Runner/Model")->transform();
        ASSERT_GT(Facing(), 0) << "the runner starts facing right";
        story->checkrun = 1;
    }
    void TearDown() override {
        engine.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    void HandAt(float x) {
        hand->SetPosition({x, 0.3f, 0});
        engine->Frame(1.0f / 60.0f);
    }
    float Facing() const { return model->forward().x; }
    static bool Shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }

    std::unique_ptr<Engine> engine;
    Story1* story = nullptr;
    Transform* hand = nullptr;
    Transform* model = nullptr;

  private:
    std::string root_;
};

TEST_F(Level1Rules, RunnerTurnsBackOnlyAfterPuttingTheTntDown) {
    Open(1.3f);
    if (HasFatalFailure()) return;
    // At the start of the run the hand is at the runner's body: the home rule's condition
    // holds, but it is not armed while the TNT is carried.
    story->tntTake->SetActive(true);
    HandAt(-3);
    EXPECT_EQ(story->checkrun, 1);
    EXPECT_GT(Facing(), 0);
    EXPECT_FLOAT_EQ(story->tntTake->transform().position().x, -3);

    HandAt(1.31f);  // the carried TNT reaches the floor mark: put down, turn about
    EXPECT_EQ(story->checkrun, 2);
    EXPECT_TRUE(Shown(story->tnt));
    EXPECT_FALSE(Shown(story->tntTake));
    EXPECT_LT(Facing(), 0);

    HandAt(-1);  // on the way back
    EXPECT_EQ(story->checkrun, 2);
    HandAt(-2.55f);  // within 0.5 of his body: turn again, slip, the fuse starts
    EXPECT_EQ(story->checkrun, 3);
    EXPECT_GT(Facing(), 0);
    EXPECT_FALSE(Shown(story->paticcal));
}

TEST_F(Level1Rules, TntPutDownBesideTheRunnerChainsBothRulesInOneFrame) {
    Open(-2.8f);
    if (HasFatalFailure()) return;
    HandAt(-2.75f);
    EXPECT_EQ(story->checkrun, 3) << "the home rule is tested after the carry rule, same frame";
    EXPECT_TRUE(Shown(story->tnt));
    EXPECT_GT(Facing(), 0) << "turned about twice";
}

}  // namespace
}  // namespace pelmora
