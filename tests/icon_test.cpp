// Emotion icons: the template's kinds, showing by name, the pop and the typed speech line;
// the phone-message opening's callbacks.
#include "stage/Icon.h"

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "seams/OpeningEndLink.h"
#include "stage/Messenger.h"
#include "stage/Playerlv3.h"
#include "tests/stage_fixture.h"

namespace pelmora {
namespace {

using testing::StageTest;

// Spawns one icon from its template, steps time in small frames and checks which children are
// visible, how often the pop sounds and how the scale moves. Child 0 of the icon holds the kinds
// and the speech bubble, and what is shown is read from their active flags. The first frame puts a
// default kind over whatever was asked for, so the tests of sound and timing let 0.2 s pass before
// they measure. The messenger test at the end uses the plain stage fixture and a component that
// counts the end of the opening.
class IconTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        LoadScene(nlohmann::json::array());
        object = Spawn("icon");
        ASSERT_NE(object, nullptr);
        icon = object->GetComponent<Icon>();
        ASSERT_NE(icon, nullptr);
        kinds = object->transform().GetChild(0);
        ASSERT_NE(kinds, nullptr);
    }
    /// Names of the shown children of child 0.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        // Names come out in child order, and each child's own flag decides, so an inactive parent
        // would not empty the list.
        for (Transform* c : kinds->children())
            if (c->gameObject().activeSelf()) out.push_back(c->gameObject().name());
        return out;
    }
    GameObject* object = nullptr;
    Icon* icon = nullptr;
    Transform* kinds = nullptr;
};

TEST_F(IconTest, TemplateHoldsEveryKindInEnumOrderThenTheBubble) {
    // Kinds 0 to 25 and the bubble at 26 make 27. The index is also what IconName takes, so a kind
    // inserted in only one of the two places shifts every later pair and fails here.
    ASSERT_EQ(kinds->childCount(), 27);
    for (int k = 0; k < 26; ++k) {
        GameObject& child = kinds->GetChild(k)->gameObject();
        EXPECT_EQ(child.name(), IconName(k)) << "kind " << k;
        auto* sprite = child.GetComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr) << child.name();
        EXPECT_EQ(sprite->sprite, "icon/" + child.name());
    }
    GameObject& canvas = kinds->GetChild(26)->gameObject();
    EXPECT_EQ(canvas.name(), "Canvas");
    ASSERT_TRUE(icon->text);
    EXPECT_TRUE(icon->text->transform().IsChildOf(&canvas.transform()));
    EXPECT_NE(object->GetComponent<AudioSource>(), nullptr);
}

TEST_F(IconTest, StartsOutOfSightAndItsFirstFrameShowsTheSmileOverAKindGivenAtOnce) {
    EXPECT_EQ(object->transform().position(), (Vec3{100, 100, 100}));
    icon->Loadicon("love");
    EXPECT_EQ(Shown(), std::vector<std::string>{"love"});
    // The request above took effect at once, yet the first frame replaces it. A kind that is meant
    // to stay has to be asked for after that frame.
    engine->Frame(0.005f);
    EXPECT_EQ(Shown(), std::vector<std::string>{"cuoi"});
}

TEST_F(IconTest, ShowingByNameSoundsOnlyForAKind) {
    struct Case {
        const char* name;
        std::vector<std::string> shown;
        int sounds;
    };
    const Case cases[] = {
        {"tucgian", {"tucgian"}, 1},
        {"Read", {"Read"}, 1},
        {"0", {}, 0},  // names no child: hides every kind, silent
        {"nothing", {}, 0},
        {"Canvas", {"Canvas"}, 1},
    };
    Run(0.2);  // past the first-frame smile and its pop
    for (const Case& c : cases) {
        // Plays is a running total, so the count from before the call is subtracted to leave only
        // this case's sounds.
        int before = Plays("pop");
        icon->Loadicon(c.name);
        EXPECT_EQ(Shown(), c.shown) << c.name;
        EXPECT_EQ(Plays("pop") - before, c.sounds) << c.name;
    }
}

TEST_F(IconTest, PopSwellsByAQuarterAfterFiftyMsAndSettlesAtOneByHundredTen) {
    Run(0.2);
    object->transform().SetLocalScale({1, 1, 1});
    icon->Loadicon("0");  // a hidden icon still pops
    float peak = 0, peakZ = 0;
    double peakAt = 0, start = engine->time().time;
    // 30 frames of 0.005 s cover 0.15 s, which is enough for the whole 0.11 s pop and some rest
    // after it.
    for (int i = 0; i < 30; ++i) {
        engine->Frame(0.005f);
        Vec3 s = object->transform().localScale();
        // The small margin keeps the time of the first frame at the peak; without it, rounding
        // noise in a later frame of the same size could move peakAt.
        if (s.x > peak + 1e-6f) peak = s.x, peakZ = s.z, peakAt = engine->time().time - start;
    }
    EXPECT_NEAR(peak, 1.25f, 1e-5f);
    // Depth hardly moves: z gains 0.005 in all while x gains 0.25.
    EXPECT_NEAR(peakZ, 1.005f, 1e-6f);
    // The tolerance is less than one 0.005 s frame, so a peak that comes a whole frame late, at
    // 0.065, fails.
    EXPECT_NEAR(peakAt, 0.06, 0.003);  // 0.01 s lead, then five 0.01 s steps up
    EXPECT_EQ(object->transform().localScale(), Vec3::One());
}

