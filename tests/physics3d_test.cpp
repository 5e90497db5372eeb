// Tests for the 3D physics module: a ragdoll struck as a character dies, posed bones that
// follow their transforms, disabled colliders, a detached blade, the floor and determinism.
#include "platform/physics3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/platform_components.h"
#include "seams/GameComponents.h"
#include "stage/Playerlv3.h"

namespace pelmora {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Every test builds its own engine, so no world or settings leak between tests. The fixed seed
// gives repeated engines the same start, which the bit for bit comparison relies on.
std::unique_ptr<Engine> MakeEngine() {
    auto engine = std::make_unique<Engine>(
        EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", /*seed*/ 1});
    engine->log().SetEcho(false);
    RegisterPhysics3DComponents(engine->registry());
    RegisterStageComponents(engine->registry());  // the character's Playerlv3
    InstallPhysics3D(*engine);
    return engine;
}

void RunSeconds(Engine& engine, double seconds) {
    // Rounds to the nearest frame count. kFrame as a float is slightly above 1/60, so 0.5 / kFrame
    // comes out just under 30, and plain truncation would run 29 frames.
    for (int i = 0, n = int(seconds / kFrame + 0.5); i < n; ++i) engine.Frame(kFrame);
}

// ---- a small ragdoll, laid out like a character's body3D list ----------------------------

struct BoneDef {
    const char* name;
    // Must be smaller than the bone's own index, because BuildRagdoll looks the parent up among
    // the bones it has already made.
    int parent;  // index into the table, -1 for the root bone
    Vec3 local;  // position under the parent's object
    char shape;  // 'c' capsule, 'b' box, 's' sphere
    // The capsule's long axis: 0 is x, used for the arms, and 1 is y, used for the spine and legs.
    // Boxes and spheres ignore it.
    int direction;
    Vec3 center;
    Vec3 size;  // capsule (radius, height), box size, sphere (radius)
    float mass;
};

// Standing on the default floor (y = -3) with small gaps between the parts, facing +z.
const BoneDef kBones[] = {
    {"Hips", -1, {0, 1.0f, 0}, 'b', 0, {0, 0, 0}, {0.3f, 0.2f, 0.18f}, 3},
    {"Spine", 0, {0, 0.12f, 0}, 'c', 1, {0, 0.25f, 0}, {0.12f, 0.5f, 0}, 3},
    {"Head", 1, {0, 0.52f, 0}, 's', 0, {0, 0.12f, 0}, {0.11f, 0, 0}, 1},
    {"UpperArmL", 1, {-0.2f, 0.42f, 0}, 'c', 0, {-0.16f, 0, 0}, {0.05f, 0.3f, 0}, 0.5f},
    {"LowerArmL", 3, {-0.33f, 0, 0}, 'c', 0, {-0.15f, 0, 0}, {0.045f, 0.28f, 0}, 0.5f},
    {"UpperArmR", 1, {0.2f, 0.42f, 0}, 'c', 0, {0.16f, 0, 0}, {0.05f, 0.3f, 0}, 0.5f},
    {"LowerArmR", 5, {0.33f, 0, 0}, 'c', 0, {0.15f, 0, 0}, {0.045f, 0.28f, 0}, 0.5f},
    {"UpperLegL", 0, {-0.1f, -0.12f, 0}, 'c', 1, {0, -0.22f, 0}, {0.07f, 0.42f, 0}, 1},
    {"LowerLegL", 7, {0, -0.44f, 0}, 'c', 1, {0, -0.2f, 0}, {0.06f, 0.38f, 0}, 1},
    {"UpperLegR", 0, {0.1f, -0.12f, 0}, 'c', 1, {0, -0.22f, 0}, {0.07f, 0.42f, 0}, 1},
    {"LowerLegR", 9, {0, -0.44f, 0}, 'c', 1, {0, -0.2f, 0}, {0.06f, 0.38f, 0}, 1},
};
// Eleven bones, of which the hips alone have no parent, so a fully joined ragdoll has kBoneCount -
// 1 = 10 joints.
constexpr int kBoneCount = int(std::size(kBones));

// A character root with its bones as nested children, as the character template lays them
// out: dynamic bodies with every constraint frozen while the character is alive, colliders
// off, joints on every bone that hangs on another; the root's Playerlv3 lists them in body3D.
// The death hook releases the constraints and never touches isKinematic, so bones built as
// kinematic bodies would not fall at all.
std::vector<GameObject*> BuildRagdoll(Engine& engine, Vec3 rootPosition) {
    GameObject* root = engine.CreateObject("Boy");
    root->transform().SetPosition(rootPosition);
    auto* player = root->AddComponent<Playerlv3>();
    std::vector<GameObject*> bones;
    for (const BoneDef& d : kBones) {
        // The hips hang on the character's root and the others on their parent bone, so moving a
        // bone carries everything below it along.
        Transform* parent = d.parent < 0 ? &root->transform() : &bones[d.parent]->transform();
        GameObject* bone = engine.CreateObject(d.name, parent);
        bone->transform().SetLocalPosition(d.local);
        auto* rb = bone->AddComponent<Rigidbody>();
        rb->mass = d.mass;
        rb->constraints = RigidbodyConstraints::FreezeAll;
        // Keeps the collider through its base type, so centre and enabled state are set once below
        // for all three shapes.
        Collider3D* collider = nullptr;
        if (d.shape == 'c') {
            auto* c = bone->AddComponent<CapsuleCollider>();
            c->radius = d.size.x;
            c->height = d.size.y;
            c->direction = d.direction;
            collider = c;
        } else if (d.shape == 'b') {
            auto* c = bone->AddComponent<BoxCollider>();
            c->size = d.size;
            collider = c;
        } else {
            auto* c = bone->AddComponent<SphereCollider>();
            c->radius = d.size.x;
            collider = c;
        }
        collider->center = d.center;
        collider->SetEnabled(false);
        // The twist axis is the collider's centre scaled to length 1, so a jointed bone needs a
        // centre that is not zero. For the left upper arm (-0.16, 0, 0) becomes (-1, 0, 0). The
        // swing axis has to be perpendicular to it: z for the arms along x, x for the bones along
        // y.
        if (d.parent >= 0) {
            auto* joint = bone->AddComponent<CharacterJoint>();
            joint->connectedBody = bones[d.parent]->GetComponent<Rigidbody>();
            // Twist about the bone, swing across it.
            joint->axis = d.center / d.center.Length();
            joint->swingAxis = d.direction == 0 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
        }
        bones.push_back(bone);
        player->body3D.emplace_back(bone);
    }
    return bones;
}

// The character's own 3D death hook, as a level's hazard calls it.
void StrikeRagdoll(const std::vector<GameObject*>& bones, Vec3 velocity) {
    // The hips hang directly under the character's root, so their parent is the object with the
    // Playerlv3. The ASSERT leaves only this helper, not the calling test.
    Playerlv3* player = bones.at(0)->transform().parent()->gameObject().GetComponent<Playerlv3>();
    ASSERT_NE(player, nullptr);
    player->OnDieFocore3D(velocity.x, velocity.y, velocity.z);
}

// Largest change of a joined pair's distance from its rest length.
float WorstStretch(const std::vector<GameObject*>& bones) {
    float worst = 0;
    for (int i = 0; i < kBoneCount; ++i) {
        if (kBones[i].parent < 0) continue;
        float d = Distance(bones[i]->transform().position(),
                           bones[kBones[i].parent]->transform().position());
        // The rest length is the bone's local offset, for example 0.33 for a lower arm. The
        // absolute value counts squeezing as well as stretching.
        worst = std::max(worst, std::fabs(d - kBones[i].local.Length()));
    }
    return worst;
}

TEST(Ragdoll3D, StruckBodyFliesLeftAndUpThenLiesLimpOnTheFloor) {
    auto engine = MakeEngine();
    // The root stands at the floor's height, which puts the hips at -3 + 1 = -2.
    auto bones = BuildRagdoll(*engine, {0, -3, 0});
    GameObject* hips = bones[0];
    RunSeconds(*engine, 0.5);
    const Vec3 start = hips->transform().position();
    EXPECT_NEAR(start.y, -2.0f, 1e-5f) << "frozen bones stay where they are posed";
    auto* world = engine->GetSystem<Physics3DWorld>();
    // With both of its bodies frozen a joint has nothing to do, so none is in the world until the
    // strike frees the bones.
    EXPECT_EQ(world->jointCount(), 0) << "a living character's joints wait outside the world";

    StrikeRagdoll(bones, {-10, 5, 0});
    float worstStretch = 0, highest = start.y;
    // In 0.3 s a speed of 10 covers 3 units and a speed of 5 rises about 1 unit against gravity.
    // The limits of 2 and 0.8 leave room for what the limbs and contacts take away.
    for (double t = 0; t < 0.3; t += kFrame) {
        engine->Frame(kFrame);
        worstStretch = std::max(worstStretch, WorstStretch(bones));
        highest = std::max(highest, hips->transform().position().y);
    }
    EXPECT_LT(hips->transform().position().x, start.x - 2.0f) << "flies left";
    EXPECT_GT(highest, start.y + 0.8f) << "and up";
    EXPECT_EQ(world->jointCount(), kBoneCount - 1) << "the death step brought every joint in";

    // Goes on from the loop above to 4 s, so the stretch is also watched through the landing,
    // where the joints are jerked hardest.
    for (double t = 0.3; t < 4.0; t += kFrame) {
        engine->Frame(kFrame);
        worstStretch = std::max(worstStretch, WorstStretch(bones));
    }
    EXPECT_LT(worstStretch, 0.08f) << "the limbs stay on the body";
    // When standing, the hips are at -2 and the head at about -1.36, so all bones below -2.3 means
    // the whole body has collapsed. Staying above -3 shows that the colliders, off in life, now
    // hold the body on the floor.
    for (GameObject* bone : bones) {
        SCOPED_TRACE(bone->name());
        EXPECT_GT(bone->transform().position().y, -3.0f) << "above the floor";
        EXPECT_LT(bone->transform().position().y, -2.3f) << "lying, not standing";
        EXPECT_LT(bone->GetComponent<Rigidbody>()->velocity().Length(), 0.2f) << "at rest";
    }
    EXPECT_LT(hips->transform().position().x, -4.0f);
}

TEST(Ragdoll3D, OneFreedLimbSwingsOnTheFrozenBoneItHangsOn) {
    auto engine = MakeEngine();
    auto bones = BuildRagdoll(*engine, {0, -3, 0});
    RunSeconds(*engine, 0.1);
    GameObject* upperArm = bones[3];
    GameObject* lowerArm = bones[4];
    const Vec3 shoulder = upperArm->transform().position();
    // Follows the middle of the forearm. The bone's own origin sits at the elbow and hardly moves
    // when the arm swings, so it could not show the motion.
    auto forearm = [&] { return lowerArm->transform().TransformPoint(kBones[4].center); };
    const Vec3 hanging = forearm();
    // Frees this one bone directly, without the death hook, so the upper arm it hangs on stays
    // frozen.
    lowerArm->GetComponent<Rigidbody>()->constraints = RigidbodyConstraints::None;
    lowerArm->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
    float worstStretch = 0;
    for (double t = 0; t < 1.0; t += kFrame) {
        engine->Frame(kFrame);
        float d = Distance(lowerArm->transform().position(), upperArm->transform().position());
        worstStretch = std::max(worstStretch, std::fabs(d - kBones[4].local.Length()));
    }
    // The forearm's joint has one free body and one frozen one. The other nine still join two
    // frozen bones and stay out.
    EXPECT_EQ(engine->GetSystem<Physics3DWorld>()->jointCount(), 1)
        << "only the joint with a body that can move";
    EXPECT_LT(worstStretch, 0.02f) << "held at the elbow";
    EXPECT_GT(Distance(forearm(), hanging), 0.05f) << "and swinging";
    // Exact, because a frozen bone is not moved by the solver at all, even with a limb pulling on
    // it.
    EXPECT_EQ(upperArm->transform().position().x, shoulder.x) << "the frozen bone stays put";
    EXPECT_EQ(upperArm->transform().position().y, shoulder.y);
}

TEST(Ragdoll3D, SameStrikeGivesTheSamePoseBitForBit) {
    std::vector<Vec3> poses[2];
    // A new engine for either run, so the result depends on nothing but the setup and the strike.
    // Two seconds cover the flight and the landing, with many contacts and joints at work.
    for (auto& pose : poses) {
        auto engine = MakeEngine();
        auto bones = BuildRagdoll(*engine, {0, -3, 0});
        RunSeconds(*engine, 0.1);
        StrikeRagdoll(bones, {-10, 5, 0});
        RunSeconds(*engine, 2.0);
        for (GameObject* bone : bones) pose.push_back(bone->transform().position());
    }
    for (int i = 0; i < kBoneCount; ++i) {
        // Compared part by part with no tolerance, so a failure names the bone and the axis that
        // differ.
        EXPECT_EQ(poses[0][i].x, poses[1][i].x) << kBones[i].name;
        EXPECT_EQ(poses[0][i].y, poses[1][i].y) << kBones[i].name;
        EXPECT_EQ(poses[0][i].z, poses[1][i].z) << kBones[i].name;
    }
}

TEST(Ragdoll3D, AJointPosedSquareAcrossItsSwingAxisNeverTurnsTheSkeletonToNaN) {
    // Bones frozen on every axis and driven by an animation, one joint bent to exactly 90
    // degrees about its swing axis: the pose in which the joint's angles have no reading.
    auto engine = MakeEngine();
    auto bones = BuildRagdoll(*engine, {0, -3, 0});
    for (GameObject* bone : bones) {
        auto* rb = bone->GetComponent<Rigidbody>();
        rb->isKinematic = false;
        rb->constraints = RigidbodyConstraints::FreezeAll;
    }
    // Returns a result that names the first bone with a NaN or infinite value. Velocities are
    // checked too, since a bad velocity spoils the position one step later.
    auto allFinite = [&] {
        for (GameObject* bone : bones) {
            Vec3 p = bone->transform().position();
            Vec3 v = bone->GetComponent<Rigidbody>()->velocity();
            for (float f : {p.x, p.y, p.z, v.x, v.y, v.z})
                if (!std::isfinite(f)) return ::testing::AssertionFailure() << bone->name();
        }
        return ::testing::AssertionSuccess();
    };
    RunSeconds(*engine, 0.1);
    // The last bone is the right lower leg. Its joint swings about x, so the turn of 90 degrees
    // about x below is a turn about exactly that axis.
    GameObject* shin = bones.back();
    for (int frame = 0; frame < 10; ++frame) {
        // Written again before every frame, as an animation would, so the frozen body must keep
        // taking its pose from the transform.
        shin->transform().SetLocalRotation(Quat::Euler({90, 0, 0}));
        engine->Frame(kFrame);
        ASSERT_TRUE(allFinite()) << "posed, frame " << frame;
    }
    // The strike starts from the bent pose, so the joints enter the world at the awkward angle and
    // not at rest.
    StrikeRagdoll(bones, {-10, 5, 0});
    for (double t = 0; t < 2.0; t += kFrame) {
        engine->Frame(kFrame);
        ASSERT_TRUE(allFinite()) << "struck, at " << t << " s";
    }
    // A NaN position would fail this as well, because a comparison with NaN is false.
    EXPECT_LT(bones[0]->transform().position().x, -1.0f) << "the struck body still flies";
}

// ---- small scenes --------------------------------------------------------------------------

GameObject* AddBall(Engine& engine, Vec3 at, float radius = 0.25f) {
    GameObject* ball = engine.CreateObject("Ball");
    ball->transform().SetPosition(at);
    ball->AddComponent<SphereCollider>()->radius = radius;
    ball->AddComponent<Rigidbody>();
    return ball;
}

GameObject* AddPlatform(Engine& engine, Vec3 at, bool kinematic, int constraints) {
    GameObject* deck = engine.CreateObject("Deck");
    deck->transform().SetPosition(at);
    // The deck is 0.2 thick, so its top is 0.1 above its position, and a ball of radius 0.25 rests
    // 0.35 above it.
    deck->AddComponent<BoxCollider>()->size = {2, 0.2f, 2};
    auto* rb = deck->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->constraints = constraints;
    rb->mass = 50;
    return deck;
}

// A kinematic body and a dynamic one with all constraints frozen must act alike: the transform
// leads, the body follows, and physics does not write back.
TEST(Physics3D, PosedBodyFollowsItsTransformAndCarriesWhatRestsOnIt) {
    struct Case {
        const char* name;
        bool kinematic;
        int constraints;
    };
    const Case cases[] = {
        {"kinematic", true, RigidbodyConstraints::None},
        {"dynamic, all frozen", false, RigidbodyConstraints::FreezeAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = MakeEngine();
        GameObject* deck = AddPlatform(*engine, {0, 0, 0}, c.kinematic, c.constraints);
        // Starts 0.01 above its resting height, so it settles at once without a real impact.
        GameObject* ball = AddBall(*engine, {0, 0.36f, 0});
        RunSeconds(*engine, 0.5);
        EXPECT_NEAR(deck->transform().position().y, 0.0f, 1e-6f) << "gravity does not move it";
        EXPECT_NEAR(ball->transform().position().y, 0.35f, 0.03f) << "the ball rests on it";
        // The animator lifts it 1.5 units over a second.
        for (int i = 1; i <= 60; ++i) {
            // Moves 0.025 units per frame, far less than the deck's thickness, so the deck pushes
            // the ball up ahead of it instead of jumping past it.
            deck->transform().SetPosition({0, 1.5f * float(i) / 60.0f, 0});
            engine->Frame(kFrame);
        }
        RunSeconds(*engine, 0.3);
        EXPECT_NEAR(deck->transform().position().y, 1.5f, 1e-6f) << "physics never writes it";
        // The deck's new height of 1.5 plus the same 0.35 as before.
        EXPECT_NEAR(ball->transform().position().y, 1.85f, 0.05f) << "the ball rode up";
    }
}

TEST(Physics3D, DisabledColliderLetsBodiesThrough) {
    struct Case {
        bool deckCollider;
        float ballRestsAt;
    };
    // With its collider off the deck no longer holds the ball, which falls to the default floor:
    // -3 + 0.25 = -2.75.
    const Case cases[] = {{true, 0.35f}, {false, -3 + 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deckCollider ? "deck collider on" : "deck collider off");
        auto engine = MakeEngine();
        GameObject* deck = AddPlatform(*engine, {0, 0, 0}, true, RigidbodyConstraints::None);
        deck->GetComponent<BoxCollider>()->SetEnabled(c.deckCollider);
        GameObject* ball = AddBall(*engine, {0, 1, 0});
        RunSeconds(*engine, 2.0);
        EXPECT_NEAR(ball->transform().position().y, c.ballRestsAt, 0.03f);
    }
}

TEST(Physics3D, ColliderSwappedOrRemovedLaterReshapesTheBody) {
    auto engine = MakeEngine();
    GameObject* deck = AddPlatform(*engine, {0, 0, 0}, true, RigidbodyConstraints::None);
    GameObject* ball = AddBall(*engine, {0, 1, 0});
    RunSeconds(*engine, 1.5);
    EXPECT_NEAR(ball->transform().position().y, 0.35f, 0.03f) << "on the deck";
    // Old and new collider are swapped with no frame in between, so the body must lose one shape
    // and gain the other in the same update.
    engine->Destroy(ball->GetComponent<SphereCollider>());
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    RunSeconds(*engine, 1.5);
    // The deck's top at 0.1 plus the new radius of 0.5. The swap leaves the larger ball 0.15 deep
    // in the deck, so it also has to be pushed out upwards.
    EXPECT_NEAR(ball->transform().position().y, 0.6f, 0.03f) << "the larger ball rests higher";
    // Removes only the collider; the deck keeps its Rigidbody, which without a shape must no
    // longer hold anything.
    engine->Destroy(deck->GetComponent<BoxCollider>());
    RunSeconds(*engine, 2.0);
    EXPECT_NEAR(ball->transform().position().y, -3 + 0.5f, 0.03f) << "through the deck";
}

TEST(Physics3D, DetachedBladeFallsAndRestsOnTheFloor) {
    auto engine = MakeEngine();
    GameObject* hand = engine->CreateObject("Hand");
    hand->transform().SetPosition({2, 0, 0});
    hand->transform().SetEulerAngles({0, 90, 30});
    GameObject* blade = engine->CreateObject("Blade", &hand->transform());
    blade->transform().SetLocalPosition({0, 0.4f, 0});
    blade->AddComponent<BoxCollider>()->size = {0.06f, 0.7f, 0.02f};
    RunSeconds(*engine, 0.1);
    // The one body is the blade's: a collider without a Rigidbody is in the world as a static body
    // here and is counted. The hand has no collider and adds none.
    EXPECT_EQ(engine->GetSystem<Physics3DWorld>()->bodyCount(), 1) << "static until it has a body";

    // The sword breaks: the blade gets a body and leaves the hand.
    auto* rb = blade->AddComponent<Rigidbody>();
    // Once it has left the hand, the blade's pose is its own, so its fall does not depend on the
    // hand's position or tilt.
    blade->transform().SetParent(nullptr);
    rb->SetVelocity({-3, 4, 0});
    rb->SetAngularVelocity({100, 100, 100});
    RunSeconds(*engine, 0.2);
    EXPECT_LT(blade->transform().position().x, 1.6f);
    RunSeconds(*engine, 3.0);
    Vec3 p = blade->transform().position();
    EXPECT_GT(p.y, -3.0f);
    // Upright, the blade's centre would be 0.35 above the floor; lying flat it is about 0.01. The
    // limit of 0.1 therefore rules out a blade still standing on its end.
    EXPECT_LT(p.y, -3.0f + 0.1f) << "lying flat on the floor";
    EXPECT_LT(rb->velocity().Length(), 0.05f);
    EXPECT_EQ(hand->transform().position().x, 2.0f) << "the hand stays put";
}

TEST(Physics3D, FloorComesFromFloor3DThenSettingThenDefault) {
    struct Case {
        const char* name;
        const char* setting;  // nullptr: unset
        bool floorObject;     // a Floor3D at y = 1
        float floorY;
    };
    const Case cases[] = {
        {"default", nullptr, false, -3},
        {"setting", "-1.5", false, -1.5f},
        {"Floor3D wins", "-1.5", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = MakeEngine();
        // Set after the physics is installed but before the first frame, so the setting must be
        // read when the world is made and not at installation.
        if (c.setting) engine->settings().Set("physics3DFloorY", c.setting);
        if (c.floorObject) {
            GameObject* ground = engine->CreateObject("Ground");
            ground->transform().SetPosition({0, 1, 0});
            ground->AddComponent<Floor3D>();
        }
        // Starts above the highest of the three floors, so in each case it falls onto the floor
        // being tested.
        GameObject* ball = AddBall(*engine, {0, 3, 0});
        RunSeconds(*engine, 2.0);
        EXPECT_NEAR(ball->transform().position().y, c.floorY + 0.25f, 0.03f);
    }
}

TEST(Physics3D, DeactivatedObjectLeavesTheWorldAndComesBackWhereItIs) {
    auto engine = MakeEngine();
    auto* world = engine->GetSystem<Physics3DWorld>();
    GameObject* ball = AddBall(*engine, {0, 0, 0});
    RunSeconds(*engine, 0.1);
    EXPECT_EQ(world->bodyCount(), 1);
    ball->SetActive(false);
    RunSeconds(*engine, 0.5);
    EXPECT_EQ(world->bodyCount(), 0);
    float y = ball->transform().position().y;
    // Moved while it is out of the world, so nothing can have followed the change. The body must
    // be built from the transform as it is on return.
    ball->transform().SetPosition({0, 2, 0});
    ball->SetActive(true);
    RunSeconds(*engine, 0.05);
    EXPECT_EQ(world->bodyCount(), 1);
    // In 0.05 s the ball falls only a centimetre or two from 2, while a body brought back at its
    // old place would be near 0.
    EXPECT_GT(ball->transform().position().y, 1.9f) << "rebuilt at its transform, was " << y;
}

TEST(Physics3D, SceneFileBodiesRestOnItsFloorAndGoWithTheScene) {
    auto engine = MakeEngine();
    auto* world = engine->GetSystem<Physics3DWorld>();
    const auto yard = nlohmann::json::parse(R"({"name": "Yard", "objects": [
        {"name": "Ground", "position": [0, 0.5, 0], "components": [{"type": "Floor3D"}]},
        {"name": "Head", "position": [0, 2, 0], "components": [
            {"type": "Rigidbody", "mass": 2, "angularDrag": 0.5, "velocity": [1, 0, 0]},
            {"type": "SphereCollider", "radius": 0.3, "center": [0, 0.1, 0]}]}]})");
    const auto empty = nlohmann::json::parse(R"({"name": "Empty", "objects": []})");
    std::string err;
    // An empty scene first and between: the world is dropped with nothing in it and made
    // again, whole, for the next scene that has bodies.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(engine->LoadSceneFromJson(empty, "empty", &err)) << err;
        RunSeconds(*engine, 0.1);
        EXPECT_EQ(world->bodyCount(), 0);
        // In the second round this also shows that the yard's floor at 0.5 went with its scene and
        // the default is back.
        EXPECT_EQ(world->floorY(), -3.0f);

        ASSERT_TRUE(engine->LoadSceneFromJson(yard, "yard", &err)) << err;
        RunSeconds(*engine, 2.0);
        // Looked up again in each round, because loading a scene replaces the objects and an older
        // pointer would no longer be valid.
        GameObject* head = engine->Find("Head");
        EXPECT_EQ(world->bodyCount(), 1);
        // The sphere's centre sits 0.1 above the object's origin, so an upright head rests at 0.5
        // + 0.3 - 0.1 = 0.7.
        EXPECT_NEAR(head->transform().position().y, 0.5f + 0.3f - 0.1f, 0.03f) << round;
        EXPECT_GT(head->transform().position().x, 0.5f) << "the scene's velocity was applied";
    }
    ASSERT_TRUE(engine->LoadSceneFromJson(empty, "empty", &err)) << err;
    RunSeconds(*engine, 0.1);
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(world->floorY(), -3.0f);
}

}  // namespace
}  // namespace pelmora
