// Scene references of the level scenes: every reference field that a level scene sets is
// emptied in turn in a copy of the content folder. `check` must name the file, object,
// component and field unless the component declares the field optional, and the level must
// still play to an end without crashing or hanging (a missing actor may cost the verdict).
//
// Each scene is one test case, and each of its mutants runs `pelmora-sim check` and one
// level run as subprocesses (about 0.6 s a mutant), so a crash is a failed case, not a dead
// test binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "apps/common/app.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "tests/sim_run.h"

namespace pelmora {
namespace {

using nlohmann::json;
using testing::SimResult;
using testing::TempDir;

namespace fs = std::filesystem;

std::string SourceContent() {
    return std::string(PELMORA_SOURCE_DIR) + "/content";
}

// The reference fields a component type declares: name -> optional.
class RefFieldNames final : public RefFieldVisitor {
  public:
    std::map<std::string, bool> fields;
    void RefField(const char* name, RefSlot& s) override { fields[name] = s.optional(); }
    void RefListField(const char* name, RefListSlot& s) override { fields[name] = s.optional(); }
};

// One reference field set in the scene file.
struct SetReference {
    json::json_pointer at;  // the component entry
    std::string type, field;
    std::string object;  // the object's path when the file names every step ("" otherwise)
    bool optional = false;
    bool list = false;
};

class ReferenceWalker {
  public:
    explicit ReferenceWalker(const ComponentRegistry& registry) : registry_(registry) {}

    std::vector<SetReference> found;

    void Objects(const json& list, const json::json_pointer& at, const std::string& parent) {
        if (!list.is_array()) return;
        for (size_t i = 0; i < list.size(); ++i) Object(list[i], at / i, parent);
    }

    /// A scene's "overrides" of its base: patches by object path.
    void Overrides(const json& overrides, const json::json_pointer& at) {
        if (!overrides.is_object()) return;
        for (auto& [path, patch] : overrides.items()) Patch(patch, at / path, path);
    }

  private:
    void Object(const json& obj, const json::json_pointer& at, const std::string& parent) {
        if (!obj.is_object()) return;
        // Template instances without their own name take the template's; their path is then
        // not spelled out in the file.
        std::string path;
        if (obj.contains("name") && obj["name"].is_string() && (parent != "?"))
            path = (parent.empty() ? "" : parent + "/") + obj["name"].get<std::string>();
        else
            path = "?";
        Patch(obj, at, path);
        if (obj.contains("overrides") && obj["overrides"].is_object())
            for (auto& [sub, patch] : obj["overrides"].items())
                Patch(patch, at / "overrides" / sub, path == "?" ? "?" : path + "/" + sub);
    }

    void Patch(const json& obj, const json::json_pointer& at, const std::string& path) {
        if (!obj.is_object()) return;
        if (obj.contains("components") && obj["components"].is_array()) {
            const json& comps = obj["components"];
            for (size_t i = 0; i < comps.size(); ++i) {
                const json& c = comps[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
                std::string type = c["type"].get<std::string>();
                auto component = registry_.Create(type);
                if (!component) continue;
                RefFieldNames names;
                component->Fields(names);
                for (auto& [field, optional] : names.fields) {
                    auto it = c.find(field);
                    if (it == c.end() || it->is_null()) continue;
                    if (it->is_string() && it->get<std::string>().empty()) continue;
                    if (it->is_array() && it->empty()) continue;
                    found.push_back({at / "components" / i, type, field, path == "?" ? "" : path,
                                     optional, it->is_array()});
                }
            }
        }
        if (obj.contains("children")) Objects(obj["children"], at / "children", path);
    }

    const ComponentRegistry& registry_;
};

struct LevelScene {
    std::string name;  // "StoryLv5"
    int level;         // 0: the tutorial, run as a plain scene
    std::string mode = "story";
};

void PrintTo(const LevelScene& scene, std::ostream* os) {
    *os << scene.name;
}

std::vector<LevelScene> LevelScenes() {
    std::vector<LevelScene> out;
    for (auto& e : fs::directory_iterator(SourceContent() + "/scenes")) {
        std::string stem = e.path().stem().string();
        if (stem.rfind("StoryLv", 0) == 0) out.push_back({stem, std::stoi(stem.substr(7))});
        if (stem.rfind("TrollLv", 0) == 0)
            out.push_back({stem, std::stoi(stem.substr(7)), "troll"});
    }
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) {
        return std::tie(a.mode, a.level) < std::tie(b.mode, b.level);
    });
    out.push_back({"Story_How_Play", 0});
    return out;
}

json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// A copy of the content folder whose scene `name` can be rewritten.
class ContentCopy {
  public:
    explicit ContentCopy(const std::string& scene) : scene_(scene) {
        fs::copy(SourceContent(), dir(), fs::copy_options::recursive);
    }
    std::string dir() const { return tmp_.path() + "/content"; }
    void WriteScene(const json& doc) const {
        std::ofstream(dir() + "/scenes/" + scene_ + ".json") << doc.dump(2);
    }

