/*
 * Replaces two stages of the level 45 script: the opening ends as soon as the truck stops, and
 * Play runs its own timeline of gunfire, the truck's answer and the marching column.
 */
#include "levels/story/Story60.h"

#include "levels/LevelScript.h"

namespace pelmora {

Routine Story60::TruckStopped() {
    lv::CompleteOpening();
    // Nothing here waits, but the function needs a co_ keyword to be a coroutine and yield a
    // Routine.
    co_return;
}

void Story60::Play() {
    if (!HasCast()) return;
    StartRoutine(DelayPlay60());
}

Routine Story60::DelayPlay60() {
    GameObject* muzzle = lv::Child(gun, 0);
    for (int i = 1; i <= kShots; ++i) {
        Shoot(muzzle, {kShotSpeed, random().Range(-0.5f, 0.8f)});
        co_await Wait(0.1f);
        // Pauses follow shots 6, 12, 18 and 24, so the volley lasts 24 x 0.1 + 4 x 0.5 = 4.4 s.
        // The last pause falls just before the truck answers.
        if (i % kBurst == 0) {
            lv::EnableAnimator(playerBlack1, false);
            co_await Wait(0.5f);
            lv::EnableAnimator(playerBlack1, true);
        }
    }
    Aim(gunXe, 8);
    Shoot(lv::Child(gunXe, 0), {-kShotSpeed, -3});
    co_await Wait(0.6f);
    if (Uimanager* ui = lv::Ui()) ui->timedelay = kVerdictDelay;
    playerBlack1->ShowDP3D();
    playerBlack1->Ondie();
    playerBlack1->OnDieFocore3D(-5, 3, 0);
    // The column: its soldiers hidden, then sent in with a cheer.
    lv::Show(quannn, true);
    if (SoundManager* sound = lv::Sound()) sound->StartRoutine(sound->OnHooray());
    quan.clear();
    // Every child is hidden, but only those with a Playerlv3 join `quan` and are handed to the
    // march.
    for (Transform* child : quannn->transform().children()) {
        child->gameObject().SetActive(false);
        if (auto* soldier = child->gameObject().GetComponent<Playerlv3>()) quan.push_back(soldier);
    }
    Routine march = MakeQuan(quan, stopQuan);
    co_await march;
}

}  // namespace pelmora
