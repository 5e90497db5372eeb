/*
 * Tells the lift scene with timed routines. Start runs DelayStart, which sets the view, starts the
 * ride and the first Fart and then opens the choice; Play runs DelayPlay, the punch and the kick.
 * Update matters only while `check` is 1: it scrolls the shaft and sets `iscall`, the flag Fart
 * reads to decide whether to start itself again.
 */
#include "levels/story/Story6.h"

#include "levels/LevelScript.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "stage/SoundManager.h"

namespace pelmora {

Ref<Story6> Story6::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story6& s) {
    // The chain stops at the first empty field, so a second hole is reported only after the first
    // is filled. `mt` is not required here, because SetShaftOffset copes with an empty name.
    return s.Need(s.wcBoy, "wcBoy") && s.Need(s.wcBoyTuc, "wcBoyTuc") &&
           s.Need(s.thangmay, "thangmay") && s.Need(s.thangMayTang, "thangMayTang") &&
           s.Need(s.paticcalFart, "paticcalFart") && s.Need(s.postFart, "postFart");
}
}  // namespace

void Story6::Fields(FieldVisitor& v) {
    v.Field("wcBoy", wcBoy);
    v.Field("wcBoyTuc", wcBoyTuc);
    v.Field("thangmay", thangmay);
    v.Field("thangMayTang", thangMayTang);
    v.Field("mt", mt);
    v.Field("paticcalFart", paticcalFart);
    v.Field("postFart", postFart);
    v.Field("check", check);
    v.Field("delay", delay);
    v.Field("iscall", iscall);
}

void Story6::Awake() {
    instance = this;
}

void Story6::Start() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

void Story6::Update() {
    if (!HasCast(*this)) return;
    // Only a scene that starts the level at 1 gets the moving shaft and the repeated farts.
    if (check == 1) {
        // A tenth of a texture height per second: 10 s of riding adds 1 to `delay`, one full
        // height.
        delay += time().deltaTime / 10;
        SetShaftOffset({-0.355f, delay});
        iscall = true;
    }
}

void Story6::SetShaftOffset(Vec2 offset) {
    auto* render = engine().GetSystem<RenderSystem>();
    if (!render || mt.empty()) return;
    if (auto material = render->materials().Get(mt)) material->textureOffset = offset;
}

void Story6::Play() {
    if (!HasCast(*this)) return;
    iscall = false;  // the fart loop ends with its current wait
    StartRoutine(DelayPlay());
}

Routine Story6::DelayStart() {
    Camera* cam = Camera::main(engine());
    if (cam) cam->orthographicSize = 3;
    lv::SetChoose(false);
    SetShaftOffset({-0.355f, 0});
    if (cam) cam->transform().Translate({0, -3, 0});
    co_await Wait(1);
    wcBoy->amin->SetFloat("Blend", 0.57f);
    wcBoyTuc->amin->SetFloat("Blend", 0.57f);
    co_await Wait(1);
    lv::PlayEffect(&SoundManager::elevator);
    // The ride is the animator's own clip, so switching the component on is what sets the lift
    // moving.
    if (auto* lift = thangmay->GetComponent<Animator>()) lift->SetEnabled(true);
    co_await Wait(5);
    wcBoy->CreateIcon();
    wcBoyTuc->CreateIcon();
    co_await Wait(2);
    lv::ShowIcon(wcBoy.get(), "cuoituoi");
    // Started, not awaited: the icons below carry on while Fart sits in its 5 s wait.
    StartRoutine(Fart());
    co_await Wait(2);
    lv::ShowIcon(wcBoy.get(), "cuoito");
    lv::ShowIcon(wcBoyTuc.get(), "met");
    wcBoyTuc->amin->SetFloat("Blend", 0.72f);
    co_await Wait(2);
    lv::CompleteOpening();
}

Routine Story6::Fart() {
    if (paticcalFart && postFart) engine().Instantiate(*paticcalFart, postFart->position(), {});
    lv::PlayEffect(&SoundManager::fartShort);
    co_await Wait(kFartEvery);
    // Read after the wait, so what counts is the flag's value at the end of the 5 s, not at the
    // moment of the fart.
    if (iscall) StartRoutine(Fart());
}

Routine Story6::DelayPlay() {
    co_await Wait(2);
    Transform& fist = wcBoyTuc->amin->transform();
    // Puts the model back at its rest place and turns it round before the punch, so the swing
    // starts from a known pose whatever the idle animation left behind.
    fist.SetLocalPosition(Playerlv3::kAnimatorRest);
    fist.SetLocalEulerAngles({0, 180, 0});
    wcBoyTuc->amin->SetTrigger("boxing");
    co_await Wait(0.3);
    wcBoy->Ondie();
    wcBoy->amin->SetFloat("Blend", 0);
    lv::PlayEffect(&SoundManager::hit);
    co_await Wait(1);
    wcBoyTuc->amin->SetFloat("Blend", 0);
    // 25 steps of 0.06 bring him 1.5 units closer over 0.25 s of waits. The step is fixed rather
    // than scaled by frame time, so he covers the same distance at any frame rate.
    for (int i = 0; i < 25; ++i) {
        wcBoyTuc->transform().Translate({-0.06f, 0, 0});
        co_await Wait(0.01);
    }
    wcBoyTuc->Turning(-90);
    wcBoyTuc->amin->Play("Kick");
    co_await Wait(0.5);
    lv::PlayEffect(&SoundManager::hitFight);
    wcBoy->OnDieFocore3D(-10, 5, 0);
    wcBoy->ShowDP3D();
    lv::ShowIcon(wcBoyTuc.get(), "cuoi");
}

}  // namespace pelmora