  private:
    TempDir tmp_;
    std::string scene_;
};

// A level run bounded in wall time as well: `timeout` ends a hang with status 124.
SimResult PlayScene(const ContentCopy& content, const LevelScene& scene) {
    std::string args = "--content '" + content.dir() + "'";
    if (scene.level > 0)
        return testing::RunSimWithin(60, "levels --mode " + scene.mode + " --level " +
                                             std::to_string(scene.level) + " " + args);
    return testing::RunSimWithin(60, "run " + scene.name + " --seconds 30 " + args);
}

SimResult Check(const ContentCopy& content) {
    return testing::RunSimWithin(60, "check --content '" + content.dir() + "'");
}

class SceneReferences : public ::testing::TestWithParam<LevelScene> {};

TEST_P(SceneReferences, EachEmptiedReferenceIsReportedAndTheLevelStillEnds) {
    const LevelScene& scene = GetParam();
    auto engine = CreateEngine(AppOptions{}, nullptr);
    ASSERT_TRUE(engine);
    const std::string file = "content/scenes/" + scene.name + ".json";
    const json original = ReadJson(SourceContent() + "/scenes/" + scene.name + ".json");
    ReferenceWalker walker(engine->registry());
    // A scene built on a base may list no objects or overrides of its own.
    const json none = json::object();
    walker.Objects(original.value("objects", json::array()), json::json_pointer("/objects"), "");
    if (original.contains("base")) {
        walker.Overrides(original.contains("overrides") ? original["overrides"] : none,
                         json::json_pointer("/overrides"));
        if (walker.found.empty())
            GTEST_SKIP() << scene.name << " sets no reference of its own; its base scene's are "
                         << "tested with the base";
    }
    ASSERT_FALSE(walker.found.empty()) << scene.name << " sets no reference";

    ContentCopy content(scene.name);
    for (const SetReference& ref : walker.found) {
        SCOPED_TRACE(scene.name + ": " + ref.type + "." + ref.field + " on '" + ref.object + "'");
        json doc = original;
        doc[ref.at][ref.field] = ref.list ? json::array() : json();
        content.WriteScene(doc);

        SimResult check = Check(content);
        std::string needle = "field '" + ref.type + "." + ref.field + "'";
        bool reported = false;
        std::istringstream lines(check.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(file + ": object '", 0) == 0 && line.find(needle) != std::string::npos &&
                (ref.object.empty() || line.find("'" + ref.object + "'") != std::string::npos))
                reported = true;
        EXPECT_EQ(reported, !ref.optional) << check.out;
        if (ref.optional) {
            EXPECT_EQ(check.status, 0) << check.out;
        }

        SimResult run = PlayScene(content, scene);
        EXPECT_TRUE(run.status == 0 || run.status == 1)
            << "the run crashed or hung (status " << run.status << ")\n"
            << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Content, SceneReferences, ::testing::ValuesIn(LevelScenes()),
                         [](const auto& info) { return info.param.name; });

// The designer's case: level 5 without the laugher's seat point. `check` names it, and the
// level plays on with one logged error instead of a crash in the script's per-frame rule.
TEST(SceneReferencesRegression, StoryLv5WithoutTheSeatPointIsReportedAndDoesNotCrash) {
    ContentCopy content("StoryLv5");
    json doc = ReadJson(SourceContent() + "/scenes/StoryLv5.json");
    bool removed = false;
    for (auto& obj : doc["objects"])
        if (obj.contains("components"))
            for (auto& c : obj["components"])
                if (c.value("type", "") == "Story5") removed = c.erase("tahetCheck") == 1;
    ASSERT_TRUE(removed);
    content.WriteScene(doc);

    SimResult check = Check(content);
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("content/scenes/StoryLv5.json: object 'Story5', field "
                             "'Story5.tahetCheck': reference is not set"),
              std::string::npos)
        << check.out;

    SimResult run = PlayScene(content, {"StoryLv5", 5});
    EXPECT_EQ(run.status, 1) << run.out;  // played, but not ok: the level logged errors
    EXPECT_NE(run.out.find("StoryLv5 story level 5"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace pelmora
