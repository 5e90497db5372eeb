// Tests for the object model and the frame loop: call order within a frame, wake-up on
// creation and activation, deferred destruction with safe handles, scene switches that keep
// objects, finding objects, template copies and named messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {
namespace {

// Test components and a test system append "who:what" strings to one log through this global
// pointer, so a test can compare the engine's calls and their order with a literal list. The
// fixture points it at its own vector after registering the types and resets it to null before its
// members are destroyed. Tests build objects directly in the engine, step it with Frame or RunFor,
// then check the log, handles or lookups. Clearing the log between steps matters, because creating
// or activating an object already adds entries before any frame runs.
std::vector<std::string>* gLog = nullptr;

void Rec(const std::string& who, const char* what) {
    // The pointer is null while the fixture's engine is torn down, so calls made during that
    // teardown are dropped.
    if (gLog) gLog->push_back(who + ":" + what);
}

// Records every lifecycle call as "ObjectName:Call".
class Recorder : public Component {
  public:
    bool routines = false;       // start a per-frame routine in Start
    // The delay is 0, yet the call does not run inside Update: the order test expects it later in
    // the same frame, after the routines.
    bool invokes = false;        // schedule a delayed call in every Update
    bool destroyInLate = false;  // destroy the object in LateUpdate

    void Awake() override { Rec(label(), "Awake"); }
    void OnEnable() override { Rec(label(), "OnEnable"); }
    void Start() override {
        Rec(label(), "Start");
        if (routines) StartRoutine(Loop());
    }
    void FixedUpdate() override { Rec(label(), "FixedUpdate"); }
    void Update() override {
        Rec(label(), "Update");
        if (invokes) Invoke("tick", 0, [this] { Rec(label(), "invoke"); });
    }
    void LateUpdate() override {
        Rec(label(), "LateUpdate");
        // Destruction is only requested here. The rest of the frame still runs, so other objects'
        // LateUpdate and the systems' OnLateFrame are logged before this object's OnDisable and
        // OnDestroy.
        if (destroyInLate) engine().Destroy(&gameObject());
    }
    void OnDisable() override { Rec(label(), "OnDisable"); }
    void OnDestroy() override { Rec(label(), "OnDestroy"); }

    const std::string& label() const { return gameObject().name(); }

    // The loop never finishes by itself, so the engine's routine count can fall only when the
    // engine drops the routine.
    Routine Loop() {
        for (;;) {
            // The wait comes before the record, so starting the routine logs nothing; the first
            // "routine" entry appears only once it has been resumed.
            co_await NextFrame();
            Rec(label(), "routine");
        }
    }
};

class RecordingSystem : public EngineSystem {
  public:
    void OnFixedStep(float) override { Rec("sys", "OnFixedStep"); }
    void OnAnimate(float) override { Rec("sys", "OnAnimate"); }
    void OnLateFrame(float) override { Rec("sys", "OnLateFrame"); }
    void OnSceneUnloaded() override { Rec("sys", "OnSceneUnloaded"); }
};

// Publishes itself in a class-wide slot, as the game's controllers do.
class Singleton : public Component {
  public:
    // A static handle outlives every engine the tests create, and nothing in this class clears it.
    // It has to read as empty through the handle mechanism alone once its component is gone.
    static Ref<Singleton> instance;
    void Awake() override { instance = this; }
};
Ref<Singleton> Singleton::instance;

// Fields of every kind a copy must carry, and references inside and outside its tree.
class Payload : public Component {
  public:
    int count = 0;
    std::vector<float> weights;
    std::string label;
    Ref<GameObject> inner;  // a child of the same tree
    Ref<Transform> outer;   // an object outside the tree
    // The copy test mixes an inside and an outside reference in this one list, so each element has
    // to be redirected or left alone on its own.
    std::vector<Ref<GameObject>> list;
    // Left out of Fields on purpose of the check: true on a copy means that the copy's own Awake
    // ran, not that the value was carried over.
    bool awoke = false;

    void Fields(FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("weights", weights);
        v.Field("label", label);
        v.Field("inner", inner);
        v.Field("outer", outer);
        v.Field("list", list);
    }
    void Awake() override { awoke = true; }
};

class Listener : public Component {
  public:
    int hits = 0;
    float last = 0;
    // Covers both handler shapes: one that ignores the message's argument and one that reads its
    // float member.
    void Messages(MessageTable& m) override {
        m.On("Hit", [this] { ++hits; });
        m.On("Score", [this](const MessageTable::Arg& a) { last = a.f; });
    }
};

class LifecycleTest : public ::testing::Test {
  protected:
    LifecycleTest() : engine(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1}) {
        engine.log().SetEcho(false);
        engine.registry().Add<Recorder>("Recorder");
        engine.registry().Add<Singleton>("Singleton");
        engine.registry().Add<Payload>("Payload");
        engine.registry().Add<Listener>("Listener");
        gLog = &log;
    }
    ~LifecycleTest() override { gLog = nullptr; }

