// 2D physics: the contact rules props rely on, constraints, riders, mirroring, joints,
// tunnelling, deactivation and replays.
#include "platform/physics2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/platform_components.h"

namespace pelmora {
namespace {

// Scene loading creates recorders by type name, so they cannot be handed an output list and write
// through this pointer instead. The hooks use it unchecked, so a recorder may receive contacts
// only while a fixture is alive.
std::vector<std::string>* gContacts = nullptr;

/// Writes every contact hook call as "Self hit|trigger Other/tag".
class ContactRecorder : public Component {
  public:
    // The left-hand name is the receiver and the right-hand one is what it touched, so one touch
    // between two recording objects gives two lines, one from either side.
    void OnCollisionEnter2D(const Collision2D& c) override {
        gContacts->push_back(gameObject().name() + " hit " + c.gameObject->name() + "/" +
                             c.gameObject->tag());
    }
    // A trigger hook gets the other collider, not a Collision2D, so name and tag come from the
    // object that carries the collider. That may be a child of the object with the body.
    void OnTriggerEnter2D(Collider2D& other) override {
        gContacts->push_back(gameObject().name() + " trigger " + other.gameObject().name() + "/" +
                             other.gameObject().tag());
    }
};

/// On its first collision: destroys what hit it and drops a new ball from (0, 3).
class Spawner : public Component {
  public:
    // The destroying and creating happen inside the contact hook itself, while contacts are being
    // delivered. That is the situation HandlersMayDestroyAndCreateBodies is about.
    void OnCollisionEnter2D(const Collision2D& c) override {
        // The new ball lands on the same collider and calls this hook again. Without the guard
        // that landing would destroy the new ball and drop another, and the test could never see
        // it come to rest.
        if (spawned) return;
        spawned = true;
        engine().Destroy(c.gameObject);
        GameObject* o = engine().CreateObject("Spawned");
        o->transform().SetPosition({0, 3, 0});
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    }
    bool spawned = false;
};

// Every test gets a fresh engine and an empty contact list. Scenes are written as JSON text,
// loaded with Load, stepped with Run and then inspected by object path.
class Physics2DTest : public ::testing::Test {
  protected:
    // The component types are registered before a test loads its scene, because the loader looks
    // up the "type" strings in the registry. The recorder and spawner are added the same way, so
    // scenes can name them like built-in components.
    Physics2DTest() : engine(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1}) {
        engine.log().SetEcho(false);
        RegisterPhysics2DComponents(engine.registry());
        InstallPhysics2D(engine);
        engine.registry().Add<ContactRecorder>("ContactRecorder");
        engine.registry().Add<Spawner>("Spawner");
        gContacts = &contacts;
    }
    // The list dies with the fixture, so the global pointer is cleared here and does not dangle
    // into the next test.
    ~Physics2DTest() override { gContacts = nullptr; }

    // Takes a JSON array with its brackets and wraps it as a scene named T. The ASSERT leaves only
    // this helper on failure, not the calling test. Table tests call it once per case and rely on
    // the previous scene being gone.
    void Load(const std::string& objects) {
        std::string err;
        auto doc = nlohmann::json::parse(R"({"name":"T","objects":)" + objects + "}");
        ASSERT_TRUE(engine.LoadSceneFromJson(doc, "test", &err)) << err;
    }
    // Steps in frames of 1/60 s, so 1.5 seconds is about 90 frames.
    void Run(double seconds) { engine.RunFor(seconds, 1.0f / 60.0f); }
    // Finds inactive objects too and gives null when nothing matches. Children are reached by
    // path, as in "Shelf/Crate".
    GameObject* Obj(const char* path) { return engine.FindIncludingInactive(path); }
    // Dereferences the lookup unchecked, so the object must exist.
    Rigidbody2D* Body(const char* path) { return Obj(path)->GetComponent<Rigidbody2D>(); }
    Physics2DWorld& World() { return *Physics2D(engine); }

    Engine engine;
    // Lines pile up over the whole test, so a test that loads several scenes clears this before
    // each one.
    std::vector<std::string> contacts;
};

// A box 20 wide and 1 high centred at y = -1, so its top is at -0.5: a ball of radius 0.25 rests
// at y = -0.25, as does a crate of side 0.5. It has no Rigidbody2D and so is static. The text is a
// single object without brackets; the scenes add those.
const char* kGround =
    R"({"name":"Ground","tag":"ground","position":[0,-1,0],"components":[
        {"type":"BoxCollider2D","size":[20,1]},{"type":"ContactRecorder"}]})";

struct ContactCase {
    const char* name;
    std::string objects;  // besides the ground
    // Must be long enough for the expected contact and short enough that no further one follows.
    double seconds;
    std::vector<std::string> expected;  // in any order, each exactly once
};

