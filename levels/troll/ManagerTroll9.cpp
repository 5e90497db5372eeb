/*
 * Stages the four shot variants of the level around one coroutine. Start puts the man into his
 * hanging pose and schedules the end of the opening. KichBan then starts Delay, which fixes the
 * target points, aims, waits a second and fires by variant number. Variant 2 also calls CutRope,
 * which ends the pose and tells the Rope instance.
 */
#include "levels/troll/ManagerTroll9.h"

#include "levels/LevelScript.h"
#include "stage/GetGun.h"
#include "stage/Playerlv3.h"
#include "stage/Rope.h"

namespace pelmora {

Ref<ManagerTroll9> ManagerTroll9::instance;

void ManagerTroll9::Fields(FieldVisitor& v) {
    v.Field("playerGun", playerGun);
    v.Field("playerRope", playerRope);
    v.Field("ball", ball);
}

void ManagerTroll9::Awake() {
    instance = this;
}

void ManagerTroll9::OnDestroy() {
    // A newer script may have taken over the static by now, so only its current holder clears it.
    if (instance.get() == this) instance.Reset();
}

void ManagerTroll9::Start() {
    // He hangs by his hands until the rope is cut.
    if (Animator* a = lv::Anim(playerRope)) a->SetBool("drag", true);
    Invoke("OnOnCompleteStartStory", kOpening, [] { lv::CompleteOpening(); });
}

void ManagerTroll9::KichBan(int kb) {
    StartRoutine(Delay(kb));
}

void ManagerTroll9::CutRope() {
    if (Animator* a = lv::Anim(playerRope)) a->SetBool("drag", false);
    if (Rope* rope = Rope::instance.get()) rope->OnRope();
}

Routine ManagerTroll9::Delay(int scrpt) {
    // Without a gunman, his GetGun or the hanging man there is nothing to aim with or at, so the
    // routine ends before the first wait.
    GetGun* gun = playerGun ? playerGun->gameObject().GetComponent<GetGun>() : nullptr;
    if (!gun || !playerRope) co_return;
    // The points are taken once, before the waits, and do not follow the man later. With him at y
    // = 5, `under` is at 4 and `rope` at 7.5.
    const Vec3 man = playerRope->transform().position();
    const Vec3 under = man - Vec3{0, kUnder, 0};
    const Vec3 rope = man + Vec3{0, kRope, 0};
    // Turns the gun on `at` and fires one shot there.
    auto fireAt = [gun](Vec3 at) {
        gun->DirectionGun(at.x, at.y, at.z);
        gun->OnshootDirection(at.x, at.y, at.z, 1);
    };
    // Variant 2 also aims at the man first and drops to `under` only as it fires.
    const Vec3 first = scrpt == 3 ? rope : man;
    gun->DirectionGun(first.x, first.y, first.z);
    co_await Wait(1);
    switch (scrpt) {
        case 1:
            fireAt(man);
            break;
        case 2:
            fireAt(under);
            // The rope goes one second after the shot, two seconds into the routine.
            co_await Wait(1);
            CutRope();
            break;
        case 3:
            fireAt(rope);
            break;
        case 4: {
            fireAt(man);
            co_await Wait(0.5f);
            Vec3 at = ball ? ball->transform().position() : man;
            gun->DirectionGun(at.x, at.y, at.z);
            co_await Wait(0.5f);
            // The ball may have moved during the half second since aiming, so its position is read
            // again. If it is gone, the point aimed at is kept.
            if (ball) at = ball->transform().position();
            gun->OnshootDirection(at.x, at.y, at.z, 1);
            break;
        }
        default:
            break;
    }
}

}  // namespace pelmora
