// A test engine for the game-state and services components: the platform, state and services
// components registered, a fresh temporary data folder, a fixed-clock device and a silent
// log. Class-wide slots of the catalogue are reset between tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/platform_components.h"
#include "platform/prefs.h"
#include "seams/GameComponents.h"
#include "state/PelmoraData.h"
#include "state/levelDataList.h"

namespace pelmora::testing {

/// Stands in for the loading screen: records every scene it was asked to load.
class RecordingLoadingLevel : public Component {
  public:
    std::vector<std::string> loaded;
    void Messages(MessageTable& t) override {
        t.On("LoadingLeve", [this](const MessageTable::Arg& a) { loaded.push_back(a.s); });
    }
};

class GameStateTest : public ::testing::Test {
  public:
    /// A content folder with an empty scene for every level of the three modes (made once per
    /// process), for tests about the play orders rather than about the levels' content.
    static std::string EveryLevelContent() {
        static const std::string dir = [] {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "pelmora-levels-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) return std::string();
            std::filesystem::create_directories(pattern + "/scenes");
            for (auto [prefix, count] : {std::pair{"StoryLv", 60}, {"TrollLv", 11}, {"Level", 40}})
                for (int n = 1; n <= count; ++n) {
                    std::string name = prefix + std::to_string(n);
                    std::ofstream(pattern + "/scenes/" + name + ".json")
                        << nlohmann::json{{"name", name}, {"objects", nlohmann::json::array()}};
                }
            return pattern;
        }();
        return dir;
    }

  protected:
    /// The content folder of the next MakeEngine; empty: the game's own content.
    std::string contentDir;
    void SetUp() override { MakeEngine(); }
    void TearDown() override {
        engine.reset();
        PelmoraData::mod = ModChose::story;
        PelmoraData::isSelect = false;
        std::filesystem::remove_all(root);
    }

    /// A fresh engine on a fresh data folder (the previous one is dropped).
    void MakeEngine(uint64_t seed = 7) {
        engine.reset();
        if (!root.empty()) std::filesystem::remove_all(root);
        // A memory-backed folder when the machine has one: every play-order write syncs to
        // disk, and the file-table tests write hundreds of them.
        std::error_code ec;
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "pelmora-state-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        engine = std::make_unique<Engine>(EngineConfig{
            contentDir.empty() ? std::string(PELMORA_SOURCE_DIR) + "/content" : contentDir, seed});
        engine->log().SetEcho(false);
        RegisterPlatformComponents(engine->registry());
        RegisterStateComponents(engine->registry());
        RegisterServicesComponents(engine->registry());
        engine->registry().Add<RecordingLoadingLevel>("LoadingLevel");
        InstallPlatformSystems(*engine);
        engine->SetDataFolder(std::make_unique<DataFolder>(root));
        auto dev = std::make_unique<TestDevice>();
        dev->now = LocalTime{2024, 3, 5, 14, 25, 36};
        device = dev.get();
        engine->SetDevice(std::move(dev));
    }

    /// Loads a scene "T" holding the objects given.
    void LoadScene(nlohmann::json objects, const std::string& name = "T") {
        std::string err;
        nlohmann::json doc = {{"name", name}, {"objects", std::move(objects)}};
        ASSERT_TRUE(engine->LoadSceneFromJson(doc, "test", &err)) << err;
    }
    /// The catalogue object, optionally with the recording loading screen and extra fields.
    static nlohmann::json CatalogueObject(nlohmann::json fields = nlohmann::json::object(),
                                          bool withLoadingScreen = true) {
        nlohmann::json data = {{"type", "PelmoraData"}};
        data.update(fields);
        nlohmann::json components = nlohmann::json::array({data});
        if (withLoadingScreen) components.push_back({{"type", "LoadingLevel"}});
        return {{"name", "PelmoraData"}, {"components", components}};
    }
    PelmoraData* Catalogue() { return PelmoraData::instance.get(); }
    RecordingLoadingLevel* Screen() {
        return Catalogue() ? Catalogue()->gameObject().GetComponent<RecordingLoadingLevel>()
                           : nullptr;
    }

    void Run(double seconds) { engine->RunFor(seconds); }
    PrefsStore& prefs() { return engine->prefs(); }

    std::optional<std::string> ReadFile(const std::string& name) {
        return engine->data().ReadText("/SaveData/" + name);
    }
    void WriteFile(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine->data().WriteText("/SaveData/" + name, text));
    }
    /// The stored play order of `name`; nullopt when missing or not a valid list.
    std::optional<std::vector<std::string>> ReadOrder(const std::string& name) {
        auto text = ReadFile(name);
        levelDataList record;
        if (!text || !levelDataList::FromJson(*text, record, nullptr)) return std::nullopt;
        return record.dataLiveStory;
    }
    /// prefix + 1 .. prefix + count, sorted like std::sort sorts strings.
    static std::vector<std::string> AllNames(const std::string& prefix, int count) {
        std::vector<std::string> names;
        for (int n = 1; n <= count; ++n) names.push_back(prefix + std::to_string(n));
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    std::string root;
    std::unique_ptr<Engine> engine;
    TestDevice* device = nullptr;
};

}  // namespace pelmora::testing