TEST_F(Physics2DTest, ContactRulesTable) {
    // The child case shows both naming rules: Foot carries the collider and Boy the body, so both
    // are told about the ground, but the ground is told about Foot. The cup is concave, which
    // Box2D cannot hold as one polygon, and must still report once to either side. In the last
    // case the zone overlaps the ground, yet neither has a body, so nothing is reported.
    const ContactCase cases[] = {
        {"dynamic ball lands on static ground",
         R"({"name":"Ball","tag":"ball","position":[0,1,0],"components":[
             {"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25},
             {"type":"ContactRecorder"}]})",
         1.5,
         {"Ball hit Ground/ground", "Ground hit Ball/ball"}},
        {"dynamic ball falls through a static trigger zone",
         R"({"name":"Ball","tag":"ball","position":[0,3,0],"components":[
             {"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25},
             {"type":"ContactRecorder"}]},
            {"name":"Zone","tag":"diecheck","position":[0,1.5,0],"components":[
             {"type":"BoxCollider2D","size":[2,0.5],"isTrigger":true},{"type":"ContactRecorder"}]})",
         0.6,
         {"Ball trigger Zone/diecheck", "Zone trigger Ball/ball"}},
        {"kinematic rider sits inside a static zone",
         R"({"name":"Rider","tag":"Player","position":[3,2,0],"components":[
             {"type":"Rigidbody2D","bodyType":1},{"type":"CapsuleCollider2D","size":[0.5,1.5]},
             {"type":"ContactRecorder"}]},
            {"name":"Zone","position":[3,2,0],"components":[
             {"type":"BoxCollider2D","size":[2,2],"isTrigger":true},{"type":"ContactRecorder"}]})",
         0.1,
         {"Rider trigger Zone/Untagged", "Zone trigger Rider/Player"}},
        {"kinematic body drives into a trigger on a static body",
         R"({"name":"Cart","tag":"car","position":[-4,2,0],"components":[
             {"type":"Rigidbody2D","bodyType":1,"velocity":[5,0]},
             {"type":"BoxCollider2D","size":[1,0.5]},{"type":"ContactRecorder"}]},
            {"name":"Prop","position":[0,2,0],"components":[{"type":"Rigidbody2D","bodyType":2},
             {"type":"CircleCollider2D","radius":0.5,"isTrigger":true},{"type":"ContactRecorder"}]})",
         1.2,
         {"Cart trigger Prop/Untagged", "Prop trigger Cart/car"}},
        {"collider on a child reports to the child and to the body's object",
         R"({"name":"Boy","tag":"Player","position":[0,1,0],"components":[
             {"type":"Rigidbody2D"},{"type":"ContactRecorder"}],
             "children":[{"name":"Foot","tag":"playercheck","position":[0,-0.5,0],"components":[
             {"type":"BoxCollider2D","size":[0.4,0.2]},{"type":"ContactRecorder"}]}]})",
         1.5,
         {"Foot hit Ground/ground", "Boy hit Ground/ground", "Ground hit Foot/playercheck"}},
        {"ball lands in the notch of a concave cup",
         R"({"name":"Ball","tag":"ball","position":[0,3,0],"components":[
             {"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25},
             {"type":"ContactRecorder"}]},
            {"name":"Cup","position":[0,0,0],"components":[{"type":"PolygonCollider2D",
             "points":[[-1,0],[1,0],[1,1],[0.6,1],[0.6,0.3],[-0.6,0.3],[-0.6,1],[-1,1]]},
             {"type":"ContactRecorder"}]})",
         1.5,
         {"Ball hit Cup/Untagged", "Cup hit Ball/ball"}},
        {"two static colliders never report",
         R"({"name":"Zone","position":[0,-1,0],"components":[
             {"type":"BoxCollider2D","size":[2,2],"isTrigger":true},{"type":"ContactRecorder"}]})",
         0.2,
         {}},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        contacts.clear();
        Load("[" + std::string(kGround) + "," + c.objects + "]");
        // The times are tuned. In the trigger zone case the ball meets the zone's top at 1.75
        // after about 0.45 s and would reach the ground after about 0.8 s, so stopping at 0.6 s
        // keeps a ground hit out of the list. The cart, at 5 units per second, touches the prop
        // after 0.6 s and is clear of it after 1.0 s, so by 1.2 s a full pass must have given one
        // enter per side.
        Run(c.seconds);
        auto got = contacts;
        auto want = c.expected;
        // The order of hook calls within a step is not part of the rule, so both lists are sorted.
        // Sorting keeps duplicates, so a contact reported twice still fails the comparison.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(Physics2DTest, HandlersMayDestroyAndCreateBodies) {
    Load(std::string("[") + kGround + R"(,
        {"name":"Ball","tag":"ball","position":[0,1,0],"components":[
         {"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25}]},
        {"name":"Catcher","position":[0,-1,0],"components":[{"type":"Spawner"}]}])");
    // The spawner sits on the ground's object position but has no collider: give it one.
    Obj("Catcher")->AddComponent<BoxCollider2D>()->SetSize({20, 1});
    // The ball falls 1.25 units and lands after about 0.5 s. The spawned ball then has about 0.5 s
    // of falling behind it and is still in the air, so the next run can measure it moving.
    Run(1.0);
    ASSERT_TRUE(Obj("Catcher")->GetComponent<Spawner>()->spawned);
    // The lookup includes inactive objects, so null means the ball is really destroyed and not
    // just switched off.
    EXPECT_EQ(Obj("Ball"), nullptr);
    GameObject* spawned = Obj("Spawned");
    ASSERT_NE(spawned, nullptr);
    float y0 = spawned->transform().position().y;
    Run(0.3);
    EXPECT_LT(spawned->transform().position().y, y0 - 0.2f) << "the new body falls";
    Run(2.0);
    // The ground's top at -0.5 plus the radius of 0.25.
    EXPECT_NEAR(spawned->transform().position().y, -0.25f, 0.05f) << "and lands on the ground";
}

// One set of constraint flags and which of the three freedoms must survive it.
struct FreezeCase {
    int flags;
    bool xMoves, yMoves, turns;
};

TEST_F(Physics2DTest, FreezeConstraintsTable) {
    const FreezeCase cases[] = {
        {kConstraintNone, true, true, true},   {kFreezePositionX, false, true, true},
        {kFreezePositionY, true, false, true}, {kFreezeRotation, true, true, false},
        {kFreezePosition, false, false, true}, {kFreezeAll, false, false, false},
    };
    for (const FreezeCase& c : cases) {
        SCOPED_TRACE(c.flags);
        Load(R"([{"name":"Box","position":[0,5,0],"components":[
            {"type":"Rigidbody2D","velocity":[3,0],"angularVelocity":90},
            {"type":"BoxCollider2D"}]}])");
        // Set after the scene has given the box its speed and spin, so a freeze has to stop motion
        // already under way and not merely prevent new motion.
        Body("Box")->SetConstraints(c.flags);
        // Left free, the box drifts 3 * 0.5 = 1.5 units in x, falls about 1.2 units and turns
        // about 45 degrees. The limits of 0.5 units and 10 degrees below lie well between that and
        // standing still. There is no ground, so nothing else can stop it.
        Run(0.5);
        Transform& t = Obj("Box")->transform();
        EXPECT_EQ(std::fabs(t.position().x) > 0.5f, c.xMoves);
        EXPECT_EQ(std::fabs(t.position().y - 5) > 0.5f, c.yMoves);
        EXPECT_EQ(std::fabs(Body("Box")->rotation()) > 10, c.turns);
        if (!c.xMoves) {
            // Holding the position is not enough: scripts that read the velocity must see exactly
            // zero on a frozen axis, not the 3 the scene asked for.
            EXPECT_EQ(Body("Box")->velocity().x, 0);
        }
    }
}

