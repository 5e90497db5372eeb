// The camera brain frames the main camera on the live shot of highest priority and leaves the
// camera alone without one; the levels framed through it add it to the main camera themselves.
#include "platform/camera_brain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/platform_components.h"
#include "platform/render.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

std::unique_ptr<Engine> MakeEngine(const char* scene) {
    auto engine =
        std::make_unique<Engine>(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1});
    engine->log().SetEcho(false);
    RegisterRenderComponents(engine->registry());
    InstallRender(*engine);
    std::string err;
    EXPECT_TRUE(engine->LoadSceneFromJson(nlohmann::json::parse(scene), "test", &err)) << err;
    return engine;
}

// A camera at x 0 (size 5) with a brain that blends over 1 s, a wide shot at x 10 (size 8,
// priority 10) and a close shot following Target (x 20) from 1 above (size 3, priority 20),
// disabled at first.
const char* kShots = R"({"name": "T", "objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [
    {"type": "Camera", "orthographicSize": 5}, {"type": "CameraBrain", "blendTime": 1}]},
  {"name": "Wide", "position": [10, 2, 0], "components": [
    {"type": "VirtualCamera", "priority": 10, "orthographicSize": 8}]},
  {"name": "Target", "position": [20, 0, 0]},
  {"name": "Close", "components": [
    {"type": "VirtualCamera", "enabled": false, "priority": 20, "orthographicSize": 3,
     "follow": "Target", "offset": [0, 1, 0]}]}]})";

struct Framing {
    float x, y, z, size;
};

Framing FramingOf(Engine& engine) {
    Camera* cam = engine.Find("Cam")->GetComponent<Camera>();
    Vec3 p = cam->transform().position();
    return {p.x, p.y, p.z, cam->orthographicSize};
}

TEST(CameraBrain, BlendsIntoTheLiveShotOfHighestPriority) {
    auto engine = MakeEngine(kShots);
    engine->RunFor(0.5);
    Framing half = FramingOf(*engine);
    EXPECT_GT(half.x, 2);  // on its way to the wide shot, not there yet
    EXPECT_LT(half.x, 8);
    EXPECT_FLOAT_EQ(half.z, -10);  // depth is the camera's own
    engine->RunFor(0.6);
    Framing wide = FramingOf(*engine);
    EXPECT_FLOAT_EQ(wide.x, 10);
    EXPECT_FLOAT_EQ(wide.y, 2);
    EXPECT_FLOAT_EQ(wide.size, 8);

    // The close shot outranks the wide one once it is live, and follows its target.
    VirtualCamera* shot = engine->Find("Close")->GetComponent<VirtualCamera>();
    shot->SetEnabled(true);
    engine->Find("Target")->transform().SetPosition({24, 0, 0});
    engine->RunFor(1.1);
    Framing close = FramingOf(*engine);
    EXPECT_FLOAT_EQ(close.x, 24);
    EXPECT_FLOAT_EQ(close.y, 1);
    EXPECT_FLOAT_EQ(close.size, 3);

    // Back to the wide shot when the close one goes off.
    shot->SetEnabled(false);
    engine->RunFor(1.1);
    EXPECT_FLOAT_EQ(FramingOf(*engine).x, 10);
}

TEST(CameraBrain, WithoutALiveShotTheCameraIsLeftToWhoeverMovesIt) {
    auto engine = MakeEngine(kShots);
    engine->Find("Wide")->SetActive(false);
    engine->RunFor(0.1);
    Camera* cam = engine->Find("Cam")->GetComponent<Camera>();
    cam->transform().SetPosition({-3, 4, -10});  // a script pans the camera itself
    cam->orthographicSize = 6;
    engine->RunFor(0.5);
    Framing f = FramingOf(*engine);
    EXPECT_FLOAT_EQ(f.x, -3);
    EXPECT_FLOAT_EQ(f.y, 4);
    EXPECT_FLOAT_EQ(f.size, 6);
}

// Levels 38 and 39 are framed through the brain; their scenes leave it out and the script
// puts it on the main camera, once.
class BrainLevels : public testing::LevelAppTest,
                    public ::testing::WithParamInterface<const char*> {};

TEST_P(BrainLevels, ScriptPutsTheBrainOnTheMainCamera) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel(GetParam(), "brain"));
    engine->RunFor(0.5);
    Camera* cam = Camera::main(*engine);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject().GetComponents<CameraBrain>().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, BrainLevels, ::testing::Values("StoryLv38", "StoryLv39"));

}  // namespace
}  // namespace pelmora
