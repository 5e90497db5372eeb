/*
 * Times a ball push against a runner's dash and a tipping wedge. Start opens the choice after a
 * short delay, and KichBan then starts Play, which pushes the ball in each variant and differs in
 * when the runner moves, whether the wedge tips and when the pusher's rotation is locked.
 */
#include "levels/troll/ManagerTroll10.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "play/ObjectShowInfor.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<ManagerTroll10> ManagerTroll10::instance;

void ManagerTroll10::Fields(FieldVisitor& v) {
    v.Field("playerMain", playerMain);
    v.Field("playerRun", playerRun);
    v.Field("ball", ball);
    v.Field("triangle", triangle);
    v.Field("scrpt", scrpt);
}

void ManagerTroll10::Awake() {
    instance = this;
}

void ManagerTroll10::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void ManagerTroll10::Start() {
    Invoke("OnOnCompleteStartStory", kOpening, [] { lv::CompleteOpening(); });
}

void ManagerTroll10::KichBan(int kb) {
    if (ObjectShowInfor* info = ObjectShowInfor::instance.get())
        engine().Destroy(&info->gameObject());
    scrpt = kb;
    StartRoutine(Play(kb));
}

void ManagerTroll10::RunnerRuns() {
    if (!playerRun) return;
    // With his capsule off the ball passes through him; RunnerStops does not turn it back on.
    lv::EnableComponent<CapsuleCollider2D>(&playerRun->gameObject(), false);
    lv::Trigger(playerRun, "run");
    lv::TurnBy(playerRun, 90);
}

void ManagerTroll10::RunnerStops() {
    lv::Trigger(playerRun, "idie");
    // Takes back the quarter turn of RunnerRuns, so the two must be called in pairs.
    lv::TurnBy(playerRun, -90);
}

void ManagerTroll10::FreezePusher() {
    if (!playerMain) return;
    // Adds to the constraints already set instead of replacing them.
    if (auto* body = playerMain->gameObject().GetComponent<Rigidbody2D>())
        body->SetConstraints(body->constraints() | kFreezeRotation);
}

Routine ManagerTroll10::Play(int kb) {
    // Other values play nothing, though KichBan has already removed the info object and stored the
    // number.
    if (kb < 1 || kb > 3) co_return;
    if (playerMain) playerMain->OnPush(ball.get());
    if (kb == 1) {
        co_await Wait(4);
        FreezePusher();
    } else if (kb == 2) {
        co_await Wait(4);
        FreezePusher();
        co_await Wait(1);
        RunnerRuns();
        co_await Wait(1);
        RunnerStops();
    } else {
        co_await Wait(1);
        RunnerRuns();
        co_await Wait(0.6f);
        RunnerStops();
        lv::Trigger(playerRun, "jump");
        co_await Wait(0.6f);
        // Ten steps of -1.5 tip the wedge by -15 degrees over at least 0.1 s; the loop ends early
        // if the wedge is gone.
        for (int i = 0; i < 10 && triangle; ++i) {
            triangle->transform().Rotate({0, 0, kTiltStep});
            co_await Wait(kTiltGap);
        }
        co_await Wait(2);
        FreezePusher();
    }
}

}  // namespace pelmora
