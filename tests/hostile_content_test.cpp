// Hostile files and input: numbers past any range (1e999 overflows a double, 1e300 a float,
// 99999999999 an int), wrong types and names outside the content folder. Every reader must
// answer with an error naming the file, never abort the process or keep an infinite value.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "apps/common/script_runner.h"
#include "locale/LocalizationPackage.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/scene_loader.h"
#include "state/levelDataList.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

// Gives each test a private copy of the content folder, so files can be damaged without touching
// the source tree.
class HostileContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() /
              ("pelmora-hostile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder must be gone before the copy, because fs::copy without an overwrite option
        // fails on files that exist. This also makes SetUp callable again in the middle of a test.
        fs::remove_all(dir);
        fs::copy(fs::path(PELMORA_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before an
    // engine reads it.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(dir / relative, std::ios::binary | std::ios::trunc) << text;
    }
    std::unique_ptr<Engine> MakeEngine() {
        auto e = std::make_unique<Engine>(EngineConfig{dir.string(), 1});
        e->log().SetEcho(false);
        return e;
    }
    fs::path dir;
};

TEST_F(HostileContentTest, EveryContentReaderNamesTheFileInsteadOfAborting) {
    struct Case {
        const char* file;
        const char* text;
        // Reads the file the way the game does; returns the error text ("" when accepted).
        std::function<std::string(Engine&)> read;
    };
    // Each reader turns success into an empty string. An accepted file therefore fails the check
    // for its name in the error text, just as a wrong message does.
    auto scene = [](Engine& e) {
        std::string error;
        return e.LoadSceneNow("Main", &error) ? std::string() : error;
    };
    auto templ = [](Engine& e) {
        std::string error;
        return BuildTemplate(e, "rip", &error) ? std::string() : error;
    };
    auto document = [](const char* file) {
        return [file](Engine& e) {
            std::string error;
            auto doc = e.content().Json(file, &error);
            // Numbers such as 99999999999 are valid JSON, so files under animators/ also go
            // through the controller parser, and its error is the one returned.
            if (doc && std::string(file).rfind("animators/", 0) == 0)
                return ParseAnimatorController(*doc, file, &error) ? std::string() : error;
            return doc ? std::string() : error;
        };
    };
    auto strings = [](Engine& e) {
        std::string error;
        // This loader takes a full path instead of a content name. The check still works because
        // it looks for the relative name anywhere in the message.
        auto package = LocalizationPackage::Load(e.content().Path("locale/strings.json"), &error);
        return package ? std::string() : error;
    };
    const Case cases[] = {
        {"scenes/Main.json", R"({"objects": [{"name": "A", "position": [1e999, 0]}]})", scene},
        {"scenes/Main.json", R"({"objects": [{"name": "A", "position": [1e300, 0]}]})", scene},
        {"scenes/Main.json", R"({"objects": [{"name": 5, "children": "x"}]})", scene},
        {"templates/rip.json", R"({"name": "rip", "scale": -1e999})", templ},
        {"animators/gift.json", R"({"parameters": 1e999})", document("animators/gift.json")},
        {"animators/gift.json",
         R"({"parameters": [{"name": "n", "type": "int", "default": 99999999999}],
             "defaultState": "a", "states": [{"name": "a", "length": 1}]})",
         document("animators/gift.json")},
        {"animators/gift.json",
         R"({"parameters": [{"name": "f", "type": "float", "default": 1e300}],
             "defaultState": "a", "states": [{"name": "a", "length": 1}]})",
         document("animators/gift.json")},
        {"timelines/StageSample.json", R"({"duration": 1e999, "entries": []})",
         document("timelines/StageSample.json")},
        {"physics/Phz.json", R"({"friction": 1e999})", document("physics/Phz.json")},
        {"audio/clips.json", R"({"clips": {"tap": 1e999}})", document("audio/clips.json")},
        {"locale/strings.json", R"({"words": [{"id": "Play", "value": 1e999}]})", strings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        // Restores the whole folder, so that only this case's file is damaged. Otherwise the
        // broken scenes/Main.json of the first cases would still be there when later readers run.
        SetUp();
        Write(c.file, c.text);
        auto engine = MakeEngine();
        std::string error = c.read(*engine);
        EXPECT_NE(error.find(c.file), std::string::npos) << "error: '" << error << "'";
    }
}

