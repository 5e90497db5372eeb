// The character controller in small scenes built from the character template: the death hook
// and its guard, ball contacts, pose tables, facing, looks, the 3D ragdoll and icons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "play/Managerlv.h"
#include "play/Uimanager.h"
#include "stage/Icon.h"
#include "stage/Playerlv3.h"
#include "stage/Zombie.h"
#include "state/PelmoraData.h"
#include "tests/stage_fixture.h"

namespace pelmora {
namespace {

using nlohmann::json;

// SetUp builds one engine for the test and Load fills it. A test that loads again in a loop has to
// look its characters up afresh with P, since the earlier pointers belong to the scene before.
class CharacterTest : public ::testing::Test {
  protected:
    // Tests run in troll mode unless they set another. This bears on results: outside story a
    // death keeps Blend, and the start-up pose is one of three idles.
    void SetUp() override {
        engine = testing::MakeStageEngine(7);
        PelmoraData::mod = ModChose::troll;
    }
    // The engine goes first, so the scene is torn down under the mode the test ran in; then the
    // static mode is put back for later tests.
    void TearDown() override {
        engine.reset();
        PelmoraData::mod = ModChose::story;
    }

    /// Loads a scene of a floor plus `objects`; characters come from the template.
    void Load(json objects) {
        // 2D and 3D physics are separate worlds, so the characters need a floor in both. The 2D
        // box is 1 high and centred on y -1.1, which puts its top at -0.6.
        json all = json::array({{{"name", "Floor"},
                                 {"position", {0, -1.1, 0}},
                                 {"components", {{{"type", "BoxCollider2D"}, {"size", {60, 1}}}}}},
                                {{"name", "Floor3D"},
                                 {"position", {0, -0.55, 0}},
                                 {"components", {{{"type", "Floor3D"}}}}}});
        for (auto& o : objects) all.push_back(o);
        std::string err;
        ASSERT_TRUE(engine->LoadSceneFromJson(json{{"name", "T"}, {"objects", all}}, "test", &err))
            << err;
    }
    // playerFields are merged into the Playerlv3 component, which is how a test adds a field such
    // as choseUi. The components entry is an array of one, so a caller can push a further
    // component onto it, as the zombie test does.
    static json Character(const std::string& name, float x, json playerFields = json::object()) {
        json fields = {{"type", "Playerlv3"}};
        fields.update(playerFields);
        return {{"name", name},
                {"template", "character"},
                {"position", {x, 0, 0}},
                {"components", {fields}}};
    }
    // The component is disabled, yet Uimanager::instance is still set once the scene is loaded, so
    // a death can be recorded there.
    static json Ui(int checkValueLevel = 0) {
        return {
            {"name", "UI"},
            {"components",
             {{{"type", "Uimanager"}, {"enabled", false}, {"checkValueLevel", checkValueLevel}}}}};
    }
    // Gives null both for a name that is not found and for an object without the component.
    Playerlv3* P(const char* name) {
        GameObject* o = engine->Find(name);
        return o ? o->GetComponent<Playerlv3>() : nullptr;
    }
    void Run(double seconds) { engine->RunFor(seconds); }

