// The tutorial's pointer-following object: SetPointer (engine screen pixels, what the window
// reports on mouse and finger motion) puts it on the world point under the pointer, seen
// through the main camera, on its own depth plane; without a pointer it stays put.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "platform/platform_components.h"
#include "platform/render.h"
#include "play/MopsePosition.h"

namespace pelmora::testing {
namespace {

class MopsePositionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MopsePosition::ClearPointer();
        engine.log().SetEcho(false);
        RegisterPlatformComponents(engine.registry());
        InstallPlatformSystems(engine);
        engine.registry().Add<MopsePosition>("MopsePosition");
        // The default 1080x1920 screen; a camera off the origin so the mapping is not trivial.
        std::string err;
        ASSERT_TRUE(engine.LoadSceneFromJson(nlohmann::json::parse(R"({"name": "T", "objects": [
            {"name": "Camera", "tag": "MainCamera", "position": [2, 1, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]},
            {"name": "Hand", "position": [0, 0, 3], "components": [{"type": "MopsePosition"}]}
          ]})"),
                                             "test", &err))
            << err;
        hand = engine.Find("Hand");
        ASSERT_TRUE(hand);
    }
    void TearDown() override { MopsePosition::ClearPointer(); }
    void Frame() { engine.Frame(1.0f / 60.0f); }

    Engine engine{EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1}};
    GameObject* hand = nullptr;
};

TEST_F(MopsePositionTest, FollowsThePointerThroughTheMainCamera) {
    // Half the view is 5 units high and 5 x 1080/1920 = 2.8125 wide, around the camera (2, 1).
    struct Case {
        const char* name;
        Vec2 screen;
        Vec2 world;
    };
    const Case cases[] = {
        {"centre", {540, 960}, {2, 1}},
        {"top-right corner", {1080, 1920}, {4.8125f, 6}},
        {"bottom-left corner", {0, 0}, {-0.8125f, -4}},
        {"a quarter in", {270, 1440}, {0.59375f, 3.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MopsePosition::SetPointer(c.screen);
        Frame();
        Vec3 p = hand->transform().position();
        EXPECT_NEAR(p.x, c.world.x, 1e-4);
        EXPECT_NEAR(p.y, c.world.y, 1e-4);
        EXPECT_FLOAT_EQ(p.z, 3);  // it keeps its own plane
    }
}

TEST_F(MopsePositionTest, StaysPutWithoutAPointerOrACamera) {
    Frame();
    EXPECT_EQ(hand->transform().position(), (Vec3{0, 0, 3}));
    MopsePosition::SetPointer({1080, 1920});
    Frame();
    MopsePosition::ClearPointer();
    Frame();
    EXPECT_NEAR(hand->transform().position().x, 4.8125f, 1e-4);
    // With no main camera there is nothing to map through: the object is left alone.
    engine.Find("Camera")->SetActive(false);
    MopsePosition::SetPointer({540, 960});
    Frame();
    EXPECT_NEAR(hand->transform().position().x, 4.8125f, 1e-4);
}

}  // namespace
}  // namespace pelmora::testing
