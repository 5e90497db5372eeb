/*
 * Fits bats to the ArmyBrawl battle by overriding how the fighters are armed and enlisted, and
 * stages the closing duel in DelayPlay.
 */
#include "levels/story/Story46.h"

#include "levels/LevelScript.h"
#include "stage/QuanDanhNhauCamGay.h"

namespace pelmora {

Ref<Story46> Story46::instance;

void Story46::Fields(FieldVisitor& v) {
    ArmyBrawl::Fields(v);
    v.Field("bat", bat);
    v.Field("batblue", batblue);
    v.Field("batQuan", batQuan);
}

bool Story46::HasCast() const {
    return ArmyBrawl::HasCast() && Need(batQuan, "batQuan");
}

void Story46::Start() {
    instance = this;
    ArmyBrawl::Start();
}

void Story46::Arm() {
    black0->TakeAxWeponRightHand(bat.get());
    blue0->TakeAxWeponRightHand(batblue.get());
    black->TakeAxWeponRightHand(batQuan.get());
}

CrowdFighter& Story46::Enlist(Playerlv3& soldier) {
    auto* fighter = soldier.gameObject().AddComponent<QuanDanhNhauCamGay>();
    // Each soldier gets a fresh copy because black holds batQuan itself.
    if (batQuan) fighter->bat = engine().Instantiate(*batQuan);
    return *fighter;
}

Routine Story46::DelayPlay() {
    // Timed by waits alone, with no distance test: blue leaps at 1.65 seconds, black kicks at 2.0
    // and blue falls at 2.8. Changing one wait shifts everything after it, so the kick and the
    // fall must be retimed together.
    co_await Wait(1);
    lv::Blend(blue, 0);
    blue->Run(false);
    co_await Wait(0.65f);
    lv::Blend(blue, 8);
    lv::Trigger(blue, "jump");
    co_await Wait(0.35f);
    black->Turning(0);
    lv::Trigger(black, "kick");
    lv::Blend(black, 0.75f);
    co_await Wait(0.8f);
    lv::PlayEffect(&SoundManager::hitFight);
    blue->Ondie();
    blue->ShowDP3D();
    blue->OnDieFocore3D(5, 3, 0);
    co_await Wait(1.5f);
    // The winner shows himself and walks off.
    black->CreateIcon();
    black->OnWaking(true);
    lv::Blend(black, 0);
}

}  // namespace pelmora
