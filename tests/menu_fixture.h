// A whole-game test engine for the boot, menu, loading-screen, language and gift tests: every
// component registered, a fresh temporary data folder (kept across "launches" within a test),
// a fixed-clock device with an English locale, and a silent log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/app.h"
#include "economy/TimeDelayGetKey.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "state/PelmoraData.h"

namespace pelmora::testing {

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-menu-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Launch();
    }
    void TearDown() override {
        engine.reset();
        ResetClassWide();
        std::filesystem::remove_all(root);
    }
    /// The content the app starts with: the game's own unless a test swaps it before Launch.
    std::string contentDir = std::string(PELMORA_SOURCE_DIR) + "/content";

    static void ResetClassWide() {
        PelmoraData::mod = ModChose::story;
        PelmoraData::isSelect = false;
        TimeDelayGetKey::checkMinues = TimeDelayGetKey::kDefaultMinutes;
    }

    /// A new app start on the same data folder (the previous engine closes and flushes).
    void Launch(std::vector<std::string> settings = {}, std::string locale = "en_US.UTF-8") {
        engine.reset();
        ResetClassWide();
        AppOptions o;
        o.contentDir = contentDir;
        o.dataDir = root;
        o.settings = std::move(settings);
        std::string error;
        engine = CreateEngine(o, &error);
        ASSERT_TRUE(engine) << error;
        engine->log().SetEcho(false);
        device = dynamic_cast<TestDevice*>(&engine->device());
        ASSERT_TRUE(device);
        device->locale = std::move(locale);
    }

    /// A new app start on an emptied data folder: a fresh install.
    void FreshInstall(std::vector<std::string> settings = {}) {
        engine.reset();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Launch(std::move(settings));
    }

    /// Loads "Boot" and runs until "Main" is up (and a little more).
    void Boot() {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Boot", &error)) << error;
        for (int i = 0; i < 60 * 10 && engine->activeSceneName() != "Main"; ++i) Frame();
        ASSERT_EQ(engine->activeSceneName(), "Main") << Errors();
        Run(0.1);
    }
    void LoadNow(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(scene, &error)) << error;
    }

    void Frame() { engine->Frame(1.0f / 60.0f); }
    void Run(double seconds) {
        for (double t = 0; t + 1e-9 < seconds; t += 1.0 / 60.0) Frame();
    }

    GameObject* Find(const std::string& path) {
        GameObject* o = engine->FindIncludingInactive(path);
        EXPECT_TRUE(o) << "no object " << path;
        return o;
    }
    bool Active(const std::string& path) {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    /// Taps the object like a finger; false when nothing took the tap.
    bool Tap(const std::string& path) {
        GameObject* o = Find(path);
        if (!o) return false;
        bool acted = false;
        UiInput::Deliver(*o, &acted);
        return acted;
    }
    /// Presses the device's Back key for one frame.
    void Back() {
        device->backKeyDown = true;
        Frame();
        device->backKeyDown = false;
    }
    std::string TextOf(const std::string& path) {
        GameObject* o = Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        EXPECT_TRUE(t) << "no Text on " << path;
        return t ? t->text : "";
    }
    std::string Errors() {
        std::string out;
        for (auto& l : engine->log().Errors()) out += l.text + "\n";
        return out;
    }
    PrefsStore& prefs() { return engine->prefs(); }
    /// Every stored key as "key = value" lines.
    std::vector<std::string> PrefsSnapshot() {
        std::vector<std::string> out;
        for (auto& e : engine->prefs().Entries()) out.push_back(e.key + " = " + e.ValueText());
        return out;
    }

    std::string root;
    std::unique_ptr<Engine> engine;
    TestDevice* device = nullptr;
};

}  // namespace pelmora::testing