    // When `on` is given, `name` is not used: entries carry the name of the existing object. On an
    // active object, Awake and OnEnable are already in the log when this returns.
    Recorder* MakeRecorder(const std::string& name, GameObject* on = nullptr) {
        GameObject* o = on ? on : engine.CreateObject(name);
        return o->AddComponent<Recorder>();
    }

    // Declared before the engine, so it is built first and destroyed last.
    std::vector<std::string> log;
    Engine engine;
};

TEST_F(LifecycleTest, FrameRunsCallsInTheDocumentedOrder) {
    engine.AddSystem(std::make_unique<RecordingSystem>());
    Recorder* a = MakeRecorder("A");
    a->routines = true;
    a->invokes = true;
    // This frame uses up A's Start and leaves its routine waiting, so the measured frame shows a
    // resumed routine and no A:Start.
    engine.Frame(0.02f);  // A starts
    log.clear();
    Recorder* b = MakeRecorder("B");  // created between frames: starts in the next one
    a->destroyInLate = true;
    // Adding B logged its Awake and OnEnable at once; they are dropped so that the list starts
    // with the frame itself.
    log.clear();
    engine.Frame(0.02f);  // exactly one physics step
    // B has no FixedUpdate entry because the physics step comes before its Start. A's destruction
    // closes the list, after the systems' late call, although it was requested in A:LateUpdate.
    const std::vector<std::string> expected = {
        "A:FixedUpdate",   "sys:OnFixedStep", "B:Start",       "A:Update",     "B:Update",
        "A:routine",       "A:invoke",        "sys:OnAnimate", "A:LateUpdate", "B:LateUpdate",
        "sys:OnLateFrame", "A:OnDisable",     "A:OnDestroy"};
    EXPECT_EQ(log, expected);
    (void)b;
}

