// Tests for the animator (transitions, walking motion, freezing, events, IK) and the timeline
// player, on the small controller and timeline in tests/data/anim.
#include "platform/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_components.h"
#include "platform/render.h"
#include "platform/view_bounds.h"

namespace pelmora {
namespace {

/// Counts animation events and records the args of "Mark".
class EventRecorder : public Component {
  public:
    int starts = 0, steps = 0, lands = 0;
    std::vector<int> marks;
    void Messages(MessageTable& t) override {
        t.On("OnStart", [&] { ++starts; });
        // The event must carry 7. Any other argument adds 100, so a wrong one breaks the count
        // instead of passing as a step.
        t.On("OnStep", [&](const MessageTable::Arg& a) { steps += a.i == 7 ? 1 : 100; });
        t.On("OnLand", [&] { ++lands; });
        t.On("Mark", [&](const MessageTable::Arg& a) { marks.push_back(a.i); });
    }
};

/// Sets the right-hand goal in the IK pass.
class HandGoal : public Component {
  public:
    // In world space, as the test builds it from the bone's position().
    Vec3 goal;
    // Share of the way from the posed hand to the goal: 0.5 stops halfway, 1 reaches it.
    float weight = 1;
    // Sets both the goal and its weight again in each pass, because neither outlasts the frame.
    // Disabling this component is therefore enough to give the hand back to the pose.
    void OnAnimatorIK(int) override {
        auto* a = gameObject().GetComponent<Animator>();
        a->SetIKPosition(IKGoal::RightHand, goal);
        a->SetIKPositionWeight(IKGoal::RightHand, weight);
    }
};

// Holds an engine and pointers into the scene that Load() builds. The pointers are null until
// Load() has run, so each test calls it first; a later call looks all four up again for the new
// scene.
class AnimatorTest : public ::testing::Test {
  protected:
    // The scene text names components by these strings, so the types must be registered before
    // Load() parses a scene.
    AnimatorTest() : engine(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/tests/data/anim", 1}) {
        engine.log().SetEcho(false);
        RegisterAnimationComponents(engine.registry());
        InstallAnimation(engine);
        engine.registry().Add<EventRecorder>("EventRecorder");
        engine.registry().Add<HandGoal>("HandGoal");
    }

    // A character root "Boy" at (5, 1, 0) whose "Model" child carries the animator, facing
    // `yaw`, plus a "Director" object that may carry a timeline.
    void Load(float yaw, const std::string& directorComponents = "[]") {
        // The yaw is spliced in as the rotation about y: at 90 the model walks towards +x, at -90
        // towards -x.
        std::string doc = R"({"name": "T", "objects": [
            {"name": "Boy", "position": [5, 1, 0], "children": [
              {"name": "Model", "position": [0, -0.533, 0.66], "rotation": [0, )" +
                          std::to_string(yaw) + R"(, 0],
               "components": [{"type": "Animator", "controller": "test_rig"},
                              {"type": "EventRecorder"}, {"type": "HandGoal"}]}]},
            {"name": "Director", "components": )" +
                          directorComponents + R"(}]})";
        std::string err;
        ASSERT_TRUE(engine.LoadSceneFromJson(nlohmann::json::parse(doc), "test", &err)) << err;
        model = engine.Find("Boy/Model");
        ASSERT_NE(model, nullptr);
        animator = model->GetComponent<Animator>();
        recorder = model->GetComponent<EventRecorder>();
        hand = model->GetComponent<HandGoal>();
        // Left on, it would pull the right hand at full weight towards a goal that the test hasn't
        // set. The IK test switches it on itself.
        hand->SetEnabled(false);
    }
    // Steps the engine in sixtieths of a second, so 0.3 s is about 18 frames. Checks on time and
    // distance need a tolerance of about one frame.
    void Run(double seconds) { engine.RunFor(seconds, 1.0f / 60.0f); }
    // One leg bone stands for the whole pose. Its local rotation changes with the walk cycle but
    // not with the body's travel, so it tells a frozen pose from a playing one.
    Quat LegRotation() { return animator->GetBoneTransform(Bone::LeftUpperLeg)->localRotation(); }

