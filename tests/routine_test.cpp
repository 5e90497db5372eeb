// Tests for routines and delayed calls: every kind of wait under time scales 0, 1 and 1.5,
// chains of short waits, ending with the object, stopping, parallel runs, nested routines and
// Invoke / CancelInvoke / IsInvoking.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {
namespace {

// One 60 Hz step. It doubles as the tolerance of the timing checks, since a wait can only end on a
// frame boundary and so may overshoot by up to one frame.
constexpr float kFrame = 1.0f / 60.0f;

// An empty component: the tests need only the routine and delayed-call methods it inherits, and an
// object of its own to be destroyed or deactivated.
class Host : public Component {};

// Sets *alive to false when the coroutine frame is destroyed (finished or killed).
struct FrameGuard {
    // May be null for a routine whose end nobody watches, as in the nested run of
    // HoldWhileWaiting. Being a local of the coroutine, the guard is destroyed both on a normal
    // end and when a suspended frame is destroyed.
    std::shared_ptr<bool> alive;
    ~FrameGuard() {
        if (alive) *alive = false;
    }
};

// The waits that WaitOnce can make: scaled game seconds, unscaled real seconds, a single frame,
// and a condition that holds from the start.
enum class WaitKind { Game, Real, NextFrame, UntilTrue };

// Writes through `done` after the wait, so the flag must outlive the routine; a caller whose wait
// never ends has to stop the routine before the flag goes out of scope.
Routine WaitOnce(WaitKind kind, double seconds, bool* done) {
    switch (kind) {
        case WaitKind::Game:
            co_await Wait(seconds);
            break;
        case WaitKind::Real:
            co_await WaitRealtime(seconds);
            break;
        case WaitKind::NextFrame:
            co_await NextFrame();
            break;
        case WaitKind::UntilTrue:
            co_await WaitUntil([] { return true; });
            break;
    }
    *done = true;
}

// Waits back to back with no work in between and then stores the game clock, not the duration;
// callers subtract their own start time and use -1 to mean "not finished yet".
Routine Chain(int steps, double seconds, Engine* engine, double* doneAt) {
    for (int i = 0; i < steps; ++i) co_await Wait(seconds);
    *doneAt = engine->time().time;
}

// Never ends by itself. The count goes up after each wait, so it stays 0 through StartRoutine and
// then equals the number of frames the routine has lived.
Routine Counter(int* ticks, std::shared_ptr<bool> alive) {
    FrameGuard guard{std::move(alive)};
    for (;;) {
        co_await NextFrame();
        ++*ticks;
    }
}

Routine Sub(std::vector<std::string>* log, Engine* engine) {
    log->push_back("sub start");
    co_await Wait(0.1);
    // std::to_string turns the comparison into "1" or "0". It tests the absolute game clock, so
    // "sub end 1" says that at least 0.1 s have passed since the clock's zero, not since this call
    // began.
    log->push_back("sub end " + std::to_string(engine->time().time >= 0.1 - 1e-6));
}

// Awaits Sub twice in a row. The shared log shows the interleaving: "outer after sub" may appear
// only once the first Sub has written its end line.
Routine Outer(std::vector<std::string>* log, Engine* engine, std::shared_ptr<bool> alive) {
    FrameGuard guard{std::move(alive)};
    log->push_back("outer start");
    co_await Sub(log, engine);
    log->push_back("outer after sub");
    co_await Sub(log, engine);
    log->push_back("outer done");
}

// The waits HoldWhileWaiting can be stuck in. The two Until kinds differ in what their predicate
// owns, and Nested puts the owning wait one routine deeper.
enum class HeldWait { Game, Real, NextFrame, UntilOwningRef, UntilOwningShared, Nested };

// Waits forever on one kind of wait while holding `token`, so that destroying the routine in
// the middle of the wait must release everything it owns exactly once.
Routine HoldWhileWaiting(HeldWait kind, std::shared_ptr<int> token, Ref<Host> target,
                         std::shared_ptr<bool> alive) {
    FrameGuard guard{std::move(alive)};
    switch (kind) {
        case HeldWait::Game:
            co_await Wait(1e6);
            break;
        case HeldWait::Real:
            co_await WaitRealtime(1e6);
            break;
        case HeldWait::NextFrame:
            // The endless loop is why this case has no break: control cannot reach the next label.
            for (;;) co_await NextFrame();
        case HeldWait::UntilOwningRef: {
            // While `target` is alive, `!target` is false and the predicate stays false without
            // reading the token. The captures are there to be owned: the closure holds one more
            // token reference that must go when the frame is destroyed.
            auto never = [target, token] { return !target && *token < 0; };
            co_await WaitUntil(never);
            break;
        }
        case HeldWait::UntilOwningShared: {
            // The token holds 1 in the test that uses this, so the condition never becomes true
            // and the wait lasts until the routine is destroyed.
            auto never = [token] { return *token < 0; };
            co_await WaitUntil(never);
            break;
        }
        case HeldWait::Nested: {
            // The inner routine is a local of this frame, so destroying the outer one must also
            // release the inner frame with its own copies of the token. It gets no alive flag
            // because the token's use count already shows whether it was freed.
            Routine inner = HoldWhileWaiting(HeldWait::UntilOwningRef, token, target, nullptr);
            co_await inner;
            break;
        }
    }
}

class RoutineTest : public ::testing::Test {
  protected:
    RoutineTest() : engine(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1}) {
        engine.log().SetEcho(false);
        engine.registry().Add<Host>("Host");
        host = engine.CreateObject("Host")->AddComponent<Host>();
    }
    // Frames of kFrame until `done` or `maxSeconds` of frame time; frame time taken, or -1.
    double FrameTimeUntil(const bool& done, double maxSeconds) {
        // Adds up the frame steps rather than reading the engine clock, so the result does not
        // depend on the time scale. `done` is a reference that the routine changes during Frame;
        // if it is already true, the result is 0.
        double t = 0;
        while (!done && t < maxSeconds) {
            engine.Frame(kFrame);
            t += kFrame;
        }
        return done ? t : -1;
    }

