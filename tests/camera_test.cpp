// The camera rig: the fit to the screen by mode, level and aspect ratio, the zoom easing, and
// the strong shake with its guard.
#include <cmath>
#include <string>

#include "platform/animator.h"
#include "platform/render.h"
#include "play/Managerlv.h"
#include "stage/CamMoveMain.h"
#include "stage/CameraManager.h"
#include "state/PelmoraData.h"
#include "tests/stage_fixture.h"

namespace pelmora {
namespace {

using testing::StageTest;

// LoadLevel refills rig and cam from the scene it has just loaded, so a test that loads again must
// not go on using pointers it copied earlier.
class CameraTest : public testing::StageTest {
  protected:
    // The mode is static and outlives the engine, so without this reset a troll or domino case
    // would carry over into the next test.
    void TearDown() override {
        StageTest::TearDown();
        PelmoraData::mod = ModChose::story;
    }
    /// A level scene `sceneName` with a (dormant) catalogue, a level manager and the rig.
    void LoadLevel(const std::string& sceneName, bool withCatalogue = true) {
        nlohmann::json objects = nlohmann::json::parse(R"([
          {"name": "Manager", "components": [{"type": "Managerlv"}]},
          {"name": "Rig", "template": "camera_rig"}])");
        if (withCatalogue)
            objects.push_back({{"name", "Data"},
                               {"components", {{{"type", "PelmoraData"}, {"enabled", false}}}}});
        LoadScene(objects, sceneName);
        rig = CameraManager::instance.get();
        ASSERT_NE(rig, nullptr);
        ASSERT_NE(rig->camera(), nullptr);
        cam = rig->camera();
    }
    CameraManager* rig = nullptr;
    Camera* cam = nullptr;
};

// The size read straight after LoadLevel is the untouched framing, and the first frame applies the
// fit, so the difference is the fit alone. For StoryLv1 at 1024x768 the ratio is 1.33, not above
// 1.5, and 1.5 is added.
TEST_F(CameraTest, FitWidensSquarerScreensByModeAndLevel) {
    struct Case {
        ModChose mode;
        const char* scene;
        int width, height;
        float increase;
    };
    // The level counts as much as the ratio: at the same 1024x768, TrollLv7 is widened but
    // TrollLv6 is not, and domino adds 3.25 to Level31 but nothing to Level32.
    const Case cases[] = {
        {ModChose::story, "StoryLv1", 1920, 1080, 0},     // wider than 3:2: framing kept
        {ModChose::story, "StoryLv1", 1500, 1000, 1.5f},  // exactly 3:2 is widened
        {ModChose::story, "StoryLv1", 1024, 768, 1.5f},
        {ModChose::story, "StoryLv16", 1024, 768, 0},
        {ModChose::story, "StoryLv26", 1024, 768, 0},
        {ModChose::story, "StoryLv27", 1024, 768, 1.5f},
        {ModChose::troll, "TrollLv7", 1024, 768, 1.5f},
        {ModChose::troll, "TrollLv11", 1024, 768, 1.5f},
        {ModChose::troll, "TrollLv6", 1024, 768, 0},
        {ModChose::troll, "TrollLv7", 2400, 1080, 0},
        {ModChose::domino, "Level31", 1024, 768, 3.25f},
        {ModChose::domino, "Level32", 1024, 768, 0},
        {ModChose::domino, "Level33", 1024, 768, 0},
        {ModChose::domino, "Level35", 1024, 768, 0},
        {ModChose::domino, "Level36", 1024, 768, 3.25f},
    };
    for (const Case& c : cases) {
        PelmoraData::mod = c.mode;
        engine->GetSystem<RenderSystem>()->SetScreen(c.width, c.height);
        LoadLevel(c.scene);
        ASSERT_NE(PelmoraData::instance.get(), nullptr);
        float before = cam->orthographicSize;
        engine->Frame(0.02f);
        EXPECT_FLOAT_EQ(cam->orthographicSize - before, c.increase)
            << c.scene << " at " << c.width << "x" << c.height;
        // The next case loads a fresh scene; the catalogue is kept across loads, drop it.
        engine->Destroy(&PelmoraData::instance->gameObject());
        engine->Frame(0.02f);
    }
}

// Screen and level match a table row that gains 1.5, so the missing PelmoraData object accounts
// for the unchanged size.
TEST_F(CameraTest, NoCatalogueKeepsTheFraming) {
    engine->GetSystem<RenderSystem>()->SetScreen(1024, 768);
    LoadLevel("StoryLv1", /*withCatalogue*/ false);
    float before = cam->orthographicSize;
    engine->Frame(0.02f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, before);
}

// SetZommCamera takes a change of size, a target x and y, and a rate. The size is relative (start
// - 2), x and y are absolute, and the camera keeps its own z.
TEST_F(CameraTest, ZoomWithRateTimesFrameOfOneReachesItsTargetInOneFrame) {
    engine->GetSystem<RenderSystem>()->SetScreen(1920, 1080);
    LoadLevel("StoryLv1");
    engine->Frame(0.02f);
    float start = cam->orthographicSize;
    Vec3 camStart = rig->camPos->position();
    rig->StartRoutine(rig->SetZommCamera(-2, 3, 1, 50));  // 50/s x 0.02 s = 1
    // StartRoutine runs the routine up to its first wait before it returns, so the flag is already
    // up without a frame in between.
    EXPECT_TRUE(rig->isZoom);
    engine->Frame(0.02f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, start - 2);
    EXPECT_FLOAT_EQ(rig->camPos->position().x, 3);
    EXPECT_FLOAT_EQ(rig->camPos->position().y, 1);
    EXPECT_FLOAT_EQ(rig->camPos->position().z, camStart.z);
    engine->Frame(0.02f);
    EXPECT_FALSE(rig->isZoom);
}

// Rate times frame is 2 x 0.02 = 0.04 here, so after ten frames the size must still lie strictly
// between start and start - 1.
TEST_F(CameraTest, SlowZoomEasesTowardsTheLatestTarget) {
    engine->GetSystem<RenderSystem>()->SetScreen(1920, 1080);
    LoadLevel("StoryLv1");
    engine->Frame(0.02f);
    float start = cam->orthographicSize;
    rig->StartRoutine(rig->SetZommCamera(-1, 10, 10, 2));
    float last = cam->orthographicSize;
    for (int i = 0; i < 10; ++i) {
        engine->Frame(0.02f);
        EXPECT_LT(cam->orthographicSize, last);  // heading down, never past the target
        EXPECT_GT(cam->orthographicSize, start - 1);
        last = cam->orthographicSize;
    }
    // A second zoom replaces the targets at once.
    rig->StartRoutine(rig->SetZommCamera(+1, -4, 2, 2));
    float target = rig->tagetzomSide;
    Run(6, 0.02f);
    EXPECT_NEAR(cam->orthographicSize, target, 1e-3f);
    EXPECT_NEAR(rig->camPos->position().x, -4, 1e-3f);
    EXPECT_NEAR(rig->camPos->position().y, 2, 1e-3f);
}

// Vibrate clears istruew until its cool-down ends, and a call that finds it clear does nothing.
// Counted from t0, the shake ends at 0.25 s and the cool-down at 1.25 s, so the call at 0.5 s is
// dropped and the one at 1.5 s runs.
TEST_F(CameraTest, StrongShakeDropsRequestsDuringItsCoolDownAndPutsTheCameraBack) {
    engine->GetSystem<RenderSystem>()->SetScreen(1920, 1080);
    LoadLevel("StoryLv1");
    auto* animator = rig->gameObject().GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    rig->StartAnmation();
    EXPECT_TRUE(animator->enabled());
    engine->Frame(0.005f);
    const Vec3 home = rig->camPos->position();

    // Rig moves per 5 ms frame, over [from, to) seconds after the first call.
    double t0 = engine->time().time;
    // The clock advances only in here, so successive calls need adjoining windows. A move made
    // inside StartRoutine happens outside a frame and is not counted. The 1e-9 keeps rounding in
    // the clock from adding a frame.
    auto jolts = [&](double from, double to) {
        int moves = 0;
        while (engine->time().time - t0 < to - 1e-9) {
            Vec3 before = rig->transform().position();
            engine->Frame(0.005f);
            if (engine->time().time - t0 > from && !(rig->transform().position() == before))
                ++moves;
        }
        return moves;
    };

    rig->StartRoutine(rig->Vibrate());
    EXPECT_FALSE(rig->istruew);
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(jolts(0, 0.3), 5);
    EXPECT_FLOAT_EQ(rig->camPos->position().x, home.x);
    EXPECT_FLOAT_EQ(rig->camPos->position().y, home.y);
    EXPECT_FLOAT_EQ(rig->camPos->position().z, home.z);

    EXPECT_EQ(jolts(0.3, 0.5), 0);
    rig->StartRoutine(rig->Vibrate());  // 0.5 s: inside the cool-down, dropped
    // Quiet right through the end of the cool-down at 1.25 s, so the request was thrown away and
    // not queued.
    EXPECT_EQ(jolts(0.5, 1.5), 0);
    EXPECT_TRUE(rig->istruew);          // cool-down over at 0.25 + 1 s
    rig->StartRoutine(rig->Vibrate());  // 1.5 s: a second shake
    EXPECT_EQ(jolts(1.5, 1.8), 5);
    EXPECT_FLOAT_EQ(rig->camPos->position().x, home.x);
    EXPECT_FLOAT_EQ(rig->camPos->position().y, home.y);
}

// Less motion: the camera holds still through a shake, yet the shake draws the same random
// numbers, so the level goes on exactly as it would have.
TEST_F(CameraTest, WithLessMotionAShakeLeavesTheCameraStillAndTheDrawsAsTheyWere) {
    engine->GetSystem<RenderSystem>()->SetScreen(1920, 1080);
    LoadLevel("StoryLv1");
    engine->Frame(0.005f);
    engine->settings().SetJson("reducedMotion", true);
    const Vec3 home = rig->transform().position();
    Random before = engine->random();
    rig->StartRoutine(rig->Vibrate());
    for (int i = 0; i < 60; ++i) {
        engine->Frame(0.005f);
        EXPECT_TRUE(rig->transform().position() == home);
    }
    // Two draws a jolt make ten, taken here from a copy of the generator made before the shake. If
    // the still shake drew one more or one fewer, the next numbers would differ.
    for (int i = 0; i < 10; ++i) before.Range(-1.0f, 1.0f);  // the shake's five jolts
    EXPECT_FLOAT_EQ(engine->random().Range(0.0f, 1.0f), before.Range(0.0f, 1.0f));
}

// Vibrate1 leaves istruew up, so the second call is not dropped. It starts 0.01 s into the first,
// when the camera may be off its place, yet the camera must end where it was before both.
TEST_F(CameraTest, LightShakesOverlapAndPutTheCameraBack) {
    engine->GetSystem<RenderSystem>()->SetScreen(1920, 1080);
    LoadLevel("StoryLv1");
    engine->Frame(0.005f);
    const Vec3 home = rig->camPos->position();
    rig->StartRoutine(rig->Vibrate1());
    Run(0.01);
    rig->StartRoutine(rig->Vibrate1());
    EXPECT_TRUE(rig->istruew);
    Run(0.5);
    EXPECT_FLOAT_EQ(rig->camPos->position().x, home.x);
    EXPECT_FLOAT_EQ(rig->camPos->position().y, home.y);
}

// The landing point is the target lowered by 1.5, so (3, 5.5) becomes (3, 4). One second at speed
// 2 covers 2/5 of the 5 units, hence (1.2, 1.6).
TEST_F(StageTest, FollowerMovesAtItsSpeedAndLandsBelowTheTarget) {
    LoadScene(nlohmann::json::parse(R"([
      {"name": "Target", "position": [3, 5.5, 0]},
      {"name": "Follower", "position": [0, 0, -10],
       "components": [{"type": "CamMoveMain", "taget": "Target", "speed": 2}]}])"));
    Transform& f = engine->Find("Follower")->transform();
    ASSERT_EQ(CamMoveMain::instance.get(), f.gameObject().GetComponent<CamMoveMain>());
    Run(1.0, 0.02f);  // 2 units along the line to (3, 4): 5 units away
    EXPECT_NEAR(f.position().x, 1.2f, 1e-4f);
    EXPECT_NEAR(f.position().y, 1.6f, 1e-4f);
    // Two more seconds allow 4 units where 3 remain, so the last step has to be cut short at the
    // landing point.
    Run(2.0, 0.02f);
    EXPECT_EQ(f.position(), (Vec3{3, 4, -10}));  // lands exactly, keeps its own z
}

}  // namespace
}  // namespace pelmora