    Engine engine;
    GameObject* model = nullptr;
    Animator* animator = nullptr;
    EventRecorder* recorder = nullptr;
    HandGoal* hand = nullptr;
};

// A trigger ends in one of two ways: a transition takes it, or ResetAllTriggers clears it before a
// frame can act on it.
TEST_F(AnimatorTest, TriggerLeadsToItsStateAndResetAllTriggersDropsPendingOnes) {
    Load(90);
    EXPECT_EQ(animator->currentStateName(), "idie");
    animator->SetTrigger("walking");
    engine.Frame(1.0f / 60);
    EXPECT_EQ(animator->currentStateName(), "walking");
    EXPECT_FALSE(animator->GetBool("walking")) << "taking the transition consumes the trigger";

    // Goes back to the start state by name, so that the triggers set next are pending in a state
    // that could act on them.
    animator->Play("idie");
    animator->SetTrigger("walking");
    animator->SetTrigger("jump");
    animator->ResetAllTriggers();
    // About thirty frames pass, so a trigger that survived the reset would have been taken by now.
    Run(0.5);
    EXPECT_EQ(animator->currentStateName(), "idie");
    EXPECT_FALSE(animator->GetBool("jump"));
}

// Travel is the speed from the blend table times the animator speed, along the facing. At blend 0
// the table gives 2 units a second; an animator speed of 0.5 makes that 1 unit in the one second
// run.
TEST_F(AnimatorTest, WalkMovesTheAnimatorObjectAtTheBlendSpeedAlongItsFacing) {
    struct Case {
        float yaw, blend, animatorSpeed, dx;  // dx: expected x travel in one second
    };
    const Case cases[] = {
        {90, 0, 1, 2},     // first key of the table
        {90, 0.5f, 1, 3},  // halfway between 2 and 4
        {90, 3, 1, 4},     // clamped at the last key
        {90, 0, 0.5f, 1},  // the animator speed scales the walk
        {-90, 0, 1, -2},   // facing left walks to -x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw) + " blend " + std::to_string(c.blend));
        Load(c.yaw);
        // The walk moves the object that carries the animator and not its parent, so both
        // positions are noted before the run.
        Vec3 root = engine.Find("Boy")->transform().position();
        Vec3 start = model->transform().position();
        animator->speed = c.animatorSpeed;
        // Blend also drives a transition: at 6 the walk ends, as the transitions test shows. The
        // largest value here, 3, is past the table's last key but still keeps the state walking
        // for the whole second.
        animator->SetFloat("Blend", c.blend);
        animator->SetTrigger("walking");
        Run(1.0);
        Vec3 end = model->transform().position();
        EXPECT_NEAR(end.x - start.x, c.dx, 1e-3);
        EXPECT_NEAR(end.y, start.y, 1e-4);
        EXPECT_NEAR(end.z, start.z, 1e-4);
        EXPECT_EQ(engine.Find("Boy")->transform().position(), root) << "the root stays put";
    }
}

// A drawn body is told from a bare rig by a mesh under the animator; the answer is kept
// between frames and must follow the mesh as it comes, hides and goes.
TEST_F(AnimatorTest, BodyMeshIsSeenAsItComesHidesAndGoes) {
    // The fixture registers the animation types only, so a test that adds a MeshRenderer registers
    // the render types as well.
    RegisterRenderComponents(engine.registry());
    Load(90);
    EXPECT_FALSE(animator->HasBodyMesh());
    GameObject* body = engine.CreateObject("Body", &model->transform());
    auto* mesh = body->AddComponent<MeshRenderer>();
    EXPECT_TRUE(animator->HasBodyMesh());
    // Only the child is hidden and the animator's own object stays active, so a kept answer has to
    // notice a change further down the tree.
    body->SetActive(false);
    EXPECT_FALSE(animator->HasBodyMesh());
    body->SetActive(true);
    EXPECT_TRUE(animator->HasBodyMesh());

    // The figure is kept while nothing moves; a bone moved by anyone moves it at once.
    FigureShape before, after;
    // The first call works out the figure that may be kept. No frame runs before the second call,
    // so the second sees the moved head only if moving a bone by itself makes the kept figure out
    // of date.
    ASSERT_TRUE(FigureOf(*animator, &before));
    Transform* head = animator->GetBoneTransform(Bone::Head);
    head->SetPosition(head->position() + Vec3{0.5f, 0, 0});
    ASSERT_TRUE(FigureOf(*animator, &after));
    // The head moved 0.5 along x; asking for more than 0.4 leaves some slack in how the centre
    // follows the bone.
    EXPECT_GT(after.headCentre.x, before.headCentre.x + 0.4f);

    // The mesh must be gone from both answers straight after Destroy, with no frame run in
    // between. Without a drawn body FigureOf returns false.
    engine.Destroy(mesh);
    EXPECT_FALSE(animator->HasBodyMesh());
    EXPECT_FALSE(FigureOf(*animator, &after));
}

// Position, leg rotation, step count and state time are noted after 0.3 s of walking and must all
// be the same after a further second with the animator disabled.
TEST_F(AnimatorTest, DisabledAnimatorFreezesMotionPoseAndEvents) {
    Load(90);
    animator->SetTrigger("walking");
    Run(0.3);
    Vec3 at = model->transform().position();
    Quat leg = LegRotation();
    int steps = recorder->steps;
    animator->SetEnabled(false);
    Run(1.0);
    // Exact comparison is right here: a disabled animator adds no motion, so there is no rounding
    // to allow for.
    EXPECT_EQ(model->transform().position(), at);
    EXPECT_EQ(LegRotation(), leg);
    EXPECT_EQ(recorder->steps, steps);
    // The walking state lasts 1 s, so 0.3 s of play gives a normalized time of 0.3, and the
    // disabled second adds nothing.
    EXPECT_NEAR(animator->normalizedTime(), 0.3f, 0.02f);

    animator->SetEnabled(true);
    Run(0.3);
    // At the slowest speed in the table, 2 units a second, 0.3 s covers about 0.6, so 0.5 leaves
    // room for a lost frame.
    EXPECT_GT(model->transform().position().x, at.x + 0.5f);
    EXPECT_NE(LegRotation(), leg);
    EXPECT_EQ(animator->currentStateName(), "walking") << "re-enabling keeps the state";
}

TEST_F(AnimatorTest, EventsFireOncePerPassAndAgainEachLoop) {
    Load(90);
    animator->SetTrigger("walking");
    struct Step {
        double runFor;
        int starts, steps;
    };
    // walking lasts 1 s: OnStart at 0 (entry), 1, 2...; OnStep at 0.5, 1.5, ...
    const Step script[] = {{0.1, 1, 0}, {0.3, 1, 0}, {0.2, 1, 1}, {0.3, 1, 1},
                           {0.2, 2, 1}, {0.5, 2, 2}, {0.2, 2, 2}};
    // The checks fall at 0.1, 0.4, 0.6, 0.9, 1.1, 1.6 and 1.8 s. Each is at least 0.1 s, or six
    // frames, away from the nearest event after entry, so rounding in the frame count can't carry
    // an event across a check.
    double t = 0;
    for (const Step& s : script) {
        Run(s.runFor);
        t += s.runFor;
        SCOPED_TRACE("at " + std::to_string(t) + " s");
        EXPECT_EQ(recorder->starts, s.starts);
        EXPECT_EQ(recorder->steps, s.steps);
    }
    // Re-entering the state fires its start event again, at once.
    animator->SetTrigger("walking");
    engine.Frame(1.0f / 60);
    // The clock stands near 1.8 s, before the loop at 2 s, so the third start can only come from
    // entering the state again.
    EXPECT_EQ(recorder->starts, 3);
}

// Each block ends back in idie, which is where the next one needs to begin. Together they cover a
// bool, an integer and a float condition, then a state that leaves by its exit time.
TEST_F(AnimatorTest, TransitionsOnConditionsAndExitTime) {
    Load(90);
    animator->SetBool("drag", true);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(animator->currentStateName(), "drag");
    animator->SetBool("drag", false);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(animator->currentStateName(), "idie");

    animator->SetInteger("check", 2);
    Run(0.2);
    EXPECT_EQ(animator->currentStateName(), "fight")
        << "an any-state condition holding does not restart it";
    // The condition holds on every frame of the 0.2 s. If each frame entered the state again, its
    // time would stay near zero.
    EXPECT_GT(animator->normalizedTime(), 0.15f);
    animator->SetInteger("check", 0);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(animator->currentStateName(), "idie");

    animator->SetTrigger("walking");
    engine.Frame(1.0f / 60);
    // The frame before this one has already entered walking, so the next frame tests the float
    // condition alone.
    animator->SetFloat("Blend", 6);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(animator->currentStateName(), "idie");

    // jump: a 0.5 s one-shot that lunges only with root motion, lands, then goes back to idie.
    animator->applyRootMotion = true;
    Vec3 start = model->transform().position();
    animator->SetTrigger("jump");
    // The checks come at about 0.4, 0.6 and 0.7 s after the trigger: before the landing event,
    // after it, and once the 0.5 s state has given way to idie.
    Run(0.4);
    EXPECT_EQ(animator->currentStateName(), "jump");
    EXPECT_EQ(recorder->lands, 0);
    Run(0.2);
    EXPECT_EQ(recorder->lands, 1);
    Run(0.1);
    EXPECT_EQ(animator->currentStateName(), "idie");
    EXPECT_EQ(recorder->lands, 1);
    // At 3 units a second one frame covers 0.05, so the tolerance of 0.06 allows the lunge to be
    // one frame longer or shorter.
    EXPECT_NEAR(model->transform().position().x - start.x, 1.5f, 0.06f);  // 3 u/s for 0.5 s
}

TEST_F(AnimatorTest, IkMovesTheHandBoneAndWhatItHolds) {
    Load(90);
    Transform* rightHand = animator->GetBoneTransform(Bone::RightHand);
    ASSERT_NE(rightHand, nullptr);
    EXPECT_TRUE(rightHand->IsChildOf(&model->transform()));
    EXPECT_EQ(animator->GetBoneTransform(Bone::Hips)->parent(), &model->transform());

    // A prop held the way TakeAxWeponRightHand does it: placed at the bone, parented to it.
    GameObject* prop = engine.CreateObject("Ax");
    prop->transform().SetPosition(rightHand->position());
    prop->transform().SetParent(rightHand);

    // Noted before any frame has run. The idle pose must keep the hand at this point, because the
    // last check expects it back there.
    Vec3 rest = rightHand->position();
    Vec3 goal = rest + Vec3{0.4f, 0.6f, 0};
    hand->goal = goal;
    hand->weight = 0.5f;
    hand->SetEnabled(true);
    engine.Frame(1.0f / 60);
    // Half the weight covers half the offset: 0.4 and 0.6 become 0.2 and 0.3, counted from the
    // posed hand.
    EXPECT_LT(Distance(rightHand->position(), rest + Vec3{0.2f, 0.3f, 0}), 1e-3f);

    hand->weight = 1;
    engine.Frame(1.0f / 60);
    EXPECT_LT(Distance(rightHand->position(), goal), 1e-3f);
    // Nothing moves the prop directly. It follows as a child of the bone, so this holds only if IK
    // writes to the bone's transform itself.
    EXPECT_LT(Distance(prop->transform().position(), goal), 1e-3f);
    EXPECT_LT(Distance(animator->BonePosition(Bone::RightHand), goal), 1e-3f);

    hand->SetEnabled(false);  // goals last one frame: the pose takes the hand back
    engine.Frame(1.0f / 60);
    EXPECT_LT(Distance(rightHand->position(), rest), 1e-3f);
}

// A parameter used as the wrong kind counts as unknown, in a read as well as in a write: "walking"
// is a trigger and "Blend" a float. Such a write changes nothing and such a read gives 0.
TEST_F(AnimatorTest, UnknownParametersDoNothingButAreListed) {
    Load(90);
    animator->SetTrigger("nosuch");
    animator->SetFloat("walking", 1);  // a trigger, not a float
    EXPECT_EQ(animator->GetInteger("Blend"), 0);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(animator->currentStateName(), "idie");
    // Names are listed in the order they were used, and they go to this list instead of the log.
    EXPECT_EQ(animator->unknownParameters(),
              (std::vector<std::string>{"nosuch", "walking", "Blend"}));
    EXPECT_FALSE(engine.log().Contains("nosuch"));
    EXPECT_TRUE(animator->HasParameter("drag"));
    EXPECT_FALSE(animator->HasParameter("nosuch"));
}

// Each document breaks one rule, and parsing must return null with an error that points at the
// place. Only part of the message is compared, so the wording around it is free to change.
TEST(AnimatorControllerTest, LoadErrorsNameTheFileStateAndField) {
    struct Case {
        const char* doc;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"states": [{"name": "walk", "length": 0}]})", "c.json: state 'walk', field 'length'"},
        {R"({"states": [{"name": "walk", "motion": [{"blend": 0}]}]})",
         "c.json: state 'walk', field 'motion'"},
        {R"({"states": [{"name": "walk", "poses": [{"bones": {"Tail": {}}}]}]})",
         "field 'poses.bones.Tail': no such bone"},
        {R"({"states": [{"name": "walk", "events": [{"time": 2, "message": "X"}]}]})",
         "state 'walk', event 0, field 'time'"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "exitTime": 1}]})",
         "transition 0, field 'to': no state 'b'"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "any", "to": "a", "trigger": "go"}]})",
         "field 'trigger': no trigger parameter 'go'"},
        {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "a"}],
             "transitions": [{"from": "a", "to": "a",
                              "conditions": [{"parameter": "n", "is": true}]}]})",
         "field 'conditions.is'"},
        {R"({"states": [{"name": "a"}], "defaultState": "b"})", "field 'defaultState'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ParseAnimatorController(nlohmann::json::parse(c.doc), "c.json", &error), nullptr)
            << c.doc;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The shipped example controller loads.
    Content content(std::string(PELMORA_SOURCE_DIR) + "/content");
    std::string error;
    auto doc = content.Json("animators/sample_walker.json", &error);
    // Stops the test here on failure, as the next check dereferences the document.
    ASSERT_NE(doc, nullptr) << error;
    EXPECT_NE(ParseAnimatorController(*doc, "sample_walker.json", &error), nullptr) << error;
}

