/*
 * Runs the fire as one timed sequence, with Update only keeping the flames in place. DelayStart
 * leaves `check` at 1, and DelayPlay goes ahead only if it finds 2. It then sets 3, the value on
 * which Update begins to move the fire.
 */
#include "levels/story/Story50.h"

#include "levels/LevelScript.h"

namespace pelmora {

Ref<Story50> Story50::instance;

bool Story50::HasCast() const {
    return TwoStoreyLevel::HasCast() && Need(lua, "lua");
}

void Story50::Fields(FieldVisitor& v) {
    TwoStoreyLevel::Fields(v);
    v.Field("lua", lua);
}

void Story50::Start() {
    instance = this;
    TwoStoreyLevel::Start();
}

void Story50::Update() {
    TwoStoreyLevel::Update();
    // `check` is not moved past 3 here, so the fire stays on the man even after his death.
    if (check == 3 && HasCast()) lv::PlaceAt(lua.get(), lv::AnimTransform(playerUp));
}

Routine Story50::DelayStart() {
    playerUp->OnWaking(true);
    playerDown->OnWaking(true);
    co_await Wait(0.5);
    co_await Wait(0.1);
    check = 1;
}

Routine Story50::DelayPlay() {
    if (check != 2) co_return;
    co_await Wait(1);
    AnimateBoth(true);
    ShowDoor(tagetdorup, true);  // the upper door stays open
    StartRoutine(DoorOpen(tagetdordow));
    co_await Wait(0.7);
    // Comes 1.7 s into the run; Ondie follows for him at 2.8 s and for the man upstairs at 6.3 s.
    playerDown->OnDieFocore3D(0, 0, 0);  // he collapses; his death counts below
    check = 3;
    lv::Show(lua, true);
    lv::Blend(playerUp, 1);
    playerUp->Run(false);
    playerUp->CreateIcon();
    co_await Wait(0.1);
    lv::ShowIcon(playerUp.get(), "het");
    co_await Wait(1);
    lv::PlayEffect(&SoundManager::hitFight);
    playerDown->Ondie();
    co_await Wait(1);
    lv::ShowIcon(playerUp.get(), "help");
    playerUp->Run(true);
    co_await Wait(1);
    lv::ShowIcon(playerUp.get(), "help");
    co_await Wait(0.5);
    lv::ShowIcon(playerUp.get(), "help");
    playerUp->Run(false);
    co_await Wait(1);
    playerUp->OnDieFocore3D(0, 0, 0);
    playerUp->Ondie();
}

}  // namespace pelmora