    Engine engine;
    // Not owned here: the object lives in `engine`. Tests that destroy objects make their own, so
    // this pointer stays valid for the whole test.
    Host* host;
};

// All cases run on one engine and one host, so each must set its own time scale and leave no
// routine behind for the next.
TEST_F(RoutineTest, WaitsLastTheirTimeUnderEachTimeScale) {
    struct Case {
        const char* name;
        WaitKind kind;
        double seconds;
        float timeScale;
        double expect;  // frame time until done; -1: never within 3 s
    };
    // Game waits are divided by the scale: 2 s at 1.5 take 2 / 1.5 = 1.333 s of frame time, about
    // 80 frames. Real waits ignore the scale, and waits of zero length still cost one frame.
    const Case cases[] = {
        {"game 1 s", WaitKind::Game, 1.0, 1.0f, 1.0},
        {"game 2 s at 1.5", WaitKind::Game, 2.0, 1.5f, 2.0 / 1.5},
        {"game 1 s at 0", WaitKind::Game, 1.0, 0.0f, -1},
        {"real 1 s", WaitKind::Real, 1.0, 1.0f, 1.0},
        {"real 1 s at 0", WaitKind::Real, 1.0, 0.0f, 1.0},
        {"real 2 s at 1.5", WaitKind::Real, 2.0, 1.5f, 2.0},
        {"next frame", WaitKind::NextFrame, 0, 1.0f, kFrame},
        {"next frame at 0", WaitKind::NextFrame, 0, 0.0f, kFrame},
        {"game 0 s lasts a frame", WaitKind::Game, 0, 1.0f, kFrame},
        {"game 0 s at 0 lasts a frame", WaitKind::Game, 0, 0.0f, kFrame},
        {"real 0 s lasts a frame", WaitKind::Real, 0, 1.0f, kFrame},
        {"until already true lasts a frame", WaitKind::UntilTrue, 0, 1.0f, kFrame},
    };
    for (const Case& c : cases) {
        engine.time().timeScale = c.timeScale;
        bool done = false;
        host->StartRoutine(WaitOnce(c.kind, c.seconds, &done));
        EXPECT_FALSE(done) << c.name << ": a wait never ends inside StartRoutine";
        double took = FrameTimeUntil(done, 3.0);
        if (c.expect < 0) {
            EXPECT_EQ(took, -1) << c.name;
            // The routine is still waiting and holds a pointer to this iteration's `done`, so it
            // has to be stopped before that variable goes away.
            host->StopAllRoutines();
        } else {
            EXPECT_GE(took, c.expect - 1e-6) << c.name;
            EXPECT_LE(took, c.expect + kFrame + 1e-6) << c.name;
        }
    }
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    int calls = 0;
    bool flag = false, done = false;
    // The coroutine lambda captures nothing and takes pointers as parameters: parameters are
    // copied into the coroutine frame, while captures would stay in the lambda object and dangle
    // if it died first.
    auto r = [](bool* flag, int* calls, bool* done) -> Routine {
        co_await WaitUntil([flag, calls] {
            ++*calls;
            return *flag;
        });
        *done = true;
    };
    host->StartRoutine(r(&flag, &calls, &done));
    for (int i = 0; i < 5; ++i) engine.Frame(kFrame);
    EXPECT_FALSE(done);
    // Five frames give exactly five calls, which also shows that StartRoutine does not evaluate
    // the predicate itself.
    EXPECT_EQ(calls, 5);
    flag = true;
    engine.Frame(kFrame);
    EXPECT_TRUE(done);
}

