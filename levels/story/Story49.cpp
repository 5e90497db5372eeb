/*
 * Stages the killing upstairs and the falling planks as two runs of one coroutine. DelayStart
 * leaves `check` at 1, and DelayPlay acts only when it finds 2 or 4. The first run sets 3, which
 * arms the position test in Update, and that test starts the second run.
 */
#include "levels/story/Story49.h"

#include "levels/LevelScript.h"

namespace pelmora {

Ref<Story49> Story49::instance;

bool Story49::HasCast() const {
    return TwoStoreyLevel::HasCast() && Need(tagetWC, "tagetWC") && Need(enamy1, "enamy1") &&
           Need(sword, "sword") && Need(paticcall, "paticcall") && Need(suong, "suong");
}

void Story49::Fields(FieldVisitor& v) {
    TwoStoreyLevel::Fields(v);
    v.Field("tagetWC", tagetWC);
    v.Field("enamy1", enamy1);
    v.Field("sword", sword);
    v.Field("paticcall", paticcall);
    v.Field("suong", suong);
}

void Story49::Start() {
    instance = this;
    TwoStoreyLevel::Start();
}

void Story49::Update() {
    TwoStoreyLevel::Update();
    // With the seat at x 3, the second run starts once the man downstairs reaches 2.6. `check`
    // moves on before the routine starts, so the next frame can't start it again.
    if (check == 3 && HasCast() && lv::AnimX(playerDown) >= tagetWC->position().x - 0.4f) {
        check = 4;
        StartRoutine(DelayPlay());
    }
}

void Story49::Blow() {
    lv::PlayEffect(&SoundManager::hitFight);
    if (Transform* at = lv::AnimTransform(playerUp))
        engine().Instantiate(*paticcall, at->position(), Quat());
}

void Story49::Drop(int index) {
    lv::Body2D(lv::Child(suong, index));
}

Routine Story49::DelayStart() {
    enamy1->TakeAxWeponRightHand(sword.get());
    enamy1->Turning(180);
    playerUp->OnWaking(true);
    playerDown->OnWaking(true);
    co_await Wait(0.5);
    lv::PlayState(enamy1, "chem cay");
    co_await Wait(0.1);
    lv::EnableAnimator(enamy1, false);  // frozen in the swing
    check = 1;
}

Routine Story49::DelayPlay() {
    // The blows come 1.7, 3.7 and 5.7 s into this run, and only the first registers the death. The
    // second run can begin during these waits, so planks 1 and 2 keep their own timing and need
    // not wait for plank 0.
    if (check == 2) {
        co_await Wait(1);
        AnimateBoth(true);
        StartRoutine(DoorOpen(tagetdorup));
        StartRoutine(DoorOpen(tagetdordow));
        lv::EnableAnimator(enamy1, true);
        co_await Wait(0.7);
        playerUp->Ondie();
        playerUp->OnDieFocore3D(0, 0, 0);
        Blow();
        check = 3;
        co_await Wait(2);
        Drop(0);
        playerUp->OnDieFocore3D(0, -10, 0);
        Blow();
        co_await Wait(2);
        playerUp->OnDieFocore3D(0, -10, 0);
        Blow();
        co_await Wait(1);
        lv::EnableAnimator(enamy1, false);
    } else if (check == 4) {
        playerDown->OnSitDown(false);
        co_await Wait(1);
        Drop(1);
        co_await Wait(1);
        Drop(2);
    }
}

}  // namespace pelmora
