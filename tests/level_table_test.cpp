// The level table is the one place a level is declared: a row plus a scene makes a level the
// report plays and the content check accepts; a scene without its row, or without the script
// its row names, is a content error; the variant draw and the report's variants come from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/common/app.h"
#include "apps/common/content_check.h"
#include "apps/common/level_report.h"
#include "levels/story/Story5.h"
#include "platform/engine.h"
#include "play/LevelScriptTable.h"
#include "state/PelmoraData.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

constexpr int kDummyLevel = 99;

// A copy of the game's content with one more level scene: StoryLv99, made from the scene of
// `sourceLevel` with its script component renamed to `script` when given.
class DummyLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pelmora-table-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::copy(fs::path(PELMORA_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    }
    void TearDown() override {
        LevelScripts().Remove(ModChose::story, kDummyLevel);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void WriteScene(int sourceLevel, const std::string& script = "") {
        std::ifstream in(fs::path(dir) / "scenes" /
                         ("StoryLv" + std::to_string(sourceLevel) + ".json"));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!script.empty()) {
            std::string from = "\"Story" + std::to_string(sourceLevel) + "\"";
            for (size_t at; (at = text.find(from)) != std::string::npos;)
                text.replace(at, from.size(), "\"" + script + "\"");
        }
        std::ofstream(fs::path(dir) / "scenes" /
                      ("StoryLv" + std::to_string(kDummyLevel) + ".json"))
            << text;
    }
    void AddRow() {
        LevelScripts().Add(Row<Story5>("Story5", ModChose::story, kDummyLevel, "Play()",
                                       PlayEntry<Story5>(&Story5::Play)));
    }
    LevelReport Report(const std::string& pick = "", double seconds = 30) {
        LevelReportOptions o;
        o.pick = pick;
        o.app.contentDir = dir;
        o.app.seed = 1;
        o.mode = ModChose::story;
        o.level = kDummyLevel;
        o.maxSeconds = seconds;
        // The dummy copies a story scene; what it shows belongs to that level's own report.
        o.viewCheck = false;
        return RunLevelReport(o);
    }
    std::vector<std::string> ContentErrors() {
        AppOptions app;
        app.contentDir = dir;
        std::string error;
        auto engine = CreateEngine(app, &error);
        EXPECT_TRUE(engine) << error;
        if (!engine) return {};
        engine->log().SetEcho(false);
        return CheckContent(*engine).errors;
    }
    std::string dir;
};

TEST_F(DummyLevel, ARowAndASceneMakeALevelTheReportPlays) {
    WriteScene(5);
    AddRow();
    LevelReport report = Report();
    ASSERT_EQ(report.levels.size(), 1u);
    const LevelResult& r = report.levels.front();
    SCOPED_TRACE(FormatLevelResult(r, false));
    EXPECT_EQ(r.scene, "StoryLv99");
    EXPECT_TRUE(r.verdictShown);
    EXPECT_FALSE(r.death.empty());
    EXPECT_TRUE(ContentErrors().empty());
}

TEST_F(DummyLevel, ASceneWithoutItsRowIsAContentError) {
    WriteScene(5);
    std::vector<std::string> errors = ContentErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("StoryLv99.json: no row in the level table"), std::string::npos)
        << errors[0];
}

// With every pick tried, exactly the first death must win; a run cut off before anyone dies
// shows no verdict and fails the report.
TEST_F(DummyLevel, EveryPickTriedWinsOnlyWithTheFirstDeath) {
    WriteScene(5);
    AddRow();
    LevelReport played = Report("all");
    ASSERT_GE(played.levels.size(), 2u);
    int wins = 0;
    for (const LevelResult& r : played.levels) {
        EXPECT_EQ(r.verdict, r.picked == r.death) << FormatLevelResult(r, false);
        wins += r.verdict;
    }
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(played.ok());

    LevelReport idle = Report("all", 0.5);
    ASSERT_FALSE(idle.levels.empty());
    for (const LevelResult& r : idle.levels) {
        EXPECT_FALSE(r.verdictShown);
        EXPECT_TRUE(std::any_of(r.errors.begin(), r.errors.end(), [](const std::string& e) {
            return e.find("no verdict within") != std::string::npos;
        })) << FormatLevelResult(r, false);
    }
    EXPECT_FALSE(idle.ok());
}

TEST_F(DummyLevel, ASceneWithoutTheRowsScriptIsAContentError) {
    WriteScene(4);  // holds Story4, the row names Story5
    AddRow();
    std::vector<std::string> errors = ContentErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("StoryLv99.json: no Story5"), std::string::npos) << errors[0];
}

TEST(LevelTable, ReportPlaysEachVariantOnlyWhereTheCallTakesIt) {
    LevelScriptTable table;
    table.SetVariants(2, {1, 2, 4, 4});
    table.SetVariants(12, {1});
    table.Add(Row<Story5>("Story5", ModChose::troll, 2, "KichBan(v)",
                          PlayEntry<Story5>(&Story5::Play), kTakesVariant));
    table.Add(
        Row<Story5>("Story5", ModChose::story, 2, "Play()", PlayEntry<Story5>(&Story5::Play)));
    EXPECT_EQ(table.ReportVariants(ModChose::troll, 2), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(table.ReportVariants(ModChose::story, 2), (std::vector<int>{0}));
    EXPECT_EQ(table.ReportVariants(ModChose::troll, 3), (std::vector<int>{0}));  // no row

    // A single value is fixed and draws nothing from the generator.
    Random a(5), b(5);
    EXPECT_EQ(table.DrawVariant(12, 0, a), 1);
    EXPECT_EQ(a.RangeInclusive(1, 1000), b.RangeInclusive(1, 1000));
}

TEST(LevelTable, EveryRowRegistersItsScriptComponent) {
    ComponentRegistry registry;
    LevelScripts().RegisterComponents(registry);
    for (const LevelRow* row : LevelScripts().Rows()) {
        if (!row->script.empty()) {
            EXPECT_TRUE(registry.Has(row->script)) << row->scene();
        }
    }
}

// Every level the catalogue can hand out, in every mode, has its scene and its row in the level
// table: a player can never be sent to a level that is not there.
TEST(LevelCatalogue, EveryLevelItHandsOutHasASceneAndARow) {
    PelmoraData counts;  // the catalogue's level counts as it starts with them
    const fs::path scenes = fs::path(PELMORA_SOURCE_DIR) / "content/scenes";
    struct Mode {
        ModChose mode;
        int count;
    };
    for (Mode m : {Mode{ModChose::story, counts.countStoryLevel},
                   Mode{ModChose::troll, counts.countStoryLevelTroll},
                   Mode{ModChose::domino, counts.countStoryLevelDomino}}) {
        for (int level = 1; level <= m.count; ++level) {
            const std::string scene = LevelSceneName(m.mode, level);
            SCOPED_TRACE(scene);
            const bool exists = fs::exists(scenes / (scene + ".json"));
            EXPECT_NE(LevelScripts().Find(m.mode, level), nullptr) << "no row";
            EXPECT_TRUE(exists) << "no scene";
        }
    }
}

}  // namespace
}  // namespace pelmora