// Each wait must count from the moment the previous one was due, not from the frame that noticed
// it. Ten waits of 0.02 s at 60 fps take 0.2 s that way; rounding each up to two frames would give
// 0.333 s, beyond the one-frame allowance.
TEST_F(RoutineTest, ChainsOfShortWaitsDoNotDrift) {
    struct Case {
        int steps;
        double seconds;
        float frame;
        double total;  // game time the chain takes, within one frame
    };
    const Case cases[] = {
        {10, 0.02, 1.0f / 60, 0.2},
        {10, 0.05, 1.0f / 30, 0.5},
        {50, 0.1, 1.0f / 60, 5.0},
        {10, 0.005, 1.0f / 60, 10.0 / 60},  // shorter than a frame: one frame each
    };
    for (const Case& c : cases) {
        // The clock runs on from case to case, so the duration is measured from here.
        double start = engine.time().time;
        double doneAt = -1;
        host->StartRoutine(Chain(c.steps, c.seconds, &engine, &doneAt));
        // The cap keeps a stuck chain from hanging the test; `doneAt` then stays -1, `took` is
        // negative and the lower bound fails. The longest case, 5 s at 60 fps, needs about 300
        // frames.
        for (int i = 0; i < 1000 && doneAt < 0; ++i) engine.Frame(c.frame);
        double took = doneAt - start;
        EXPECT_GE(took, c.total - 1e-6) << c.steps << " x " << c.seconds;
        EXPECT_LE(took, c.total + c.frame + 1e-6) << c.steps << " x " << c.seconds;
    }
}