TEST_F(LifecycleTest, PhysicsStepsFollowAccumulatedGameTime) {
    MakeRecorder("A");
    // A frame of zero length lets A start without adding game time, so the first row begins with
    // an empty accumulator.
    engine.Frame(0.0f);
    struct Case {
        float timeScale;
        float frame;
        int frames;
        int steps;
    };
    // Expected steps are timeScale * frame * frames / 0.02. In the last row, the first 0.05 s
    // frame gives 2 steps and keeps 0.01 s, and the second then has 0.06 s for 3 more. The rows
    // share one engine, so each row's game time is a whole number of steps to leave no remainder
    // for the next.
    const Case cases[] = {
        {1, 1.0f / 60, 60, 50},  // 1 s of 60 fps frames: 50 steps of 0.02 s
        {0, 1.0f / 60, 60, 0},   // time scale 0 stops physics
        {2, 0.01f, 10, 10},      // 0.2 s of game time
        {1, 0.05f, 2, 5},        // long frames catch up with several steps
    };
    for (const Case& c : cases) {
        engine.time().timeScale = c.timeScale;
        log.clear();
        for (int i = 0; i < c.frames; ++i) engine.Frame(c.frame);
        int steps = int(std::count(log.begin(), log.end(), "A:FixedUpdate"));
        EXPECT_EQ(steps, c.steps) << "scale " << c.timeScale << " frame " << c.frame;
    }
}

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtAddComponentAndStartBeforeFirstUpdate) {
    MakeRecorder("A");
    EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:OnEnable"}));
    log.clear();
    engine.Frame(1.0f / 60);
    ASSERT_GE(log.size(), 2u);
    // A frame of 1/60 s is shorter than the 0.02 s physics step, so no physics entry can come
    // ahead of Start.
    EXPECT_EQ(log[0], "A:Start");
    EXPECT_EQ(log[1], "A:Update");
    log.clear();
    engine.Frame(1.0f / 60);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:Start"), 0) << "Start runs once";
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenActivated) {
    GameObject* parent = engine.CreateObject("Parent");
    GameObject* child = engine.CreateObject("C", &parent->transform());
    parent->SetActive(false);
    // The child's own active flag is still set; its inactive parent alone holds back Awake and
    // OnEnable, even though the component is added now.
    MakeRecorder("C", child);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(log.empty()) << "nothing runs under an inactive parent";

    parent->SetActive(true);
    // Both calls happen inside SetActive, before any frame; only Start waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"C:Awake", "C:OnEnable"}));
    log.clear();
    engine.Frame(1.0f / 60);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "C:Start");

    log.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"C:OnDisable", "C:OnEnable"}))
        << "Awake runs only once";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoPerFrameCalls) {
    Recorder* r = MakeRecorder("A");
    engine.Frame(1.0f / 60);
    r->SetEnabled(false);
    EXPECT_EQ(log.back(), "A:OnDisable");
    log.clear();
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(log.empty());
    r->SetEnabled(true);
    // Enabling again calls OnEnable at once and does not repeat Awake.
    EXPECT_EQ(log, (std::vector<std::string>{"A:OnEnable"}));
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsEmptyFromTheNextFrame) {
    GameObject* o = engine.CreateObject("Target");
    GameObject* child = engine.CreateObject("Child", &o->transform());
    auto* s = child->AddComponent<Singleton>();
    Ref<GameObject> obj = o;
    Ref<Transform> childTransform = &child->transform();
    Ref<Singleton> comp = s;
    // Built from another handle rather than from a pointer, so a handle converted to a base type
    // must empty together with the original.
    Ref<Component> base = comp;
    ASSERT_EQ(Singleton::instance.get(), s);

    // Destroy only marks the object: isDestroyed and lookups reflect it at once, while handles
    // keep resolving until the next frame has run. The child and its component go with the parent.
    engine.Destroy(o);
    EXPECT_TRUE(obj) << "still there until the end of the frame";
    EXPECT_TRUE(obj->isDestroyed());
    EXPECT_TRUE(Singleton::instance);
    EXPECT_EQ(engine.Find("Target"), nullptr) << "a destroyed object is not found";

    engine.Frame(1.0f / 60);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(base);
    EXPECT_FALSE(Singleton::instance) << "the class-wide slot empties too";
    EXPECT_EQ(Singleton::instance.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingOnlyAComponentKeepsTheObject) {
    GameObject* o = engine.CreateObject("Keep");
    Recorder* r = MakeRecorder("Keep", o);
    Ref<Recorder> ref = r;
    engine.Frame(1.0f / 60);
    log.clear();
    // Lookups on the object skip the component from this call on, but it leaves the component list
    // and its handle empties only after the frame.
    engine.Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr) << "a destroyed component is not found";
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.Find("Keep"), o);
    EXPECT_TRUE(o->components().empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Keep:OnDestroy"), 1);
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime) {
    Ref<GameObject> o = engine.CreateObject("Timed");
    engine.Destroy(o.get(), 0.5f);
    // The deadline is 0.5 s: 0.45 s stays short of it, and the further 0.1 s brings the total to
    // 0.55 s.
    engine.RunFor(0.45);
    EXPECT_TRUE(o);
    engine.RunFor(0.1);
    EXPECT_FALSE(o);

    Ref<GameObject> paused = engine.CreateObject("Paused");
    engine.Destroy(paused.get(), 0.1f);
    engine.time().timeScale = 0;
    // A full second passes with time scale 0, ten times the delay, yet no game time is added. Back
    // at scale 1, 0.2 s is enough for the 0.1 s delay.
    engine.RunFor(1.0);
    EXPECT_TRUE(paused) << "a delayed destroy waits in game time";
    engine.time().timeScale = 1;
    engine.RunFor(0.2);
    EXPECT_FALSE(paused);
}

TEST_F(LifecycleTest, DeactivationCallsOnDisableAndEndsRoutines) {
    Recorder* r = MakeRecorder("A");
    r->routines = true;
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    ASSERT_EQ(engine.routineCount(), 1u);
    log.clear();
    r->gameObject().SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"A:OnDisable"}));
    engine.Frame(1.0f / 60);
    EXPECT_EQ(engine.routineCount(), 0u);
    r->gameObject().SetActive(true);
    log.clear();
    engine.RunFor(0.1);
    // The routine is started only from Start, which does not run again on reactivation, so any
    // entry here would have to come from the old routine.
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:routine"), 0)
        << "a routine ended by deactivation does not come back";
}