TEST_F(Physics2DTest, KinematicRiderParentedToADrivenBodyStaysSeated) {
    Load(std::string("[") + kGround + R"(,
        {"name":"Car","position":[0,0,0],"components":[
         {"type":"Rigidbody2D","mass":5},{"type":"BoxCollider2D","size":[2,0.5]}]},
        {"name":"Rider","position":[5,3,0],"components":[
         {"type":"Rigidbody2D","velocity":[0,-2]},{"type":"CapsuleCollider2D","size":[0.5,1]}]}])");
    // Lets the rider fall as a dynamic body first, so it is already moving when it is made
    // kinematic. Old speed must not carry it off the seat.
    Run(0.2);
    Rigidbody2D* rider = Body("Rider");
    rider->SetBodyType(RigidbodyType2D::Kinematic);
    Obj("Rider")->transform().SetParent(&Obj("Car")->transform());
    // Comes after SetParent because a local position is measured from the parent; set earlier, it
    // would place the rider relative to its old parent.
    Obj("Rider")->transform().SetLocalPosition({-0.1f, 0.6f, 0});
    Body("Car")->SetVelocity({6, 0});
    for (int i = 0; i < 90; ++i) {
        engine.Frame(1.0f / 60);
        // Friction with the ground slows the car, so its drive is renewed every ten frames. The y
        // speed is passed through unchanged, leaving falling and ground contact to the solver.
        if (i % 10 == 0) Body("Car")->SetVelocity({6, Body("Car")->velocity().y});
    }
    Transform& car = Obj("Car")->transform();
    Transform& seat = Obj("Rider")->transform();
    EXPECT_GT(car.position().x, 4);
    // The seat offset must survive 90 frames of driving. If the step wrote the rider's own body
    // pose back into its transform, the lag behind the car would show up here as drift.
    EXPECT_NEAR(seat.localPosition().x, -0.1f, 1e-4f);
    EXPECT_NEAR(seat.localPosition().y, 0.6f, 1e-4f);
    // The body sits where the transform is (one step behind at most).
    EXPECT_NEAR(rider->position().x, seat.position().x, 0.15f);
    // At 6 units per second the car covers 0.1 units in a step, so the 0.15 allowed in x accepts
    // one step of lag but not two. The car runs level, so the limit in y can be tighter.
    EXPECT_NEAR(rider->position().y, seat.position().y, 0.05f);
}