TEST_F(AnimatorTest, TimelineFiresEntriesOnceInOrderAndPauseHolds) {
    // The director has an EventRecorder of its own, and the timeline's marks are counted there and
    // not on the model.
    Load(90,
         R"([{"type": "TimelinePlayer", "timeline": "test_sequence"}, {"type": "EventRecorder"}])");
    auto* director = engine.Find("Director");
    auto* player = director->GetComponent<TimelinePlayer>();
    auto* marks = director->GetComponent<EventRecorder>();
    // The player is already playing once the scene is loaded, without a call to Play().
    EXPECT_EQ(player->state(), TimelineState::Playing);

    Run(0.6);
    // The test sets no trigger itself, so the walk was started by the timeline.
    EXPECT_EQ(animator->currentStateName(), "walking");
    Run(0.6);
    EXPECT_EQ(marks->marks, std::vector<int>{1});
    player->Pause();
    Run(2.0);
    EXPECT_EQ(marks->marks, std::vector<int>{1});
    // Two runs of 0.6 s make 1.2 s, and the two paused seconds don't count.
    EXPECT_NEAR(player->playTime(), 1.2, 0.02);

    player->Play();
    // Play() goes on from 1.2 s. Three more seconds would give 4.2, past the end, so the time
    // stops at 3.0 and marks 2 and 3 fire once each.
    Run(3.0);
    EXPECT_EQ(marks->marks, (std::vector<int>{1, 2, 3}));
    EXPECT_NEAR(player->playTime(), 3.0, 1e-6) << "holds at the end";

    // Stop() rewinds, unlike Pause(), so the next 1.1 s pass the first mark again and add a second
    // 1.
    player->Stop();
    player->Play();
    Run(1.1);
    EXPECT_EQ(marks->marks, (std::vector<int>{1, 2, 3, 1}));
}

}  // namespace
}  // namespace pelmora
