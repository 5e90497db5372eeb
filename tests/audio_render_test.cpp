// Audio sources under the global pause and clip lengths; camera mapping, shared materials and
// line points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/platform_components.h"
#include "platform/render.h"

namespace pelmora {
namespace {

// Checks audio and rendering on an engine built from a short scene text and the project's content
// folder. MakeEngine registers the component types and installs both systems before it loads the
// scene, because the scene names its components by type. The audio tests advance the engine and
// compare each source's state with the history the audio system keeps. The camera, material and
// line tests run no frames, so what they change must show at once.
std::unique_ptr<Engine> MakeEngine(const char* scene) {
    auto engine =
        std::make_unique<Engine>(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1});
    engine->log().SetEcho(false);
    RegisterAudioComponents(engine->registry());
    RegisterRenderComponents(engine->registry());
    InstallAudio(*engine);
    InstallRender(*engine);
    std::string err;
    // A fatal ASSERT needs a function that returns void, so a failed load is only recorded here
    // and the engine is still returned.
    EXPECT_TRUE(engine->LoadSceneFromJson(nlohmann::json::parse(scene), "test", &err)) << err;
    return engine;
}

// ---- audio ----------------------------------------------------------------------------

const char* kSpeakers = R"({"name": "T", "objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "tune", "loop": true}]},
  {"name": "Win", "components": [{"type": "AudioSource", "clip": "win"}]}]})";

TEST(Audio, NonLoopingClipStopsAfterItsLengthInRealTime) {
    auto engine = MakeEngine(kSpeakers);
    auto* audio = AudioOf(*engine);
    ASSERT_NE(audio, nullptr);
    EXPECT_FLOAT_EQ(audio->ClipLength("win"), 2.5f);   // from content/audio/clips.json
    EXPECT_FLOAT_EQ(audio->ClipLength("nothing"), 1);  // unknown clips last a second
    auto* win = engine->Find("Win")->GetComponent<AudioSource>();
    auto* music = engine->Find("Music")->GetComponent<AudioSource>();
    engine->time().timeScale = 0;  // a paused game still hears its sounds end
    win->Play();
    music->Play();
    // The clip lasts 2.5 s, so it still plays at 2.4 s and has ended by 2.6 s.
    engine->RunFor(2.4);
    EXPECT_TRUE(win->isPlaying());
    engine->RunFor(0.2);
    EXPECT_FALSE(win->isPlaying());
    EXPECT_TRUE(music->isPlaying());  // a looping clip wraps
    // Without a wrap the time would stand at about 2.6.
    EXPECT_LT(music->time(), 1.0f);
    // Two plays and one stop make three entries. Wrapping adds no stop for the music, so the last
    // entry belongs to Win.
    ASSERT_GE(audio->History().size(), 3u);
    EXPECT_EQ(audio->History().back().kind, AudioEvent::Kind::Stop);
    EXPECT_EQ(audio->History().back().object, "Win");
}

TEST(Audio, GlobalPauseHoldsEverySourceAndResumes) {
    auto engine = MakeEngine(kSpeakers);
    auto* audio = AudioOf(*engine);
    auto* win = engine->Find("Win")->GetComponent<AudioSource>();
    win->Play();
    engine->RunFor(1.0);
    audio->SetGlobalPause(true);
    engine->RunFor(5.0);
    EXPECT_TRUE(win->isPlaying());  // held, not stopped
    EXPECT_NEAR(win->time(), 1.0f, 0.02f);
    float spectrum[8];
    win->GetSpectrumData(spectrum, 8);
    EXPECT_EQ(spectrum[0], 0.0f);  // silent while paused

    audio->SetGlobalPause(false);
    // No frame has run since the pause was lifted, so the spectrum must follow the pause flag
    // itself.
    win->GetSpectrumData(spectrum, 8);
    EXPECT_GT(spectrum[0], 0.0f);
    EXPECT_GE(spectrum[0], spectrum[7]);  // most energy in the low bands
    // This brings the played time to 2 s, and the next run to 2.6 s, past the clip's 2.5 s. The
    // five paused seconds are not counted.
    engine->RunFor(1.0);
    EXPECT_TRUE(win->isPlaying());
    engine->RunFor(0.6);
    EXPECT_FALSE(win->isPlaying());  // 2.5 s of unpaused play
    win->GetSpectrumData(spectrum, 8);
    EXPECT_EQ(spectrum[0], 0.0f);
}