// The truck's box spans x from 0.75 to 1.25 and has no body; the cab is an uneven triangle on a
// body without gravity. Between them they cover mirroring with and without a Rigidbody2D.
TEST_F(Physics2DTest, NegativeXScaleMirrorsShapes) {
    Load(
        R"([{"name":"Truck","components":[{"type":"BoxCollider2D","size":[0.5,0.5],"offset":[1,0]}]},
             {"name":"Cab","position":[0,4,0],"components":[{"type":"Rigidbody2D","gravityScale":0},
              {"type":"PolygonCollider2D","points":[[0.5,0],[1.5,0],[1.5,1]]}]}])");
    // Transforms reach the shapes during a step, so a few frames must pass before a point query
    // sees the scene or a later change to it.
    Run(0.05);
    EXPECT_NE(World().OverlapPoint({1, 0}), nullptr);
    EXPECT_EQ(World().OverlapPoint({-1, 0}), nullptr);
    EXPECT_NE(World().OverlapPoint({1.4f, 4.2f}), nullptr);
    Obj("Truck")->transform().SetLocalScale({-1, 1, 1});
    Obj("Cab")->transform().SetLocalScale({-1, 1, 1});
    Run(0.05);
    EXPECT_EQ(World().OverlapPoint({1, 0}), nullptr);
    EXPECT_NE(World().OverlapPoint({-1, 0}), nullptr);
    EXPECT_EQ(World().OverlapPoint({1.4f, 4.2f}), nullptr);
    // The triangle's slope reaches 0.9 high at x = 1.4, so a point 0.2 up is inside, and the
    // flipped shape holds the same point at -1.4. A triangle moved to the left but not flipped
    // would be only 0.1 high there and miss it.
    EXPECT_NE(World().OverlapPoint({-1.4f, 4.2f}), nullptr);
    // Scripts moving a body-less collider move its shape too.
    Obj("Truck")->transform().SetPosition({3, 0, 0});
    Run(0.05);
    // The object is at x = 3 and the box's offset of 1 is still mirrored to -1, which puts its
    // centre at x = 2.
    EXPECT_NE(World().OverlapPoint({2, 0}), nullptr);
}

TEST_F(Physics2DTest, DisablingAHingeFreesTheLimb) {
    Load(R"([{"name":"Torso","components":[{"type":"Rigidbody2D","bodyType":1},
              {"type":"BoxCollider2D","size":[0.5,0.5]}]},
             {"name":"Arm","position":[1,0,0],"components":[{"type":"Rigidbody2D"},
              {"type":"BoxCollider2D","size":[0.8,0.2]},
              {"type":"HingeJoint2D","connectedBody":"Torso","anchor":[-1,0]}]}])");
    // The anchor is in the arm's own space: 1 + (-1) = 0 puts the pivot at the torso's centre, the
    // world origin. The arm's distance from the origin is therefore its distance from the
    // shoulder.
    Run(1.0);
    Vec3 arm = Obj("Arm")->transform().position();
    EXPECT_NEAR(arm.Length(), 1.0f, 0.05f) << "the arm swings about the shoulder";
    Obj("Arm")->GetComponent<HingeJoint2D>()->SetEnabled(false);
    // While hinged, the arm cannot get much below y = -1. Only a released arm gets past -3, and
    // with no ground in the scene nothing catches it.
    Run(1.0);
    EXPECT_LT(Obj("Arm")->transform().position().y, -3) << "the loose arm falls";
}

// In one frame the bullet covers about 0.33, 1 and 2.5 units at the three speeds, while the boy is
// 0.5 wide. At the two higher speeds, checking just the end positions of a step could miss him.
TEST_F(Physics2DTest, FastBulletDoesNotPassThroughAThinCharacter) {
    for (float speed : {20.0f, 60.0f, 150.0f}) {
        SCOPED_TRACE(speed);
        contacts.clear();
        Load(R"([{"name":"Boy","tag":"Player","position":[5,0,0],"components":[
                  {"type":"Rigidbody2D","gravityScale":0},{"type":"CapsuleCollider2D","size":[0.5,2]},
                  {"type":"ContactRecorder"}]},
                 {"name":"Bullet","tag":"bullet","components":[{"type":"Rigidbody2D","gravityScale":0,
                  "mass":0.05},{"type":"CircleCollider2D","radius":0.05}]}])");
        Body("Bullet")->SetVelocity({speed, 0});
        // Even the slowest bullet reaches the boy in about 0.24 s. The 0.25 below is half his
        // width, so the bullet's centre must still lie outside his near side.
        Run(0.6);
        // The bullet pushes the boy along but stays on its side of him.
        EXPECT_LT(Obj("Bullet")->transform().position().x,
                  Obj("Boy")->transform().position().x - 0.25f);
        // Only the boy records, so one touch is one line. The exact comparison also rejects a
        // second enter from the bullet bouncing against him.
        EXPECT_EQ(contacts, std::vector<std::string>{"Boy hit Bullet/bullet"});
    }
}

