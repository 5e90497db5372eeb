#include "stage/QuanDanhNhauCamGay.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics3d.h"
#include "stage/Playerlv3.h"

namespace pelmora {

void QuanDanhNhauCamGay::Fields(FieldVisitor& v) {
    v.Field("taget", taget);
    v.Field("bat", bat);
    v.Field("ami", ami);
    v.Field("call", call);
    v.Field("isBlack", isBlack);
    v.Field("check", check);
}

void QuanDanhNhauCamGay::Messages(MessageTable& t) {
    t.On("OnDie", [this] { StartRoutine(OnDie()); });
    t.On("Add", [this] { Add(); });
}

void QuanDanhNhauCamGay::Start() {
    auto* p = gameObject().GetComponent<Playerlv3>();
    if (p) ami = p->amin;
    if (p && bat) p->TakeAxWeponRightHand(bat.get());
}

void QuanDanhNhauCamGay::Update() {
    if (!call || !ami || !taget) return;
    float r = random().Range(-kReach, kReach);
    float x = ami->transform().position().x, goal = taget->position().x + r;
    if (isBlack ? x <= goal : x >= goal) return;
    call = false;
    check = random().RangeInclusive(0, 1);
    StartRoutine(Acttack());
}

Routine QuanDanhNhauCamGay::Acttack() {
    auto* p = gameObject().GetComponent<Playerlv3>();
    if (ami) {
        ami->SetTrigger("kick");
        ami->SetFloat("Blend", 0.75f);
    }
    if (p) p->Turning(isBlack ? 0.0f : 180.0f);
    co_await Wait(0.95f);
    if (auto* sound = gameObject().GetComponentInChildren<AudioSource>()) sound->Play();
    if (p) p->Ondie();
    // The bat breaks: its head spins away on its own body.
    if (GameObject* head = bat ? &bat->transform().GetChild(0)->gameObject() : nullptr) {
        auto* body = head->GetComponent<Rigidbody>();
        if (!body) body = head->AddComponent<Rigidbody>();
        float vx = float(random().RangeInclusive(-5, 4)),
              vy = float(random().RangeInclusive(7, 14));
        body->SetVelocity({vx, vy, 0});
        body->SetAngularVelocity({kHeadSpin, kHeadSpin, kHeadSpin});
        head->transform().SetParent(nullptr);
        engine().Destroy(head, 2.5f);
    }
    // Drawn in this order, so a seed always gives the same fall.
    float x = random().Range(-10.0f, 10.0f);
    float y = random().Range(1.0f, 10.0f);
    if (p) p->OnDieFocore3D(x, y, 0);
    engine().Destroy(&gameObject(), 3);
}

Routine QuanDanhNhauCamGay::OnDie() {
    co_await Wait(0.3f);
    if (auto* sound = gameObject().GetComponentInChildren<AudioSource>()) sound->Play();
    if (auto* p = gameObject().GetComponent<Playerlv3>()) {
        p->Ondie();
        float x = random().Range(-5.0f, 5.0f);
        float y = random().Range(2.0f, 6.0f);
        p->OnDieFocore3D(x, y, 0);
    }
    engine().Destroy(&gameObject(), 3);
}

}  // namespace pelmora