TEST_F(RoutineTest, RoutineEndsWithItsObject) {
    struct Case {
        const char* name;
        // `end` may destroy the very host it is given, so the loop must not touch `h` after
        // calling it.
        void (*end)(Engine&, Host&);
    };
    const Case cases[] = {
        {"destroyed", [](Engine& e, Host& h) { e.Destroy(&h.gameObject()); }},
        {"component destroyed", [](Engine& e, Host& h) { e.Destroy(&h); }},
        {"deactivated", [](Engine&, Host& h) { h.gameObject().SetActive(false); }},
        {"parent deactivated",
         [](Engine&, Host& h) { h.transform().parent()->gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh pair, because ending it may destroy the child or leave it
        // inactive. The parent is there for the case that deactivates only the ancestor.
        GameObject* parent = engine.CreateObject("Parent");
        Host* h = engine.CreateObject("Child", &parent->transform())->AddComponent<Host>();
        int ticks = 0;
        auto alive = std::make_shared<bool>(true);
        h->StartRoutine(Counter(&ticks, alive));
        engine.RunFor(0.1);
        int before = ticks;
        ASSERT_GT(before, 0);
        c.end(engine, *h);
        engine.RunFor(0.1);
        // One extra tick is tolerated, so the routine may still run once in the frame in which its
        // object ends.
        EXPECT_LE(ticks, before + 1) << c.name;
        EXPECT_FALSE(*alive) << c.name << ": the routine's frame is freed";
        EXPECT_EQ(engine.routineCount(), 0u) << c.name;
        engine.Destroy(parent);
        engine.Frame(kFrame);
    }
}

TEST_F(RoutineTest, RoutineCannotStartOnAnInactiveObject) {
    host->gameObject().SetActive(false);
    bool done = false;
    // An id of 0 means that nothing was started. Reactivating the object below must not start the
    // refused routine late, so `done` stays false.
    EXPECT_EQ(host->StartRoutine(WaitOnce(WaitKind::NextFrame, 0, &done)), 0u);
    EXPECT_TRUE(engine.log().Contains("routine not started"));
    host->gameObject().SetActive(true);
    engine.RunFor(0.1);
    EXPECT_FALSE(done);
}

TEST_F(RoutineTest, StopOneOrAllRoutines) {
    Host* other = engine.CreateObject("Other")->AddComponent<Host>();
    int a = 0, b = 0, c = 0;
    auto aliveA = std::make_shared<bool>(true), aliveB = std::make_shared<bool>(true);
    RoutineId ida = host->StartRoutine(Counter(&a, aliveA));
    host->StartRoutine(Counter(&b, aliveB));
    other->StartRoutine(Counter(&c, std::make_shared<bool>(true)));
    engine.Frame(kFrame);
    EXPECT_TRUE(engine.IsRoutineRunning(ida));
    host->StopRoutine(ida);
    EXPECT_FALSE(engine.IsRoutineRunning(ida));
    // Checked before any further frame: StopRoutine must free the coroutine frame at once, not at
    // the next update.
    EXPECT_FALSE(*aliveA);
    engine.Frame(kFrame);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    host->StopAllRoutines();
    EXPECT_FALSE(*aliveB);
    engine.Frame(kFrame);
    EXPECT_EQ(b, 2);
    // The three frames give a = 1 (stopped after the first), b = 2 (stopped after the second) and
    // c = 3, since StopAllRoutines reaches only the routines of the component it is called on.
    EXPECT_EQ(c, 3) << "another component's routine carries on";
    host->StopRoutine(ida);  // stopping twice is harmless
    host->StopRoutine(9999);
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    // The id is passed by pointer because it is known only once StartRoutine returns, and the body
    // already runs to its first wait inside that call. It may therefore be read only after the
    // first NextFrame.
    auto r = [](Host* h, RoutineId* self, int* steps) -> Routine {
        ++*steps;
        co_await NextFrame();
        ++*steps;
        h->StopRoutine(*self);
        co_await NextFrame();
        ++*steps;
    };
    RoutineId id = 0;
    int steps = 0;
    id = host->StartRoutine(r(host, &id, &steps));
    engine.RunFor(0.1);
    // The first step is counted inside StartRoutine and the second in the next frame. After
    // stopping itself the routine reaches its next wait and is not resumed, so the third is never
    // counted.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, SeveralRunsOfOneRoutineLiveAtOnce) {
    double done[3] = {-1, -1, -1};
    host->StartRoutine(Chain(3, 0.1, &engine, &done[0]));
    engine.RunFor(0.1);
    host->StartRoutine(Chain(3, 0.1, &engine, &done[1]));
    host->StartRoutine(Chain(3, 0.1, &engine, &done[2]));
    EXPECT_EQ(engine.routineCount(), 3u);
    engine.RunFor(0.5);
    for (double d : done) EXPECT_GT(d, 0);
    EXPECT_NEAR(done[0], 0.3, kFrame + 1e-6);
    EXPECT_NEAR(done[1], 0.4, kFrame + 1e-6);
    // Exact equality of doubles is intended: the two runs started together, so they must finish in
    // the same frame and read the same clock value.
    EXPECT_EQ(done[1], done[2]);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    std::vector<std::string> log;
    auto alive = std::make_shared<bool>(true);
    host->StartRoutine(Outer(&log, &engine, alive));
    // No frame has run yet: StartRoutine itself carries the body, through the nested call, up to
    // the first real wait.
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "sub start"}));
    engine.RunFor(0.5);
    EXPECT_EQ(log,
              (std::vector<std::string>{"outer start", "sub start", "sub end 1", "outer after sub",
                                        "sub start", "sub end 1", "outer done"}));
    EXPECT_FALSE(*alive);
    EXPECT_EQ(engine.routineCount(), 0u);
}