TEST(Audio, HiddenSourceStopsAndHistoryStaysBounded) {
    auto engine = MakeEngine(kSpeakers);
    auto* audio = AudioOf(*engine);
    auto* music = engine->Find("Music")->GetComponent<AudioSource>();
    // Forty plays too many push out the oldest forty, hit0 to hit39, which leaves hit40 as the
    // first entry kept.
    const size_t plays = AudioSystem::kHistoryLimit + 40;
    for (size_t i = 0; i < plays; ++i) music->PlayOneShot("hit" + std::to_string(i));
    EXPECT_EQ(audio->History().size(), AudioSystem::kHistoryLimit);
    // The newest entries are kept, oldest first, each with its own clip and source.
    size_t expected = plays - AudioSystem::kHistoryLimit;
    for (const AudioEvent& e : audio->History()) {
        EXPECT_EQ(e.clip, "hit" + std::to_string(expected++));
        EXPECT_EQ(e.object, "Music");
    }
    EXPECT_EQ(audio->History().back().clip, "hit" + std::to_string(plays - 1));
    EXPECT_EQ(audio->PlayCount("hit40"), 1);
    // PlayCount covers the kept history only: hit39 was played, but its entry has been dropped.
    EXPECT_EQ(audio->PlayCount("hit39"), 0);
    EXPECT_FALSE(music->isPlaying());  // one-shots leave the source's own clip alone
    music->Play();
    // Hiding the object stops the source at once, with no frame needed.
    engine->Find("Music")->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    music->Play();  // refused on a hidden object
    EXPECT_FALSE(music->isPlaying());
}