TEST_F(Physics2DTest, DeactivationTakesTheBodyOut) {
    Load(std::string("[") + kGround + R"(,
        {"name":"Ball","position":[0,3,0],"components":[{"type":"Rigidbody2D"},
         {"type":"CircleCollider2D","radius":0.25}]}])");
    Run(0.1);
    // The ground does not count: it has a collider but no Rigidbody2D.
    EXPECT_EQ(World().bodyCount(), 1);
    GameObject* ball = Obj("Ball");
    ball->SetActive(false);
    // Taken after the deactivation, so the later comparison can be exact: from here on physics
    // must not write the transform at all.
    Vec3 at = ball->transform().position();
    Run(0.5);
    EXPECT_EQ(World().bodyCount(), 0);
    EXPECT_EQ(ball->transform().position(), at);
    // The shapes must leave with the body, or queries would still hit an object that is switched
    // off.
    EXPECT_EQ(World().OverlapPoint(at.xy()), nullptr);
    ball->SetActive(true);
    Run(0.1);
    EXPECT_EQ(World().bodyCount(), 1);
    EXPECT_NE(World().OverlapPoint(ball->transform().position().xy()), nullptr);
    EXPECT_LT(ball->transform().position().y, at.y) << "it falls on from where it was";
}

// Only changed transforms and awake bodies are synced each step: a move of a resting body (by
// a script, through its parent, or while it was out of the simulation) must still reach it.
TEST_F(Physics2DTest, ScriptMovesReachSleepingBodies) {
    enum class How { Itself, ByParent, WhileUnsimulated };
    const struct {
        const char* name;
        How how;
    } cases[] = {
        {"the crate's own transform", How::Itself},
        {"the crate's parent", How::ByParent},
        {"while out of the simulation", How::WhileUnsimulated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(std::string("[") + kGround + R"(,
            {"name":"Shelf","position":[0,0,0],"children":[
             {"name":"Crate","position":[0,0,0],"components":[{"type":"Rigidbody2D"},
              {"type":"BoxCollider2D","size":[0.5,0.5]}]}]}])");
        // Long enough for the crate to drop 0.25 units, come to rest and be put to sleep.
        Run(2);
        Rigidbody2D* crate = Body("Shelf/Crate");
        // An awake body is synced anyway, so without a sleeping one the test would pass and prove
        // nothing.
        ASSERT_TRUE(crate->IsSleeping());
        Transform& t = crate->gameObject().transform();
        const Vec2 rest = t.position().xy();
        if (c.how == How::Itself) t.SetPosition({4, rest.y, 0});
        // The crate's own local position does not change here, yet its world position shifts by 4.
        // The change has to be noticed through the parent.
        if (c.how == How::ByParent) Obj("Shelf")->transform().SetPosition({4, 0, 0});
        if (c.how == How::WhileUnsimulated) {
            crate->SetSimulated(false);
            Run(0.1);
            t.SetPosition({4, rest.y, 0});
            Run(0.1);
            // The transform has already moved to x = 4 while the body still reads the old place.
            // The move has to be remembered until the body is simulated again.
            EXPECT_NEAR(crate->position().x, rest.x, 1e-4f) << "it waits out of the world";
            crate->SetSimulated(true);
        }
        Run(0.1);
        EXPECT_NEAR(crate->position().x, rest.x + 4, 1e-3f);
        EXPECT_NEAR(t.position().x, rest.x + 4, 1e-3f);
        // The old spot is the crate's former centre, and the moved crate spans x from 3.75 to
        // 4.25, so a hit here would be a shape left behind.
        EXPECT_EQ(World().OverlapPoint(rest), nullptr) << "nothing is left at the old place";
    }
}

// A resting body hit by another wakes in Box2D, and its transform must follow it again.
TEST_F(Physics2DTest, BodyWokenByAHitWritesItsTransform) {
    Load(std::string("[") + kGround + R"(,
        {"name":"Crate","position":[0,-0.25,0],"components":[{"type":"Rigidbody2D"},
         {"type":"BoxCollider2D","size":[0.5,0.5]},{"type":"ContactRecorder"}]}])");
    Run(2);
    Rigidbody2D* crate = Body("Crate");
    // The crate must be asleep first, since waking by a hit is what is tested.
    ASSERT_TRUE(crate->IsSleeping());
    const Vec3 rest = Obj("Crate")->transform().position();
    GameObject* ball = engine.CreateObject("Ball");
    ball->transform().SetPosition({-3, -0.25f, 0});
    ball->AddComponent<Rigidbody2D>()->SetMass(5);
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    // The ball's front starts 2.5 units from the crate's side, so at 8 units per second the hit
    // comes after about 0.3 s, well within the run below.
    ball->GetComponent<Rigidbody2D>()->SetVelocity({8, 0});
    // Drops what was recorded while the crate settled on the ground.
    contacts.clear();
    Run(1);
    EXPECT_NE(std::find(contacts.begin(), contacts.end(), "Crate hit Ball/Untagged"),
              contacts.end());
    const Vec3 now = Obj("Crate")->transform().position();
    EXPECT_GT(now.x, rest.x + 0.5f) << "the hit crate slides on";
    // The crate moving is not enough; the transform must agree with the body, which fails if the
    // writing back was never taken up again after the sleep.
    EXPECT_NEAR(now.x, crate->position().x, 1e-5f);
    EXPECT_NEAR(now.y, crate->position().y, 1e-5f);
}