TEST_F(IconTest, OverlappingPopsEndAtExactlyNormalSize) {
    Run(0.2);
    icon->Loadicon("love");
    Run(0.03);
    // The second pop starts 0.03 s into the first, while that one is still growing towards its
    // peak at 0.06 s. A pop that took the swollen size as its normal size would end above one, and
    // the exact comparison below would catch it.
    icon->Loadicon("buon");
    Run(0.2);
    EXPECT_EQ(object->transform().localScale(), Vec3::One());
}

TEST_F(IconTest, LineIsCompleteAfterLeadPlusOneStepPerCharacter) {
    struct Case {
        std::string line;
        std::vector<std::string> prefixes;  // label after each step
    };
    const Case cases[] = {
        {"", {}},
        {"OK", {"O", "OK"}},
        {"Help ...", {"H", "He", "Hel", "Help", "Help ", "Help .", "Help ..", "Help ..."}},
        {"Ch\xc3\xa0o",
         {"C", "Ch", "Ch\xc3\xa0", "Ch\xc3\xa0o"}},  // one step per character, not byte
    };
    Run(0.2);
    for (const Case& c : cases) {
        const std::string& line = c.line;
        // Stale text proves that MakeText clears the label at once and does not wait for the first
        // character.
        icon->text->text = "left over";
        icon->MakeText(line);
        EXPECT_EQ(icon->text->text, "") << line;
        EXPECT_EQ(Shown(), std::vector<std::string>{"Canvas"}) << line;
        double start = engine->time().time;
        // Stops half a frame before the 0.1 s lead is over, when nothing may be typed yet.
        Run(0.1 - 0.0025);
        EXPECT_EQ(icon->text->text, "") << line;
        for (size_t i = 0; i < c.prefixes.size(); ++i) {
            // Half a frame either side of the step that types character i.
            double due = 0.1 + 0.015 * double(i + 1);
            // The wait is worked out from the time really elapsed, so frame rounding does not add
            // up over a long line. For i = 1 the step is due at 0.13 s: the label is checked at
            // about 0.1275 s, where it still has one character, and at about 0.1325 s, where it
            // has two.
            Run(due - 0.0025 - (engine->time().time - start));
            EXPECT_EQ(icon->text->text, i ? c.prefixes[i - 1] : "") << line << " before " << i;
            Run(0.005);
            EXPECT_EQ(icon->text->text, c.prefixes[i]) << line << " after " << i;
        }
        // Further time shows that typing stops at the end of the line. For the empty line, which
        // skips the loop, this is the check that the label stays empty.
        Run(0.1);
        EXPECT_EQ(icon->text->text, line);
    }
}

// ---- messenger ---------------------------------------------------------------------------

class OpeningRecorder : public Component, public OpeningEndLink {
  public:
    int ends = 0;
    void OnEndScript() override { ++ends; }
};

TEST_F(StageTest, MessengerStartsItsAnimationAfterTwoSecondsAndEndsTheOpeningOnce) {
    // Has to come before LoadScene, because the scene text names the component by this type.
    engine->registry().Add<OpeningRecorder>("OpeningRecorder");
    LoadScene(nlohmann::json::parse(R"([
      {"name": "Story2", "components": [{"type": "OpeningRecorder"}]},
      {"name": "Phone", "template": "messenger"}])"));
    auto* messenger = engine->Find("Phone")->GetComponent<Messenger>();
    auto* animator = engine->Find("Phone")->GetComponent<Animator>();
    auto* script = engine->Find("Story2")->GetComponent<OpeningRecorder>();
    ASSERT_TRUE(messenger && animator && script);
    // The clip name is read from the phone's first child, so the count of plays below follows the
    // template if the sound is changed.
    const std::string reply = engine->Find("Phone")
                                  ->transform()
                                  .GetChild(0)
                                  ->gameObject()
                                  .GetComponent<AudioSource>()
                                  ->clip;

    // 1.9 s and then 0.2 s more put the two checks on either side of the two-second start.
    Run(1.9, 0.05f);
    EXPECT_EQ(Messenger::instance.get(), messenger);
    EXPECT_FALSE(animator->enabled());
    Run(0.2, 0.05f);
    EXPECT_TRUE(animator->enabled());

    // The animation's own events: the first reply ends the opening, the second only sounds.
    Run(2.1, 0.05f);
    EXPECT_EQ(script->ends, 1);
    EXPECT_EQ(messenger->check, 1);
    Run(3.0, 0.05f);
    EXPECT_EQ(messenger->check, 2);

    animator->SetEnabled(false);  // drive the callbacks by hand from here
    int before = Plays(reply);
    // With the animator off, only these three calls can add to the counts. Each one sounds and
    // raises check, from 2 to 5, but the opening has already ended and is not ended again.
    for (int i = 0; i < 3; ++i) engine->Find("Phone")->SendMessage("MessenderOn1");
    EXPECT_EQ(script->ends, 1);
    EXPECT_EQ(messenger->check, 5);
    EXPECT_EQ(Plays(reply) - before, 3);
}

}  // namespace
}  // namespace pelmora
