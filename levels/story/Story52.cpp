#include "levels/story/Story52.h"

#include "levels/LevelScript.h"

namespace pelmora {

Ref<Story52> Story52::instance;

namespace {

// The cast and props the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story52& s) {
    return s.Need(s.playerLeft, "playerLeft") && s.Need(s.playerRight, "playerRight") &&
           s.Need(s.taLeft, "taLeft") && s.Need(s.taRight, "taRight");
}

Rigidbody2D* Body(GameObject& object) {
    return object.GetComponent<Rigidbody2D>();
}

void FreezeRotation(const Ref<Playerlv3>& who) {
    if (Rigidbody2D* rb = Body(who->gameObject()))
        rb->SetConstraints(rb->constraints() | kFreezeRotation);
}

void Lighten(const Ref<GameObject>& weight) {
    if (Rigidbody2D* rb = Body(*weight)) rb->SetMass(0.1f);
}

}  // namespace

void Story52::Fields(FieldVisitor& v) {
    v.Field("playerLeft", playerLeft);
    v.Field("playerRight", playerRight);
    v.Field("taLeft", taLeft);
    v.Field("taRight", taRight);
}

void Story52::Start() {
    instance = this;
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

void Story52::Play(int level) {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay(level));
}

Routine Story52::DelayStart() {
    co_await Wait(0.1);
    FreezeRotation(playerLeft);
    FreezeRotation(playerRight);
    playerLeft->Turning(0);
    lv::Blend(playerLeft, 1);
    lv::Blend(playerRight, 1);
    co_await Wait(1);
    lv::EnableAnimator(playerLeft, false);
    lv::EnableAnimator(playerRight, false);
    co_await Wait(1);
    lv::CompleteOpening();
}

Routine Story52::DelayPlay(int level) {
    lv::EnableAnimator(playerLeft, true);
    lv::EnableAnimator(playerRight, true);
    co_await Wait(1);
    playerLeft->CreateIcon();
    playerRight->CreateIcon();
    Lighten(taLeft);
    Lighten(taRight);
    // Hiding and showing the right weight again wakes its body with the new mass.
    lv::Show(taRight, false);
    co_await Wait(0.01);
    lv::Show(taRight, true);
    co_await Wait(2);
    if (level == 52) {
        lv::ShowIcon(playerRight.get(), "het");
        lv::Blend(playerRight, 0);
        co_await Wait(1);
        lv::ShowIcon(playerLeft.get(), "cuoituoi");
        co_await Wait(7);
        lv::ShowIcon(playerLeft.get(), "het");
        lv::Blend(playerLeft, 0);
    } else if (level == 55) {
        lv::ShowIcon(playerRight.get(), "het");
        lv::Blend(playerRight, 0);
        co_await Wait(6.5);
        if (Rigidbody2D* rb = Body(playerRight->gameObject())) engine().Destroy(rb);
        playerRight->OnDieFocore3D(0, 0, 0);
        co_await Wait(1);
        playerLeft->OnWaking(false);
    }
}

}  // namespace pelmora