// Bodies at rest are not visited after a step; one that something else wakes (a push through
// a pile, a support that goes, a joint partner that moves) must be found again: its transform
// and the body getters follow where Box2D takes it, and a body that settles again reads still.
TEST_F(Physics2DTest, BodiesWokenByOthersFollowTheirBodies) {
    enum class Wake { PushThroughPile, SupportRemoved, JointPartnerMoves };
    const struct {
        const char* name;
        Wake wake;
        const char* watched;
    } cases[] = {
        {"the bottom crate of a resting pile is shoved", Wake::PushThroughPile, "Top"},
        {"the shelf under a resting crate is taken away", Wake::SupportRemoved, "Boxed"},
        {"the hook a resting lamp hangs from is moved", Wake::JointPartnerMoves, "Lamp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three setups are in one scene, at x = 0, 4 and -4, too far apart to disturb one
        // another. The parts start in touching positions: the boxed crate's underside is at 1.35 -
        // 0.25 = 1.1, the shelf's top. The lamp's anchor, 1 above its centre, falls on the hook.
        Load(std::string("[") + kGround + R"(,
            {"name":"Bottom","position":[0,-0.25,0],"components":[{"type":"Rigidbody2D"},
             {"type":"BoxCollider2D","size":[0.5,0.5]}]},
            {"name":"Top","position":[0,0.25,0],"components":[{"type":"Rigidbody2D"},
             {"type":"BoxCollider2D","size":[0.5,0.5]}]},
            {"name":"Shelf","position":[4,1,0],"components":[{"type":"BoxCollider2D","size":[1,0.2]}]},
            {"name":"Boxed","position":[4,1.35,0],"components":[{"type":"Rigidbody2D"},
             {"type":"BoxCollider2D","size":[0.5,0.5]}]},
            {"name":"Hook","position":[-4,3,0],"components":[{"type":"Rigidbody2D","bodyType":1},
             {"type":"BoxCollider2D","size":[0.2,0.2]}]},
            {"name":"Lamp","position":[-4,2,0],"components":[{"type":"Rigidbody2D"},
             {"type":"BoxCollider2D","size":[0.3,0.3]},
             {"type":"HingeJoint2D","connectedBody":"Hook","anchor":[0,1]}]}])");
        Run(3);
        Rigidbody2D* rb = Body(c.watched);
        Transform& t = Obj(c.watched)->transform();
        // Needed before the wake-up, otherwise the watched body would be followed simply because
        // it never slept.
        ASSERT_TRUE(rb->IsSleeping());
        EXPECT_EQ(rb->velocity(), Vec2());
        const Vec3 rest = t.position();
        // What is changed in each case is the neighbour, not the watched body, so no call on the
        // watched body can announce that it is awake.
        if (c.wake == Wake::PushThroughPile) Body("Bottom")->SetVelocity({3, 0});
        if (c.wake == Wake::SupportRemoved)
            Obj("Shelf")->GetComponent<Collider2D>()->SetEnabled(false);
        if (c.wake == Wake::JointPartnerMoves) Body("Hook")->SetVelocity({2, 0});
        // Enough to see the motion start: a falling crate has dropped about 0.05 units and reached
        // about 1 unit per second, above both limits below.
        Run(0.1);
        EXPECT_TRUE(rb->IsAwake());
        EXPECT_GT(Distance(t.position().xy(), rest.xy()), 0.01f) << "it moves";
        EXPECT_GT(rb->velocity().Length(), 0.1f);
        EXPECT_EQ(rb->position(), t.position().xy()) << "its transform is where its body is";
        // The two angles may differ by whole turns, so they are compared modulo 360. A body at -5
        // degrees and a transform reading 355 differ by -360, and the remainder is 0.
        EXPECT_NEAR(std::remainder(rb->rotation() - t.eulerAngles().z, 360.0f), 0, 0.01f);
        // The hook is kinematic and keeps its speed of 2, so the lamp never comes to rest and the
        // checks below do not apply to it.
        if (c.wake == Wake::JointPartnerMoves) continue;  // the lamp swings on
        Run(4);
        EXPECT_TRUE(rb->IsSleeping()) << "it comes to rest again";
        // Exactly zero, not just small: a body that has gone back to sleep must not keep reporting
        // the last speed it had while awake.
        EXPECT_EQ(rb->velocity(), Vec2());
        EXPECT_EQ(rb->angularVelocity(), 0);
        EXPECT_NEAR(Distance(rb->position(), t.position().xy()), 0, 1e-4f);
    }
}