    std::unique_ptr<Engine> engine;
};

// Tests below reach parts of a character by child index, so this pins the order: child 0 carries
// the animator and child 2 is the 2D ragdoll, inactive until a death swaps it in. Reordering the
// template would send those lookups to the wrong object.
TEST_F(CharacterTest, TemplateHasTheLayoutTheOperationsAddress) {
    Load(json::array({Character("Boy", 0)}));
    Playerlv3* boy = P("Boy");
    ASSERT_NE(boy, nullptr);
    Transform& root = boy->transform();
    EXPECT_EQ(root.childCount(), 3);
    EXPECT_TRUE(boy->gameObject().CompareTag("Player"));
    ASSERT_TRUE(boy->amin);
    EXPECT_EQ(&boy->amin->transform(), root.GetChild(0));
    Vec3 rest = boy->amin->transform().localPosition();
    EXPECT_NEAR(rest.y, -0.533f, 1e-5);
    EXPECT_NEAR(rest.z, 0.66f, 1e-5);
    EXPECT_EQ(boy->poscheck.get(), root.GetChild(0)->GetChild(1));
    EXPECT_NE(boy->BodyMesh(), nullptr);
    GameObject& ragdoll = root.GetChild(2)->gameObject();
    EXPECT_FALSE(ragdoll.activeSelf());
    EXPECT_NE(ragdoll.transform().GetChild(0)->gameObject().GetComponent<Rigidbody2D>(), nullptr);
    for (int i = 1; i <= 9; ++i)
        EXPECT_NE(ragdoll.transform().GetChild(i)->gameObject().GetComponent<HingeJoint2D>(),
                  nullptr)
            << i;
    // The order of body3D matters as well: tests below take index 0 as the hips and check the
    // colliders of the girl look at fixed indices.
    ASSERT_EQ(boy->body3D.size(), 11u);
    for (auto& bone : boy->body3D) {
        ASSERT_TRUE(bone);
        EXPECT_NE(bone->GetComponent<Rigidbody>(), nullptr) << bone->name();
    }
    EXPECT_EQ(boy->body3D[0]->name(), "Hips");
    EXPECT_EQ(boy->body3D[0]->transform().GetChild(0)->gameObject().name(), "DP");
    // The animator uses the template's bones rather than making its own.
    EXPECT_EQ(boy->amin->GetBoneTransform(Bone::Hips), &boy->body3D[0]->transform());
    EXPECT_TRUE(boy->amin->unknownParameters().empty());
}

// isfordie is true while the character lives and false after Ondie. A death goes into dieObject if
// the character has a choseUi marker and nobody was recorded before, so Boy is recorded when he
// has a marker, and Girl when he has none.
TEST_F(CharacterTest, DeathHookRecordsOnlyTheFirstCandidateAndRunsOnce) {
    struct Case {
        const char* name;
        bool firstHasMarker;
        const char* recorded;  // after both deaths
    };
    for (const Case& c :
         {Case{"two candidates", true, "Boy"}, Case{"bystander first", false, "Girl"}}) {
        SCOPED_TRACE(c.name);
        json boyFields = c.firstHasMarker ? json{{"choseUi", "Marker"}} : json::object();
        Load(json::array({Ui(),
                          {{"name", "Marker"}},
                          {{"name", "Marker2"}},
                          Character("Boy", 0, boyFields),
                          Character("Girl", 3, {{"choseUi", "Marker2"}})}));
        Playerlv3* boy = P("Boy");
        Playerlv3* girl = P("Girl");
        Uimanager* ui = Uimanager::instance.get();
        ASSERT_TRUE(ui && boy && girl);
        engine->log().Clear();

        boy->Ondie();
        if (!c.firstHasMarker) {
            EXPECT_FALSE(ui->dieObject);
        }
        girl->Ondie();
        ASSERT_TRUE(ui->dieObject);
        EXPECT_EQ(ui->dieObject->name(), c.recorded);
        EXPECT_FALSE(boy->isfordie);
        EXPECT_FALSE(girl->isfordie);
        EXPECT_TRUE(engine->log().Contains("cldt"));
    }
}

// One death is checked step by step. A second Ondie on the same character must then stop at its
// guard before it touches the sound, triggers, material or grave.
TEST_F(CharacterTest, DeathHookStepsAndItsGuard) {
    Load(json::array(
        {Ui(5),
         {{"name", "Marker"}},
         {{"name", "Grave"}, {"active", false}},
         {{"name", "Sound"},
          {"components", {{{"type", "SoundManager"}, {"die", "Sound/die"}}}},
          {"children",
           {{{"name", "die"}, {"components", {{{"type", "AudioSource"}, {"clip", "die"}}}}}}}},
         Character("Boy", 0, {{"choseUi", "Marker"}, {"rip", "Grave"}})}));
    Playerlv3* boy = P("Boy");
    ASSERT_TRUE(boy);
    Run(0.1);
    auto* capsule = boy->gameObject().GetComponent<CapsuleCollider2D>();
    // The inactive Grave is already a root itself, so one root more after the death means a new
    // object was placed, not that this one was switched on.
    size_t roots = engine->roots().size();

    auto* deathSound = engine->Find("Sound/die")->GetComponent<AudioSource>();
    boy->Ondie();
    EXPECT_TRUE(deathSound->isPlaying());
    EXPECT_TRUE(boy->amin->GetBool("die"));
    EXPECT_EQ(boy->BodyMesh()->materialName(), "character_dead");
    EXPECT_EQ(engine->roots().size(), roots + 1) << "grave marker placed";
    EXPECT_NEAR(capsule->offset().x, -0.047f, 1e-6);
    EXPECT_NEAR(capsule->offset().y, -0.42f, 1e-6);
    EXPECT_NEAR(capsule->size().x, 0.14f, 1e-6);
    EXPECT_FALSE(capsule->enabled()) << "checkValueLevel 5 takes the body out";

    // A second death changes nothing: no trigger, no second grave, no other material.
    boy->amin->ResetAllTriggers();
    // Blend, the colour and the stopped sound are given values that a death would overwrite, so a
    // step that ran twice would show.
    boy->amin->SetFloat("Blend", 2);
    boy->ColorChange("character_blue");
    deathSound->Stop();
    boy->Ondie();
    EXPECT_FALSE(deathSound->isPlaying());
    EXPECT_FALSE(boy->amin->GetBool("die"));
    EXPECT_FLOAT_EQ(boy->amin->GetFloat("Blend"), 2);
    EXPECT_EQ(boy->BodyMesh()->materialName(), "character_blue");
    EXPECT_EQ(engine->roots().size(), roots + 1);
}

// Uimanager is optional: without one there is nowhere to record the death and no checkValueLevel
// to act on, so the capsule stays enabled while the death pose still starts.
TEST_F(CharacterTest, DeathWithoutUimanagerStillAnimates) {
    Load(json::array({Character("Boy", 0)}));
    Playerlv3* boy = P("Boy");
    boy->Ondie();
    EXPECT_TRUE(boy->amin->GetBool("die"));
    EXPECT_TRUE(boy->gameObject().GetComponent<CapsuleCollider2D>()->enabled());
}

TEST_F(CharacterTest, BodyMaterialChangesOnlyWithExactlyThreeChildren) {
    json four = Character("Four", 3);
    // The template brings three children and this adds a fourth. At four the material step is
    // skipped and the body keeps character_normal.
    four["children"] = json::array({{{"name", "Extra"}}});
    Load(json::array({Character("Three", 0), four}));
    P("Three")->Ondie();
    P("Four")->Ondie();
    EXPECT_EQ(P("Three")->BodyMesh()->materialName(), "character_dead");
    EXPECT_EQ(P("Four")->transform().childCount(), 4);
    EXPECT_EQ(P("Four")->BodyMesh()->materialName(), "character_normal");
}

// Blend is preset to 0.75 so that both outcomes stand out: story must bring it to 0, while troll
// and domino must leave it.
TEST_F(CharacterTest, StoryModeDiesAtBlendZeroOtherModesKeepBlend) {
    for (ModChose mode : {ModChose::story, ModChose::troll, ModChose::domino}) {
        SCOPED_TRACE(int(mode));
        PelmoraData::mod = mode;
        Load(json::array({{{"name", "Manager"}, {"components", {{{"type", "Managerlv"}}}}},
                          Character("Boy", 0)}));
        Playerlv3* boy = P("Boy");
        boy->amin->SetFloat("Blend", 0.75f);
        boy->Ondie();
        EXPECT_FLOAT_EQ(boy->amin->GetFloat("Blend"), mode == ModChose::story ? 0.0f : 0.75f);
    }
}

// The ball waits inactive above his head until the stance is taken, so it cannot touch him
// earlier. The pushing case is over in 1.5 s, inside the 4 s for which a push protects him; the
// last case waits 4.1 s first, and the same ball then kills.
TEST_F(CharacterTest, BallKillsOnlyACharacterThatIsNotPushingOrKicking) {
    enum class Stance { Plain, Pushing, Kicked, PushOver };
    struct Case {
        const char* name;
        Stance stance;
        bool dies;
    };
    for (const Case& c :
         {Case{"plain", Stance::Plain, true}, Case{"pushing", Stance::Pushing, false},
          Case{"kicked", Stance::Kicked, false},
          Case{"push over after 4 s", Stance::PushOver, true}}) {
        SCOPED_TRACE(c.name);
        Load(json::array({Character("Boy", 0),
                          {{"name", "Ball"},
                           {"tag", "ball"},
                           {"active", false},
                           {"position", {0, 3, 0}},
                           {"components",
                            {{{"type", "Rigidbody2D"}, {"mass", 2}},
                             {{"type", "CircleCollider2D"}, {"radius", 0.3}}}}}}));
        Playerlv3* boy = P("Boy");
        GameObject* ball = engine->FindIncludingInactive("Ball");
        Run(0.1);
        if (c.stance == Stance::Pushing || c.stance == Stance::PushOver) boy->OnPush(ball);
        if (c.stance == Stance::Kicked) boy->OnKick(ball);
        if (c.stance == Stance::PushOver) Run(4.1);
        ball->SetActive(true);
        Run(1.5);
        EXPECT_EQ(!boy->isfordie, c.dies);
    }
}

// The pusher is hidden at the character's middle. Shown there it would sit inside his own
// capsule and shove him away before it reached its point; the ball must take the shove.
TEST_F(CharacterTest, PushShovesTheBallNotThePusher) {
    Load(json::array({Character("Boy", 0),
                      {{"name", "Ball"},
                       {"tag", "ball"},
                       {"position", {0.8, -0.1, 0}},
                       {"components",
                        {{{"type", "Rigidbody2D"}, {"mass", 1}},
                         {{"type", "CircleCollider2D"}, {"radius", 0.5}}}}}}));
    Playerlv3* boy = P("Boy");
    GameObject* ball = engine->Find("Ball");
    Run(0.6);  // both at rest (the ball asleep)
    const float boyX = boy->transform().position().x, ballX = ball->transform().position().x;
    boy->OnPush(ball);
    engine->Frame(float(engine->time().fixedDeltaTime));  // a physics step before any Update
    Run(0.5);
    EXPECT_NEAR(boy->transform().position().x, boyX, 0.05f);
    EXPECT_GT(ball->transform().position().x, ballX + 0.1f);
    EXPECT_TRUE(boy->isfordie) << "the pushed ball does not kill the pusher";
}

// OnWalkAnimation and OnIdieAnimation clear pending triggers, while OnRunAnimation keeps them. All
// three write the looked-up number to Blend, and an index outside its table gives 0.
TEST_F(CharacterTest, PoseTablesSetBlendAndHandleTriggers) {
    Load(json::array({Character("Boy", 0)}));
    Playerlv3* boy = P("Boy");
    Animator* a = boy->amin.get();
    const float walk[] = {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 2.0f, 3.0f};
    for (int i = 0; i < 9; ++i) {
        // Set again on every pass because the previous call cleared it; otherwise the last check
        // would pass with nothing to clear.
        a->SetTrigger("jump");
        boy->OnWalkAnimation(i);
        EXPECT_FLOAT_EQ(a->GetFloat("Blend"), walk[i]) << i;
        EXPECT_TRUE(a->GetBool("walking"));
        EXPECT_FALSE(a->GetBool("jump")) << "walking clears pending triggers";
    }
    const float run[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(RunBlend(i), run[i]);
    // Indices 0 to 7 step by sevenths, cut to two or three digits (index 3 gives 0.428). From
    // index 8 on the value is the index minus 6, so index 10 gives 4. No single formula covers
    // both parts.
    const float idle[] = {0, 0.142f, 0.285f, 0.428f, 0.57f, 0.71f, 0.85f, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(IdieBlend(i), idle[i]);
    for (int bad : {-1, 9, 100}) EXPECT_FLOAT_EQ(WalkBlend(bad), 0);
    EXPECT_FLOAT_EQ(RunBlend(5), 0);
    EXPECT_FLOAT_EQ(IdieBlend(13), 0);

    a->SetTrigger("jump");
    boy->OnRunAnimation(int(RunMode::ChayNhanh));
    EXPECT_TRUE(a->GetBool("jump")) << "run keeps pending triggers";
    EXPECT_FLOAT_EQ(a->GetFloat("Blend"), 3);
    boy->OnIdieAnimation(int(IdieMode::buon));
    EXPECT_FALSE(a->GetBool("jump"));
    EXPECT_FLOAT_EQ(a->GetFloat("Blend"), 4);
}

// Walking carries the animator's object away and leaves the root, with its capsule, behind.
// BackPlayerToPosAmin then moves the root to where the figure stands and zeroes the figure's local
// x, so the figure stays in place in the world.
TEST_F(CharacterTest, WalkingMovesTheAnimatorObjectNotTheRoot) {
    Load(json::array({Character("Boy", 0)}));
    Playerlv3* boy = P("Boy");
    Run(2.0);  // the start-up pose has enabled the animator
    boy->Turn(true);
    boy->OnWalkAnimation(int(WalkMod::binhThuong));
    float x0 = boy->amin->transform().position().x;
    Run(1.0);
    EXPECT_NEAR(boy->amin->transform().position().x - x0, 1.2f, 0.15f);
    EXPECT_NEAR(boy->transform().position().x, 0, 0.05f);
    boy->BackPlayerToPosAmin();
    EXPECT_NEAR(boy->transform().position().x, x0 + 1.2f, 0.15f);
    EXPECT_NEAR(boy->amin->transform().localPosition().x, 0, 1e-5);
}

TEST_F(CharacterTest, FacingAndTheRelativeTurnOfPush) {
    Load(json::array({Character("Boy", 0),
                      {{"name", "Right"}, {"position", {5, 0, 0}}},
                      {{"name", "Left"}, {"position", {-5, 0, 0}}}}));
    Playerlv3* boy = P("Boy");
    // Facing by the model's forward axis (+x is right); Euler angles may wrap to 0..360.
    auto facing = [&] { return boy->amin->transform().forward().x; };
    boy->Turn(true);
    EXPECT_NEAR(facing(), 1, 1e-4);
    boy->Turn(false);
    EXPECT_NEAR(facing(), -1, 1e-4);
    boy->Turning(180);
    boy->OnPush(engine->Find("Right"));  // facing the viewer, the push turns to the right
    EXPECT_NEAR(facing(), 1, 1e-4);
    EXPECT_TRUE(boy->isMainPlayer);
    EXPECT_TRUE(boy->post->activeSelf());
    // Turned back to 180 first, because the turn is relative to the present yaw and the push has
    // just left him facing right.
    boy->Turning(180);
    boy->OnKick(engine->Find("Left"));
    EXPECT_NEAR(facing(), -1, 1e-4);
    EXPECT_TRUE(boy->iskick);
}

// IsGirl(false) comes first to show that vay stays hidden for it. IsGirl(true) then shows vay,
// changes the material of body and mong, and leaves the capsules of bones 1 and 3 on and that of
// bone 2 off.
TEST_F(CharacterTest, GirlLook) {
    Load(json::array({Character("Girl", 0)}));
    Playerlv3* girl = P("Girl");
    girl->IsGirl(false);
    EXPECT_FALSE(girl->vay->activeSelf());
    girl->IsGirl(true);
    EXPECT_TRUE(girl->vay->activeSelf());
    EXPECT_EQ(girl->BodyMesh()->materialName(), "character_girl");
    EXPECT_EQ(girl->mong->GetComponent<MeshRenderer>()->materialName(), "character_girl");
    EXPECT_TRUE(girl->body3D[1]->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(girl->body3D[3]->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(girl->body3D[2]->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(engine->log().Contains("dm"));
}

TEST_F(CharacterTest, RagdollDeathIn2DFlingsTheRagdoll) {
    Load(json::array({Character("Boy", 0)}));
    Playerlv3* boy = P("Boy");
    Run(0.1);
    // Read before the blow, while the figure is still active. The ragdoll that replaces it has to
    // end at this height.
    const float feet = boy->amin->BonePosition(Bone::LeftFoot).y;
    boy->OnDieFocore2D(6, 4);
    Transform* torso = boy->transform().GetChild(2)->GetChild(0);
    float x0 = torso->position().x;
    EXPECT_FALSE(boy->transform().GetChild(0)->gameObject().activeSelf());
    // The fallen body takes over where the figure stood: its legs end at the figure's feet,
    // not inside the floor under them (the drawn shin overhangs its collider a little).
    Vec2 low, high;
    auto* shin = boy->transform().Find("Ragdoll2D/LowerLegL");
    shin->gameObject().GetComponent<SpriteRenderer>()->Bounds(&low, &high);
    EXPECT_NEAR(low.y, feet, 0.08f);
    Run(0.3);
    EXPECT_GT(torso->position().x - x0, 0.3f) << "the torso drags its limbs along";
}

// The blow is -10 along x and 5 up. The hips are sampled in flight at 0.3 s and again 3 s later:
// first up and to the left, then lower than standing, further left and nearly still.
TEST_F(CharacterTest, StrikeIn3DFliesAndLandsLimp) {
    Load(json::array({Character("Boy", 0)}));
    Playerlv3* boy = P("Boy");
    Run(2.0);
    Transform& hips = boy->body3D[0]->transform();
    Vec3 start = hips.position();
    boy->OnDieFocore3D(-10, 5, 0);
    EXPECT_FALSE(boy->amin->enabled());
    Run(0.3);
    Vec3 mid = hips.position();
    EXPECT_LT(mid.x, start.x - 1.5f) << "flies with the blow";
    EXPECT_GT(mid.y, start.y) << "lifted";
    Run(3.0);
    Vec3 end = hips.position();
    EXPECT_LT(end.y, start.y - 0.3f) << "lies on the floor";
    EXPECT_GT(end.y, -0.6f) << "above the floor";
    EXPECT_LT(end.x, mid.x);
    auto* body = boy->body3D[0]->GetComponent<Rigidbody>();
    EXPECT_LT(std::fabs(body->velocity().x), 1.0f) << "came to rest";
}

TEST_F(CharacterTest, CorpsesHeapedOnOneSpotComeToRestAndSleep) {
    // Suitors falling one after another at the foot of a wall: bones that touched their
    // neighbours at the joints, or light bones kicked by the heap, kept every corpse twitching
    // and the whole heap solved every step for the rest of the level.
    Load(json::array({Character("A", 0), Character("B", 0.3f), Character("C", 0.6f)}));
    Run(2.0);
    for (const char* name : {"A", "B", "C"}) {
        // A zero blow lets the character go limp where it stands, so bodies set 0.3 apart fall
        // onto one another.
        P(name)->OnDieFocore3D(0, 0, 0);
        Run(1.0);
    }
    Run(6.0);
    for (const char* name : {"A", "B", "C"})
        for (const Ref<GameObject>& bone : P(name)->body3D) {
            auto* body = bone->GetComponent<Rigidbody>();
            if (!body) continue;
            SCOPED_TRACE(std::string(name) + " " + bone->name());
            // Low speed alone is not enough: a body that jitters under the limit is still solved
            // at each step, while a sleeping one is left out until something wakes it.
            EXPECT_TRUE(body->IsSleeping());
            EXPECT_LT(body->velocity().Length(), 0.05f);
        }
}

// BodyPoint gives poscheck while the figure is posed and follows the bones once it is limp. The
// blow here is straight up, so the two part clearly: the body point climbs by more than 0.5 while
// poscheck stays within 0.001.
TEST_F(CharacterTest, BodyPointFollowsTheRagdollOffALedge) {
    // A man on a short ledge knocked off it: the reference point stays with the frozen
    // animator object, the body point goes down with the bones.
    Load(json::array({Character("Boy", 0)}));
    Playerlv3* boy = P("Boy");
    Run(1.0);
    Vec3 before = boy->BodyPoint();
    EXPECT_NEAR(before.x, boy->poscheck->position().x, 1e-4f) << "posed: the reference point";
    boy->OnDieFocore3D(0, 12, 0);
    Run(0.4);
    EXPECT_GT(boy->BodyPoint().y, before.y + 0.5f) << "rises with the bones";
    EXPECT_NEAR(boy->poscheck->position().y, before.y, 1e-3f) << "the animator object is frozen";
}

// The animators are still off after one frame and on by 2 s, so the pose starts after a delay.
// This is why tests that walk or strike in 3D run the scene for a while first.
TEST_F(CharacterTest, StartUpPoseOutsideStoryIsOneOfThreeIdles) {
    Load(json::array({Character("A", 0), Character("B", 2), Character("C", 4)}));
    engine->Frame(1.0f / 60);
    for (const char* n : {"A", "B", "C"}) EXPECT_FALSE(P(n)->amin->enabled()) << n;
    Run(2.0);
    for (const char* n : {"A", "B", "C"}) {
        Animator* a = P(n)->amin.get();
        EXPECT_TRUE(a->enabled()) << n;
        float b = a->GetFloat("Blend");
        // 0.571 is not the 0.57 that IdieBlend(4) returns. The tolerance of 1e-6 tells them apart,
        // so putting the table's value here would fail.
        EXPECT_TRUE(b == 0 || std::fabs(b - 0.142f) < 1e-6 || std::fabs(b - 0.571f) < 1e-6) << b;
    }
}

TEST_F(CharacterTest, LoadIconCreatesTheIconFirst) {
    std::string err;
    if (!engine->Template("icon", &err)) GTEST_SKIP() << "no icon template yet";
    Load(json::array({Character("Boy", 0)}));
    Playerlv3* boy = P("Boy");
    EXPECT_FALSE(boy->icon);
    boy->LoadIcon(int(iConLoad::love));
    ASSERT_TRUE(boy->icon);
    Run(0.2);
    Vec3 at = boy->icon->transform().position();
    EXPECT_NEAR(at.y, boy->tagetIcon->position().y + 0.4f, 1e-4);
}

}  // namespace
}  // namespace pelmora

namespace pelmora {
namespace {

TEST_F(CharacterTest, ZombieStopsAtItsVictimAndEats) {
    json zombie = Character("Zombie", 0);
    zombie["components"].push_back(
        {{"type", "Zombie"}, {"playerTaget", "Victim"}, {"isRotate", true}});
    Load(json::array({{{"name", "Victim"}, {"position", {-3, 0, 0}}}, zombie}));
    Playerlv3* z = P("Zombie");
    Run(2.0);
    z->Turn(false);
    z->OnWalkAnimation(int(WalkMod::dikieuzombe));
    auto* walker = z->gameObject().GetComponent<Zombie>();
    ASSERT_NE(walker, nullptr);
    EXPECT_FLOAT_EQ(walker->dt, 1.5f);
    Run(4.0);
    EXPECT_TRUE(walker->isStop);
    EXPECT_FLOAT_EQ(z->amin->GetFloat("Blend"), 3);
    EXPECT_NEAR(z->amin->transform().forward().x, 1, 1e-4) << "turned to yaw 90";
    EXPECT_LE(z->amin->transform().position().x, -1.5f + 0.05f);
}

}  // namespace
}  // namespace pelmora

namespace pelmora {
namespace {

// A character off to the side of the camera keeps its icon out of sight; once it comes into
// the frame the icon floats over its head again.
TEST_F(CharacterTest, IconWaitsOutOfSightWhileItsCharacterIsBesideTheFrame) {
    // The camera's half height is 5, so its half width is 5 times the aspect ratio. An x of 12 is
    // beside the frame on a screen narrower than 2.4 to 1; at 16:9 the half width is 8.9.
    Load(json::array({Character("Boy", 12),
                      {{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}}}));
    Playerlv3* boy = P("Boy");
    boy->CreateIcon();
    boy->LoadIcon(int(iConLoad::love));
    Run(0.2);
    auto* icon = boy->icon->GetComponent<Icon>();
    EXPECT_TRUE(icon->parked()) << "beside the frame";
    boy->transform().SetPosition({0, 0, 0});
    Run(0.1);
    EXPECT_FALSE(icon->parked());
    EXPECT_NEAR(boy->icon->transform().position().x, boy->tagetIcon->position().x, 1e-4);
    // Above the top edge it still shows: only the sides hold it back.
    boy->transform().SetPosition({0, 5, 0});
    // At y 5 he stands level with the top edge of the frame, so his icon is above it, yet it must
    // not be parked.
    Run(0.1);
    EXPECT_FALSE(icon->parked());
}

}  // namespace
}  // namespace pelmora
