// A test engine for the stage pieces: the platform and game components registered, the
// systems installed, a silent log; scenes built from JSON, template copies, fixed frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/platform_components.h"
#include "seams/GameComponents.h"

namespace pelmora::testing {

/// A silent engine on the game's content with the platform, state, play and stage components
/// registered and the platform systems installed; `seed` is the run's random seed.
inline std::unique_ptr<Engine> MakeStageEngine(uint64_t seed) {
    auto engine =
        std::make_unique<Engine>(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", seed});
    engine->log().SetEcho(false);
    RegisterPlatformComponents(engine->registry());
    RegisterStateComponents(engine->registry());
    RegisterPlayComponents(engine->registry());
    RegisterStageComponents(engine->registry());
    RegisterLocaleComponents(engine->registry());
    InstallPlatformSystems(*engine);
    return engine;
}

class StageTest : public ::testing::Test {
  protected:
    void SetUp() override { engine = MakeStageEngine(3); }
    void TearDown() override { engine.reset(); }

    /// Loads a scene `name` holding `objects`.
    void LoadScene(nlohmann::json objects, const std::string& name = "T") {
        std::string err;
        nlohmann::json doc = {{"name", name}, {"objects", std::move(objects)}};
        ASSERT_TRUE(engine->LoadSceneFromJson(doc, "test", &err)) << err;
    }
    /// A copy of template `name` at the scene root.
    GameObject* Spawn(const std::string& name) {
        std::string err;
        GameObject* proto = engine->Template(name, &err);
        EXPECT_NE(proto, nullptr) << err;
        return proto ? engine->Instantiate(*proto) : nullptr;
    }
    /// Runs frames of `dt` until `seconds` have passed.
    void Run(double seconds, float dt = 0.005f) {
        int frames = int(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) engine->Frame(dt);
    }
    int Plays(const std::string& clip) { return AudioOf(*engine)->PlayCount(clip); }

    std::unique_ptr<Engine> engine;
};

}  // namespace pelmora::testing