TEST_F(HostileContentTest, DamagedDeploymentSettingsAreReportedAndIgnored) {
    // Written before the engine is made, because the settings file is read during construction:
    // the log is checked right after it.
    Write("settings/deployment.json", R"({"remoteTimeout": 1e999})");
    auto engine = MakeEngine();
    EXPECT_TRUE(engine->log().Contains("settings/deployment.json"));
    EXPECT_EQ(engine->settings().Get("remoteTimeout"), nullptr);
}

TEST_F(HostileContentTest, OutOfRangeSettingsClampInsteadOfWrapping) {
    auto engine = MakeEngine();
    Settings& s = engine->settings();
    // The fallback 7 differs from every expected result, so a clamp cannot be mistaken for a
    // rejected value. Cut to 32 bits, 99999999999 would come out as 1215752191, a plausible but
    // wrong number.
    s.Set("big", "1e300");
    s.Set("small", "-1e300");
    s.Set("wide", "99999999999");
    EXPECT_EQ(s.GetInt("big", 7), INT_MAX);
    EXPECT_EQ(s.GetInt("small", 7), INT_MIN);
    EXPECT_EQ(s.GetInt("wide", 7), INT_MAX);
    EXPECT_EQ(s.GetFloat("big", 7), FLT_MAX);
    EXPECT_EQ(s.GetFloat("small", 7), -FLT_MAX);
}

TEST_F(HostileContentTest, NamesOutsideTheContentFolderAreRefused) {
    // The file really exists next to the content folder, so a refusal cannot be explained by a
    // missing file.
    std::ofstream(dir.parent_path() / "outside.json") << "{}";
    auto engine = MakeEngine();
    const std::string names[] = {"../outside.json", "scenes/../../outside.json",
                                 (dir.parent_path() / "outside.json").string(), ""};
    for (const std::string& name : names) {
        std::string error;
        EXPECT_EQ(engine->content().Json(name, &error), nullptr) << name;
        // The message must repeat the name as it was asked for, not a resolved path.
        EXPECT_NE(error.find("content/" + name), std::string::npos) << error;
        EXPECT_FALSE(engine->content().Exists(name)) << name;
    }
    std::string error;
    // Scene names are looked up under scenes/ with .json added, so this one would lead to the same
    // outside.json.
    EXPECT_FALSE(engine->LoadSceneNow("../../outside", &error));
    EXPECT_NE(error.find("content folder"), std::string::npos) << error;
    // TearDown removes only dir, and this file lies beside it.
    fs::remove(dir.parent_path() / "outside.json");
}

TEST_F(HostileContentTest, PlayOrderFilesAndScriptsRejectOutOfRangeNumbers) {
    levelDataList list;
    std::string error;
    // The bad number is tried as an element of the list and then in place of the list.
    EXPECT_FALSE(levelDataList::FromJson(R"({"dataLiveStory": [1e999]})", list, &error));
    EXPECT_FALSE(levelDataList::FromJson(R"({"dataLiveStory": 1e999})", list, &error));

    auto engine = MakeEngine();
    std::ostringstream out;
    ScriptRunner runner(*engine, out, [&] { engine->Frame(1.0f / 60); });
    // An infinite wait would never end, and NaN makes every ordering comparison false, so a simple
    // upper limit would let it through. Each line must be refused with a reason.
    for (const char* line : {"wait 1e999", "wait inf", "wait nan", "tap-at 1e999 0"}) {
        std::string why;
        EXPECT_FALSE(runner.RunLine(line, &why)) << line;
        EXPECT_FALSE(why.empty()) << line;
    }
}

}  // namespace
}  // namespace pelmora
