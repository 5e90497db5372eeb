/*
 * Arms a crowd fighter and plays its single strike: the weapon goes into the hand at the start,
 * and Acttack later turns, kicks, kills the fighter, breaks the bat and schedules the object's
 * removal.
 */
#include "stage/QuanDanhNhauCamGay.h"

#include "platform/animator.h"
#include "platform/physics3d.h"
#include "stage/Playerlv3.h"

namespace pelmora {

void QuanDanhNhauCamGay::Fields(FieldVisitor& v) {
    CrowdFighter::Fields(v);
    v.Field("bat", bat);
}

void QuanDanhNhauCamGay::Messages(MessageTable& t) {
    CrowdFighter::Messages(t);
    t.On("Add", [this] { Add(); });
}

void QuanDanhNhauCamGay::Start() {
    CrowdFighter::Start();
    if (auto* p = Body(); p && bat) p->TakeAxWeponRightHand(bat.get());
}

Routine QuanDanhNhauCamGay::Acttack() {
    auto* p = Body();
    if (ami) {
        ami->SetTrigger("kick");
        ami->SetFloat("Blend", 0.75f);
    }
    // An absolute yaw, so the earlier facing does not matter.
    if (p) p->Turning(isBlack ? 0.0f : 180.0f);
    co_await Wait(0.95f);
    PlayBlow();
    if (p) p->Ondie();
    BreakBat();
    // Follows BreakBat, whose random draws therefore come first; swapping them would change the
    // fall a seed gives.
    Fling(p, 10, 1, 10);
    engine().Destroy(&gameObject(), 3);
}

void QuanDanhNhauCamGay::BreakBat() {
    GameObject* head = bat ? &bat->transform().GetChild(0)->gameObject() : nullptr;
    if (!head) return;
    auto* body = head->GetComponent<Rigidbody>();
    if (!body) body = head->AddComponent<Rigidbody>();
    float vx = float(random().RangeInclusive(-5, 4)), vy = float(random().RangeInclusive(7, 14));
    body->SetVelocity({vx, vy, 0});
    body->SetAngularVelocity({kHeadSpin, kHeadSpin, kHeadSpin});
    // Detached so the head no longer follows the hand.
    head->transform().SetParent(nullptr);
    engine().Destroy(head, 2.5f);
}

}  // namespace pelmora