// ---- camera and screen ------------------------------------------------------------

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
    auto engine = MakeEngine(R"({"name": "T", "objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [3, -2, -10],
       "components": [{"type": "Camera", "orthographicSize": 5}]}]})");
    Camera* cam = Camera::main(*engine);
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    struct Case {
        Vec3 screen;
        Vec3 world;
    };
    // The orthographic size is half the height of the view, so half the width is 5 * 1080 / 1920 =
    // 2.8125.
    const float halfW = 5 * 1080.0f / 1920.0f;
    // Screen y grows upwards, and screen z is the distance in front of the camera, so 10 from z =
    // -10 lands on 0. In the last row x = 270 is a quarter of the width, half of halfW left of the
    // centre, and y = 1440 is three quarters of the height, giving -2 + 2.5 = 0.5.
    const Case cases[] = {
        {{540, 960, 10}, {3, -2, 0}},
        {{0, 0, 10}, {3 - halfW, -7, 0}},
        {{1080, 1920, 10}, {3 + halfW, 3, 0}},
        {{270, 1440, 10}, {3 - halfW / 2, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        Vec3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        EXPECT_NEAR(w.z, c.world.z, 1e-4f);
        Vec3 back = cam->WorldToScreenPoint(w);
        // The view is 10 units high on 1920 pixels, or 192 pixels a unit, so a small error in
        // world units grows on the way back and needs a wider tolerance.
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    }
    // A squarer screen widens the view, the height stays the orthographic size.
    ASSERT_TRUE(engine->GetSystem<RenderSystem>()->SetScreen(1440, 1080));
    // Half the width is now 5 * 4 / 3, about 6.67, which puts the left edge at about -3.67. The
    // camera picks up the new screen size without a frame.
    EXPECT_NEAR(cam->ScreenToWorldPoint({0, 0, 0}).x, 3 - 5 * 4.0f / 3.0f, 1e-4f);
    EXPECT_FALSE(engine->GetSystem<RenderSystem>()->SetScreen(0, 1080));

    // main() goes by the tag at the time of the call, so a camera that loses its tag is no longer
    // found, though its object still exists.
    engine->Find("Cam")->SetTag("Untagged");
    EXPECT_EQ(Camera::main(*engine), nullptr);
}

// The whole text must be two positive numbers with an x between them: a zero, a minus sign, a
// space or a missing height is refused.
TEST(Screen, ParsesWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    const Case cases[] = {{"1080x1920", true, 1080, 1920}, {"800x600", true, 800, 600},
                          {"0x600", false, 0, 0},          {"800x", false, 0, 0},
                          {"800 x 600", false, 0, 0},      {"-5x10", false, 0, 0}};
    for (const Case& c : cases) {
        // The size is compared only after a successful parse. What a refused text leaves in it is
        // not checked, so callers should go by the return value.
        Screen s{1, 1};
        EXPECT_EQ(Screen::Parse(c.text, &s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s.width, c.w);
            EXPECT_EQ(s.height, c.h);
        }
    }
}

// ---- materials and lines ------------------------------------------------------------

TEST(Render, MaterialsSwapByNameAndAreShared) {
    auto engine = MakeEngine(R"({"name": "T", "objects": [
      {"name": "Body", "components": [{"type": "MeshRenderer", "material": "Default"}]},
      {"name": "Shaft", "components": [{"type": "MeshRenderer", "material": "Default"}]}]})");
    auto* body = engine->Find("Body")->GetComponent<MeshRenderer>();
    auto* shaft = engine->Find("Shaft")->GetComponent<MeshRenderer>();
    EXPECT_EQ(body->material().color, Color::White());
    ASSERT_TRUE(body->SetMaterial("Dead"));  // content/materials/Dead.json
    EXPECT_EQ(body->materialName(), "Dead");
    EXPECT_NEAR(body->material().color.r, 0.45f, 1e-6f);

    // An unknown name returns false and logs the object and field.
    EXPECT_FALSE(body->SetMaterial("NoSuchLook"));
    EXPECT_EQ(body->materialName(), "Dead");  // the old one stays
    EXPECT_TRUE(engine->log().Contains("object 'Body', field 'material'"));

    // A texture offset set through one renderer scrolls every user of that material.
    shaft->material().textureOffset = {-0.355f, 0.1f};
    // A material made in code is found by its name just like one from a content file.
    Material made{"Blue", {0, 0, 1, 1}, {}};
    engine->GetSystem<RenderSystem>()->materials().Add(made);
    // Body was using Dead when the offset was set, yet it finds the offset on returning to
    // Default: the value lives in the shared material and not in the renderer.
    ASSERT_TRUE(body->SetMaterial("Default"));
    EXPECT_EQ(body->material().textureOffset, (Vec2{-0.355f, 0.1f}));
    ASSERT_TRUE(shaft->SetMaterial("Blue"));
    EXPECT_EQ(shaft->material().color, (Color{0, 0, 1, 1}));
}

TEST(Render, LinePointsFollowCountAndSpace) {
    auto engine = MakeEngine(R"({"name": "T", "objects": [
      {"name": "Rope", "position": [1, 2, 0], "components": [{"type": "LineRenderer",
        "points": [[0, 0, 0], [0, -1, 0], [0, -2, 0]], "useWorldSpace": false}]}]})");
    auto* line = engine->Find("Rope")->GetComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 3);
    // With local points the object's position is added: (0, -2, 0) + (1, 2, 0) = (1, 0, 0).
    EXPECT_EQ(line->WorldPosition(2), (Vec3{1, 0, 0}));
    // Four points make 3 the last valid index, so setting point 4 below is out of range.
    line->SetPositionCount(4);
    line->SetPosition(3, {0, -3, 0});
    line->SetPosition(4, {9, 9, 9});  // outside: ignored and logged
    EXPECT_TRUE(engine->log().Contains("point 4 is outside 0..3"));
    EXPECT_EQ(line->GetPosition(3), (Vec3{0, -3, 0}));
    line->SetPositionCount(2);  // cutting the rope drops the tail
    EXPECT_EQ(line->positionCount(), 2);
    // Reading a point that was cut off gives a default Vec3 instead of the old value.
    EXPECT_EQ(line->GetPosition(3), (Vec3{}));
    line->useWorldSpace = true;
    // The stored point is unchanged; it is now read as a world position, so the object's (1, 2, 0)
    // is no longer added.
    EXPECT_EQ(line->WorldPosition(1), (Vec3{0, -1, 0}));
}

}  // namespace
}  // namespace pelmora
