// A whole app on a fresh, empty data folder with one level scene loaded, for the level tests;
// the folder is removed with everything in it when the level closes or the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/common/app.h"
#include "platform/engine.h"
#include "state/ModChose.h"
#include "state/PelmoraData.h"

namespace pelmora::testing {

class LevelAppTest : public ::testing::Test {
  protected:
    /// Story mode, a new data folder named after `tag` ("pelmora-<tag>-..."), scene `scene`.
    void OpenLevel(const std::string& scene, const std::string& tag) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("pelmora-" + tag + "-XXXXXX")).string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        PelmoraData::mod = ModChose::story;
        AppOptions o;
        o.contentDir = std::string(PELMORA_SOURCE_DIR) + "/content";
        o.dataDir = root_;
        std::string error;
        engine = CreateEngine(o, &error);
        ASSERT_TRUE(engine) << error;
        engine->log().SetEcho(false);
        ASSERT_TRUE(engine->LoadSceneNow(scene, &error)) << error;
    }
    /// Drops the app and removes its data folder.
    void CloseLevel() {
        engine.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
        root_.clear();
    }
    void TearDown() override { CloseLevel(); }

    std::unique_ptr<Engine> engine;

  private:
    std::string root_;
};

}  // namespace pelmora::testing
