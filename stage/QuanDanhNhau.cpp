#include "stage/QuanDanhNhau.h"

#include <array>

#include "platform/animator.h"
#include "platform/audio.h"
#include "stage/Playerlv3.h"

namespace pelmora {

namespace {
// The five moves: a = 1 kicks, the others leap; "Blend" picks the pose, then the fighter
// holds it this many seconds before he falls.
constexpr std::array<float, 5> kMoveBlend{8, 0.25f, 7, 5, 11};
constexpr std::array<float, 5> kMoveHold{1.8f, 1.3f, 1.2f, 1.3f, 1.8f};
}  // namespace

void QuanDanhNhau::Fields(FieldVisitor& v) {
    v.Field("taget", taget);
    v.Field("ami", ami);
    v.Field("call", call);
    v.Field("isBlack", isBlack);
    v.Field("check", check);
}

void QuanDanhNhau::Messages(MessageTable& t) {
    t.On("OnDie", [this] { StartRoutine(OnDie()); });
}

void QuanDanhNhau::Start() {
    if (auto* p = gameObject().GetComponent<Playerlv3>()) ami = p->amin;
}

void QuanDanhNhau::Update() {
    if (!call || !ami || !taget) return;
    float r = random().Range(-kReach, kReach);
    float x = ami->transform().position().x, goal = taget->position().x + r;
    if (isBlack ? x <= goal : x >= goal) return;
    call = false;
    check = random().RangeInclusive(0, 1);
    StartRoutine(Acttack());
}

Routine QuanDanhNhau::Acttack() {
    int a = random().RangeInclusive(0, 4);
    if (ami) {
        ami->SetTrigger(a == 1 ? "kick" : "jump");
        ami->SetFloat("Blend", kMoveBlend[size_t(a)]);
    }
    const float hold = kMoveHold[size_t(a)];
    co_await Wait(hold);
    if (auto* sound = gameObject().GetComponentInChildren<AudioSource>()) sound->Play();
    if (auto* p = gameObject().GetComponent<Playerlv3>()) {
        p->Ondie();
        // Drawn in this order, so a seed always gives the same fall.
        float x = random().Range(-5.0f, 5.0f);
        float y = random().Range(1.0f, 5.0f);
        p->OnDieFocore3D(x, y, 0);
    }
    engine().Destroy(&gameObject(), 3);
}

Routine QuanDanhNhau::OnDie() {
    co_await Wait(0.3f);
    if (auto* sound = gameObject().GetComponentInChildren<AudioSource>()) sound->Play();
    if (auto* p = gameObject().GetComponent<Playerlv3>()) {
        p->Ondie();
        float x = random().Range(-5.0f, 5.0f);
        float y = random().Range(2.0f, 6.0f);
        p->OnDieFocore3D(x, y, 0);
    }
    engine().Destroy(&gameObject(), 2.5f);
}

}  // namespace pelmora