TEST_F(Physics2DTest, RemovingTheBodyLeavesItsCollidersStanding) {
    Load(R"([{"name":"Crate","position":[0,3,0],"components":[{"type":"Rigidbody2D"},
              {"type":"BoxCollider2D"}]}])");
    Run(0.3);
    Vec3 at = Obj("Crate")->transform().position();
    // Destroys the component and not the object, so the collider stays behind and has to go on as
    // a static one where the crate was.
    engine.Destroy(Body("Crate"));
    Run(0.5);
    EXPECT_EQ(Obj("Crate")->transform().position(), at);
    EXPECT_NE(World().OverlapPoint(at.xy()), nullptr);
    // A body added at run time takes the collider along again.
    Obj("Crate")->AddComponent<Rigidbody2D>();
    Run(0.3);
    // In 0.3 s a free body falls about 0.44 units, so 0.2 tells falling from standing without
    // depending on the exact step.
    EXPECT_LT(Obj("Crate")->transform().position().y, at.y - 0.2f);
}

// Uses an engine of its own whose content folder is a temporary one, so the material file can be
// written here. A name is looked up as physics/<name>.json below that folder.
TEST_F(Physics2DTest, SharedMaterialLoadsByName) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "pelmora_phys2d_test";
    fs::create_directories(dir / "physics");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine can read it.
    std::ofstream(dir / "physics" / "Bouncy.json") << R"({"friction":0.2,"bounciness":1})";
    Engine e(EngineConfig{dir.string(), 1});
    e.log().SetEcho(false);
    RegisterPhysics2DComponents(e.registry());
    InstallPhysics2D(e);
    std::string err;
    ASSERT_TRUE(e.LoadSceneFromJson(nlohmann::json::parse(R"({"name":"T","objects":[
        {"name":"Floor","components":[{"type":"BoxCollider2D","size":[10,1]}]},
        {"name":"Ball","position":[0,3,0],"components":[{"type":"Rigidbody2D"},
         {"type":"CircleCollider2D","radius":0.25,"sharedMaterial":"Bouncy"}]}]})"),
                                    "test", &err))
        << err;
    auto m = Physics2D(e)->Material("Bouncy");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->bounciness, 1);
    EXPECT_EQ(Physics2D(e)->Material("Missing"), nullptr);
    // Asked a second time on purpose: the log count below must still be one, so a failed lookup
    // has to be remembered.
    EXPECT_EQ(Physics2D(e)->Material("Missing"), nullptr);
    const auto& lines = e.log().Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine& l) {
                                return l.text.find("physics/Missing.json") != std::string::npos;
                            }),
              1)
        << "a missing material is reported once";
    float peak = -1;
    // The ball starts at 3, so measuring from the beginning would pass without any bounce. It
    // falls 2.25 units in about 0.68 s and needs as long to rise, so the top of the bounce comes
    // near 1.35 s, inside the 60 frames measured next.
    e.RunFor(1.0);  // falls and hits the floor at about 0.7 s
    for (int i = 0; i < 60; ++i) {
        e.Frame(1.0f / 60);
        peak = std::max(peak, e.Find("Ball")->transform().position().y);
    }
    EXPECT_GT(peak, 2) << "an elastic ball bounces back up";
    fs::remove_all(dir);
}

TEST_F(Physics2DTest, AreaEffectorPushesBodiesInside) {
    Load(R"([{"name":"Fan","components":[{"type":"BoxCollider2D","size":[4,4],"isTrigger":true},
              {"type":"AreaEffector2D","forceMagnitude":50,"forceAngle":0}]},
             {"name":"Balloon","components":[{"type":"Rigidbody2D","gravityScale":0},
              {"type":"CircleCollider2D","radius":0.25}]}])");
    // The fan's zone spans x from -2 to 2 and the balloon starts at its centre without gravity or
    // speed, so the effector's force is all that can move it. An angle of 0 pushes along +x.
    Run(0.5);
    EXPECT_GT(Obj("Balloon")->transform().position().x, 1);
}

TEST_F(Physics2DTest, ReplayOfASceneRepeatsExactly) {
    const std::string scene = std::string("[") + kGround + R"(,
        {"name":"A","position":[0.1,2,0],"rotation":[0,0,20],"components":[{"type":"Rigidbody2D"},
         {"type":"BoxCollider2D","size":[0.3,1]}]},
        {"name":"B","position":[0.3,4,0],"components":[{"type":"Rigidbody2D"},
         {"type":"CircleCollider2D","radius":0.3}]}])";
    std::vector<Vec3> runs[2];
    // Both rounds use the same engine, so anything the first leaves behind, such as old bodies or
    // contact state, could change the second. The tilted box and the falling ball collide, which
    // makes even a small difference grow.
    for (auto& r : runs) {
        Load(scene);
        Run(2.0);
        r = {Obj("A")->transform().position(), Obj("A")->transform().eulerAngles(),
             Obj("B")->transform().position()};
    }
    // Exact equality: a replay that is merely close would drift apart over a longer run.
    EXPECT_EQ(runs[0], runs[1]);
}

/// Only a trigger hook, or only a collision hook: each alone makes a type a receiver.
class TriggerOnly : public Component {
  public:
    // The body is empty because overriding the hook is what counts, not what it does.
    void OnTriggerEnter2D(Collider2D&) override {}
};
class CollisionOnly : public Component {
  public:
    void OnCollisionEnter2D(const Collision2D&) override {}
};