// Repeats the 10 x 0.02 s chain with each wait inside its own routine. If returning to the caller
// cost a frame, ten steps would add about 0.167 s and break the upper bound.
TEST_F(RoutineTest, NestedRoutinesDoNotAddFrames) {
    auto step = []() -> Routine { co_await Wait(0.02); };
    auto outer = [](decltype(step) step, Engine* engine, double* doneAt) -> Routine {
        for (int i = 0; i < 10; ++i) co_await step();
        *doneAt = engine->time().time;
    };
    double doneAt = -1;
    host->StartRoutine(outer(step, &engine, &doneAt));
    engine.RunFor(1.0);
    EXPECT_GE(doneAt, 0.2 - 1e-6);
    EXPECT_LE(doneAt, 0.2 + kFrame + 1e-6) << "the caller goes on in the frame its callee ends";
}

TEST_F(RoutineTest, StoppingTheCallerStopsTheNestedRoutine) {
    std::vector<std::string> log;
    auto alive = std::make_shared<bool>(true);
    RoutineId id = host->StartRoutine(Outer(&log, &engine, alive));
    engine.Frame(kFrame);
    // One frame in, Sub is still inside its 0.1 s wait. Only the caller's id is stopped, yet "sub
    // end" must never be logged.
    host->StopRoutine(id);
    engine.RunFor(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "sub start"}));
    EXPECT_EQ(engine.routineCount(), 0u);
}

