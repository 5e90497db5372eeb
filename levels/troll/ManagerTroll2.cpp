#include "levels/troll/ManagerTroll2.h"

#include "levels/LevelScript.h"
#include "stage/Enamy.h"
#include "stage/GetGun.h"
#include "stage/PlayerNogun.h"

namespace pelmora {

Ref<ManagerTroll2> ManagerTroll2::instance;

namespace {
void SetCapsule(PlayerNogun* unarmed, Vec2 offset, Vec2 size) {
    auto* capsule = unarmed ? unarmed->gameObject().GetComponent<CapsuleCollider2D>() : nullptr;
    if (!capsule) return;
    capsule->SetOffset(offset);
    capsule->SetSize(size);
}
// The unarmed one's "ne": a shot number ducks, 10 stands again.
void SetDuck(int ne) {
    PlayerNogun* unarmed = PlayerNogun::instance.get();
    if (unarmed && unarmed->amin) unarmed->amin->SetInteger("ne", ne);
}
}  // namespace

void ManagerTroll2::Fields(FieldVisitor& v) {
    v.Field("isPlay", isPlay);
    v.Field("script", script);
}

void ManagerTroll2::Awake() {
    instance = this;
}

void ManagerTroll2::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void ManagerTroll2::Start() {
    Invoke("DelayEffctDelay", 0.5f, [] {
        if (Uimanager* ui = lv::Ui()) ui->StartRoutine(ui->DelayEffctDelay());
    });
}

void ManagerTroll2::StartGame(int vl) {
    script = vl;
    StartRoutine(Delay());
}

Routine ManagerTroll2::Delay() {
    co_await Wait(0.25f);
    GetGun* hand = GetGun::instance.get();
    PlayerNogun* unarmed = PlayerNogun::instance.get();
    if (script == 1 || script == 3) {
        // The unarmed one goes for the gun while it rises; the enemy only holds it.
        if (unarmed) unarmed->StartRoutine(unarmed->PlayGame());
        if (hand) hand->moveGun = true;
    } else if (script == 2) {
        // The gun rises and fires (GetGun).
        if (hand) hand->moveGun = true;
    } else if (script == 4) {
        // Two shots over the ducking one, then the gun itself is thrown.
        if (hand) hand->moveGun = true;
        SetCapsule(unarmed, kDuckOffset, kDuckSize);
        co_await Wait(2);
        for (int shot = 0; shot < 2; ++shot) {
            if (shot == 1)
                if (Enamy* enemy = Enamy::instance.get(); enemy && enemy->amin)
                    enemy->amin->Play("ngam");
            SetDuck(1);
            co_await Wait(0.1f);
            if (hand = GetGun::instance.get(); hand) hand->OnShoot();
            co_await Wait(0.05f);
            SetDuck(10);
            co_await Wait(2);
        }
        unarmed = PlayerNogun::instance.get();
        SetCapsule(unarmed, kStandOffset, kStandSize);
        if (hand = GetGun::instance.get(); hand) hand->OnThrow();
    }
}

}  // namespace pelmora