TEST_F(LifecycleTest, HidingAndShowingInOneFrameStillEndsRoutines) {
    Recorder* r = MakeRecorder("A");
    r->routines = true;
    engine.Frame(1.0f / 60);
    r->gameObject().SetActive(false);
    // No frame runs between the two calls, so the object is active again by the time the engine
    // next steps. A check of the current active state alone would miss the gap and let the routine
    // go on.
    r->gameObject().SetActive(true);
    log.clear();
    engine.RunFor(0.1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:routine"), 0);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneLoad) {
    engine.AddSystem(std::make_unique<RecordingSystem>());
    GameObject* kept = engine.CreateObject("Kept");
    GameObject* keptChild = engine.CreateObject("KeptChild", &kept->transform());
    MakeRecorder("KeptChild", keptChild);
    // Called on a child, but the whole tree under its root must survive, which the lookup of
    // "Kept/KeptChild" confirms after the load.
    engine.DontDestroyOnLoad(keptChild);  // keeps its root
    Ref<GameObject> gone = engine.CreateObject("Gone");
    std::string err;
    ASSERT_TRUE(engine.LoadSceneFromJson(
        nlohmann::json::parse(R"({"name":"Next","objects":[{"name":"Fresh"}]})"), "test", &err))
        << err;
    EXPECT_EQ(engine.activeSceneName(), "Next");
    // No frame has run since the load, so the old scene's objects must be gone by the time the
    // load returns.
    EXPECT_FALSE(gone);
    EXPECT_EQ(engine.Find("Kept/KeptChild"), keptChild);
    EXPECT_NE(engine.Find("Fresh"), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "KeptChild:OnDestroy"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "sys:OnSceneUnloaded"), 1);
    ASSERT_EQ(engine.roots().size(), 2u);
    EXPECT_EQ(engine.roots()[0], kept) << "kept objects come first";
}

TEST_F(LifecycleTest, FindByNamePathAndTag) {
    GameObject* maps = engine.CreateObject("maps");
    GameObject* m7 = engine.CreateObject("M7", &maps->transform());
    GameObject* wheel = engine.CreateObject("WheelMain", &m7->transform());
    GameObject* hidden = engine.CreateObject("Hidden", &m7->transform());
    hidden->SetActive(false);
    wheel->SetTag("wheel");
    GameObject* other = engine.CreateObject("Other");
    other->SetTag("wheel");

    EXPECT_EQ(engine.Find("WheelMain"), wheel);
    EXPECT_EQ(engine.Find("maps/M7/WheelMain"), wheel);
    // A bare name matches at any depth, but a name with a slash is walked from the roots, and M7
    // is not a root. Transform::Find below starts at its own children instead, so that path leaves
    // out "maps".
    EXPECT_EQ(engine.Find("M7/WheelMain"), nullptr) << "a path starts at a root";
    EXPECT_EQ(maps->transform().Find("M7/WheelMain"), &wheel->transform());
    EXPECT_EQ(m7->transform().GetChild(0), &wheel->transform());
    // M7 has two children, so valid indices are 0 and 1; an index past the end gives null.
    EXPECT_EQ(m7->transform().GetChild(5), nullptr);
    EXPECT_EQ(engine.Find("Hidden"), nullptr);
    EXPECT_EQ(engine.Find("maps/M7/Hidden"), nullptr);
    EXPECT_EQ(engine.FindIncludingInactive("Hidden"), hidden);
    EXPECT_EQ(engine.FindWithTag("wheel"), wheel);
    EXPECT_EQ(engine.FindGameObjectsWithTag("wheel"), (std::vector<GameObject*>{wheel, other}));
    EXPECT_EQ(engine.FindWithTag("none"), nullptr);
    EXPECT_EQ(wheel->path(), "maps/M7/WheelMain");
}

// The first component of a type is kept between frames; every change of the scene's shape
// (a component added, an object hidden, shown, moved ahead or destroyed) must show at once.
TEST_F(LifecycleTest, FindObjectOfTypeFollowsTheSceneAsItChanges) {
    GameObject* first = engine.CreateObject("First");
    GameObject* second = engine.CreateObject("Second");
    // Asking before any Payload exists makes sure that a remembered "none" is replaced when one is
    // added.
    EXPECT_EQ(engine.FindObjectOfType<Payload>(), nullptr);
    auto* later = second->AddComponent<Payload>();
    EXPECT_EQ(engine.FindObjectOfType<Payload>(), later);
    // Created last, but it hangs under First and so comes before Second's component: the order
    // follows the tree, not creation time.
    auto* earlier = engine.CreateObject("Child", &first->transform())->AddComponent<Payload>();
    EXPECT_EQ(engine.FindObjectOfType<Payload>(), earlier) << "scene order, children included";
    first->SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Payload>(), later);
    EXPECT_EQ(engine.FindObjectOfType<Payload>(true), earlier);
    first->SetActive(true);
    // Under Second, this object comes after Second's own component, so the answer changes although
    // nothing was added or removed.
    earlier->transform().SetParent(&second->transform());
    EXPECT_EQ(engine.FindObjectOfType<Payload>(), later) << "now behind Second's own";
    engine.Destroy(later);
    EXPECT_EQ(engine.FindObjectOfType<Payload>(), earlier) << "a destroyed one counts no more";
    // The moved child now belongs to Second and is destroyed with it, which leaves no Payload in
    // the scene.
    engine.Destroy(second);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(engine.FindObjectOfType<Payload>(), nullptr);
}