// Delays count in game time: 0.5 s at scale 0.5 takes 1 s of frames, 0.3 s at 1.5 takes 0.2 s, and
// at scale 0 the call stays pending.
TEST_F(RoutineTest, DelayedCallsRunOnceAfterTheirDelay) {
    struct Case {
        const char* name;
        float delay;
        float timeScale;
        double expect;  // frame time until it ran; -1 never within 2 s
    };
    const Case cases[] = {
        {"0.5 s", 0.5f, 1.0f, 0.5},
        {"0 s runs in the next delayed-call pass", 0.0f, 1.0f, kFrame},
        {"0.5 s at scale 0.5", 0.5f, 0.5f, 1.0},
        {"0.3 s at scale 1.5", 0.3f, 1.5f, 0.2},
        {"at scale 0 never", 0.1f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        engine.time().timeScale = c.timeScale;
        int calls = 0;
        host->Invoke("Go", c.delay, [&calls] { ++calls; });
        EXPECT_TRUE(host->IsInvoking("Go")) << c.name;
        EXPECT_FALSE(host->IsInvoking("Other")) << c.name;
        double t = 0;
        while (calls == 0 && t < 2.0) {
            engine.Frame(kFrame);
            t += kFrame;
        }
        if (c.expect < 0) {
            EXPECT_EQ(calls, 0) << c.name;
            // The pending call refers to this iteration's `calls`, so it must be dropped before
            // the next case.
            host->CancelInvoke();
        } else {
            EXPECT_EQ(calls, 1) << c.name;
            EXPECT_GE(t, c.expect - 1e-6) << c.name;
            EXPECT_LE(t, c.expect + kFrame + 1e-6) << c.name;
            EXPECT_FALSE(host->IsInvoking("Go")) << c.name;
            engine.RunFor(1.0);
            EXPECT_EQ(calls, 1) << c.name << ": runs once";
        }
    }
}

TEST_F(RoutineTest, CancelledOrOrphanedDelayedCallsDoNotRun) {
    int a = 0, b = 0, c = 0, d = 0;
    host->Invoke("A", 0.1f, [&] { ++a; });
    host->Invoke("A", 0.2f, [&] { ++a; });
    host->Invoke("B", 0.1f, [&] { ++b; });
    // Cancelling by name drops both pending "A" calls and leaves "B"; CancelInvoke without a name,
    // used on `other` below, drops all calls of that component only.
    host->CancelInvoke("A");
    EXPECT_FALSE(host->IsInvoking("A"));
    EXPECT_TRUE(host->IsInvoking("B"));
    Host* other = engine.CreateObject("Other")->AddComponent<Host>();
    other->Invoke("C", 0.1f, [&] { ++c; });
    other->Invoke("D", 0.1f, [&] { ++d; });
    other->CancelInvoke();
    Host* doomed = engine.CreateObject("Doomed")->AddComponent<Host>();
    int e = 0;
    doomed->Invoke("E", 0.1f, [&] { ++e; });
    engine.Destroy(&doomed->gameObject());
    engine.RunFor(0.5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c + d, 0);
    EXPECT_EQ(e, 0) << "a destroyed component's calls are dropped";
}

TEST_F(RoutineTest, DelayedCallsRunInScheduleOrderAndMayReschedule) {
    std::vector<int> order;
    int repeats = 0;
    // The function captures itself by reference so that it can pass itself on, and must outlive
    // its pending calls. It runs about 0.1, 0.2 and 0.3 s in; the third run does not reschedule,
    // so 0.5 s is enough.
    std::function<void()> again = [&] {
        if (++repeats < 3) host->Invoke("Again", 0.1f, again);
    };
    host->Invoke("Two", 0.1f, [&] { order.push_back(2); });
    host->Invoke("One", 0.1f, [&] { order.push_back(1); });
    host->Invoke("Again", 0.1f, again);
    engine.RunFor(0.5);
    // Both delays are equal, so the order comes from the scheduling alone: "Two" was scheduled
    // first.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(repeats, 3);
}

}  // namespace
}  // namespace pelmora

namespace pelmora {
namespace {

TEST_F(RoutineTest, RoutineDestroyedWhileWaitingReleasesWhatItHoldsOnce) {
    const std::pair<const char*, HeldWait> cases[] = {
        {"game seconds", HeldWait::Game},
        {"real seconds", HeldWait::Real},
        {"next frame", HeldWait::NextFrame},
        {"until, lambda owning a Ref", HeldWait::UntilOwningRef},
        {"until, lambda owning a shared_ptr", HeldWait::UntilOwningShared},
        {"nested routine", HeldWait::Nested},
    };
    for (const auto& [name, kind] : cases) {
        Host* h = engine.CreateObject("Holder")->AddComponent<Host>();
        auto token = std::make_shared<int>(1);
        auto alive = std::make_shared<bool>(true);
        // The Ref points to the fixture's own host, not to the holder being destroyed, so the
        // predicate that tests it stays false throughout.
        h->StartRoutine(HoldWhileWaiting(kind, token, Ref<Host>(host), alive));
        engine.RunFor(0.1);
        ASSERT_TRUE(*alive) << name;
        EXPECT_GT(token.use_count(), 1) << name << ": the waiting routine holds the token";
        engine.Destroy(&h->gameObject());
        engine.Frame(kFrame);
        EXPECT_FALSE(*alive) << name << ": the routine's frame is freed";
        // Only the test's own reference may remain. A higher count would mean that a parameter, a
        // predicate or a nested frame was leaked.
        EXPECT_EQ(token.use_count(), 1) << name << ": every copy released exactly once";
        EXPECT_EQ(engine.routineCount(), 0u) << name;
    }
}

}  // namespace
}  // namespace pelmora