// Contacts skip the types that have no contact hooks; any type with one of them gets them.
TEST_F(Physics2DTest, ContactHooksMarkTheTypesThatReceiveContacts) {
    engine.registry().Add<TriggerOnly>("TriggerOnly");
    engine.registry().Add<CollisionOnly>("CollisionOnly");
    const std::pair<const char*, bool> cases[] = {
        {"Rigidbody2D", false},  {"BoxCollider2D", false},  {"CircleCollider2D", false},
        {"HingeJoint2D", false}, {"ContactRecorder", true}, {"TriggerOnly", true},
        {"CollisionOnly", true}, {"NoSuchType", true},
    };
    for (const auto& [name, receives] : cases)
        EXPECT_EQ(engine.registry().Traits(name).contacts2D, receives) << name;
}

// The write-back of a body's pose into a transform only its world watches, in one pass, must
// leave the transform as a write followed by Forget does: same poses, a new version, off the
// list, with children and parents (which take the general path) marked as usual.
TEST_F(Physics2DTest, WriteSeenMatchesAWriteThenForget) {
    struct Case {
        const char* name;
        bool parented, withChild, listedBefore, scaled;
    };
    const Case cases[] = {
        {"lone root", false, false, false, false},
        {"root on the list before", false, false, true, false},
        {"root scaled before the write", false, false, true, true},
        {"under a parent", true, false, false, false},
        {"with a child", false, true, false, false},
    };
    const Vec3 pos{1.5f, -2, 0.25f};
    const Quat rot = Quat::Euler(0, 0, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Side {
            TransformChanges changes;
            GameObject* parent = nullptr;
            GameObject* self = nullptr;
            GameObject* child = nullptr;
        } sides[2];
        // Builds the same small hierarchy twice, with a change list for either copy, so the two
        // ways of writing can be compared on equal starting states.
        for (Side& side : sides) {
            side.self = engine.CreateObject("Self");
            if (c.parented) {
                side.parent = engine.CreateObject("Parent");
                side.parent->transform().SetPosition({3, 1, 0});
                side.self->transform().SetParent(&side.parent->transform(), false);
            }
            if (c.withChild) {
                side.child = engine.CreateObject("Child");
                side.child->transform().SetParent(&side.self->transform(), false);
                side.child->transform().SetLocalPosition({0, 1, 0});
            }
            Transform& t = side.self->transform();
            side.changes.Watch(t);
            if (side.child) side.changes.Watch(side.child->transform());
            side.changes.Clear();
            // Applied after the Clear above and not cleared again in this case, so the write meets
            // a transform with a change still pending. The lossyScale comparison below shows that
            // the write keeps the scale.
            if (c.scaled) t.SetLocalScale({2, 2, 1});
            if (!c.listedBefore) side.changes.Clear();
        }
        const unsigned long long before = sides[0].self->transform().version();
        Transform& a = sides[0].self->transform();
        // Side 0 takes the two-call route and serves as the reference. Side 1 gets the same pose
        // through WriteSeen.
        a.SetLocalPositionAndRotation(pos, rot);
        sides[0].changes.Forget(a);
        Transform& b = sides[1].self->transform();
        sides[1].changes.WriteSeen(b, pos, rot);

        EXPECT_GT(b.version(), before);
        EXPECT_EQ(b.localPosition(), a.localPosition());
        // Under the parent at (3, 1, 0) the local pose gives a world position of (4.5, -1, 0.25),
        // so this also checks that the parent is taken into account.
        EXPECT_EQ(b.position(), a.position());
        // The rotation is about z alone, so its x and y parts are zero and comparing z and w
        // covers it.
        EXPECT_EQ(b.rotation().z, a.rotation().z);
        EXPECT_EQ(b.rotation().w, a.rotation().w);
        EXPECT_EQ(b.lossyScale(), a.lossyScale());
        // Gives false for a null object, so in the cases without a child both sides compare as not
        // listed.
        auto listed = [](const TransformChanges& changes, const GameObject* o) {
            const auto& l = changes.changed();
            return o && std::find(l.begin(), l.end(), &o->transform()) != l.end();
        };
        EXPECT_FALSE(listed(sides[1].changes, sides[1].self));
        EXPECT_EQ(listed(sides[1].changes, sides[1].child),
                  listed(sides[0].changes, sides[0].child));
        if (c.withChild) {
            // Forgetting the parent must not hide the child: its world pose changed too, and
            // whoever watches it has not seen that yet.
            EXPECT_TRUE(listed(sides[1].changes, sides[1].child)) << "the child moved along";
            EXPECT_EQ(sides[1].child->transform().position(),
                      sides[0].child->transform().position());
        }
        // The change lists go out of scope with each case while the objects stay in the engine, so
        // the transforms must be unwatched first.
        for (Side& side : sides) {
            side.changes.Unwatch(side.self->transform());
            if (side.child) side.changes.Unwatch(side.child->transform());
        }
    }
}

}  // namespace
}  // namespace pelmora