TEST_F(LifecycleTest, CopiesAreIndependentOfTheirSource) {
    GameObject* outside = engine.CreateObject("Outside");
    GameObject* src = engine.CreateObject("Crate");
    GameObject* lid = engine.CreateObject("Lid", &src->transform());
    src->transform().SetLocalPosition({1, 2, 3});
    auto* p = src->AddComponent<Payload>();
    p->count = 3;
    p->weights = {1, 2};
    p->label = "src";
    p->inner = lid;
    p->outer = &outside->transform();
    p->list = {lid, outside};

    GameObject* copy = engine.Instantiate(*src);
    ASSERT_NE(copy, nullptr);
    auto* q = copy->GetComponent<Payload>();
    ASSERT_NE(q, nullptr);
    ASSERT_NE(q, p);
    EXPECT_TRUE(q->awoke) << "a copy wakes at once";
    EXPECT_EQ(q->count, 3);
    EXPECT_EQ(q->weights, p->weights);
    EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));
    GameObject* copyLid = &copy->transform().GetChild(0)->gameObject();
    EXPECT_NE(copyLid, lid);
    EXPECT_EQ(q->inner.get(), copyLid) << "a reference into the copied tree follows the copy";
    EXPECT_EQ(q->outer.get(), &outside->transform()) << "outside references stay";
    ASSERT_EQ(q->list.size(), 2u);
    EXPECT_EQ(q->list[0].get(), copyLid);
    EXPECT_EQ(q->list[1].get(), outside);

    // Every change from here on is made to the copy; the checks that follow read the source, so
    // shared storage would show up as a changed original.
    q->count = 9;
    q->weights.push_back(3);
    q->label = "copy";
    copy->transform().SetLocalPosition({7, 7, 7});
    copyLid->SetName("Changed");
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->weights, (std::vector<float>{1, 2}));
    EXPECT_EQ(p->label, "src");
    EXPECT_EQ(src->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(lid->name(), "Lid");

    engine.Destroy(copy);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(p->inner) << "destroying the copy leaves the source";
}

TEST_F(LifecycleTest, TemplateCopiesAreIndependent) {
    std::string err;
    GameObject* proto = engine.Template("lamp", &err);
    ASSERT_NE(proto, nullptr) << err;
    EXPECT_TRUE(proto->isPrototype());
    EXPECT_EQ(engine.Find("Lamp"), nullptr) << "a prototype is not in the scene";
    GameObject* a = engine.Instantiate(*proto, Vec3{5, 0, 0}, Quat{});
    GameObject* b = engine.Instantiate(*proto);
    // Switches off one copy's child only; the other copy and the prototype must keep theirs on.
    a->transform().Find("Bulb")->gameObject().SetActive(false);
    EXPECT_TRUE(b->transform().Find("Bulb")->gameObject().activeSelf());
    EXPECT_TRUE(proto->transform().Find("Bulb")->gameObject().activeSelf());
    EXPECT_EQ(a->transform().position(), (Vec3{5, 0, 0}));
    EXPECT_EQ(proto->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(engine.Template("lamp"), proto) << "a template loads once";
}

TEST_F(LifecycleTest, SendMessageReachesMessageHandlers) {
    GameObject* o = engine.CreateObject("Target");
    auto* l1 = o->AddComponent<Listener>();
    auto* l2 = o->AddComponent<Listener>();
    // Both listeners on the object get the message, not just the first. The result is true when a
    // handler took it and false for a name that none registered.
    EXPECT_TRUE(o->SendMessage("Hit"));
    MessageTable::Arg arg;
    arg.f = 2.5f;
    EXPECT_TRUE(o->SendMessage("Score", arg));
    EXPECT_FALSE(o->SendMessage("Unknown"));
    EXPECT_EQ(l1->hits, 1);
    EXPECT_EQ(l2->hits, 1);
    EXPECT_EQ(l1->last, 2.5f);
}

}  // namespace
}  // namespace pelmora
