#include "levels/story/Story10.h"

#include "levels/LevelScript.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "play/Uimanager.h"
#include "stage/EnamyIK.h"
#include "stage/Playerlv3.h"
#include "stage/SoundManager.h"

namespace pelmora {

namespace {

/// The prop's polygon collider switched on (added when the prop has none).
void PolygonOn(GameObject& object) {
    lv::GetOrAdd<PolygonCollider2D>(object)->SetEnabled(true);
}

}  // namespace

Ref<Story10> Story10::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story10& s) {
    return s.Need(s.playerMain, "playerMain") && s.Need(s.playerSmoke, "playerSmoke") &&
           s.Need(s.lap, "lap") && s.Need(s.ghe, "ghe") && s.Need(s.ban, "ban") &&
           s.Need(s.taynem, "taynem") && s.Need(s.tagetSmoke, "tagetSmoke") &&
           s.Need(s.tagetSmokeHand, "tagetSmokeHand") && s.Need(s.smoke, "smoke") &&
           s.Need(s.posghecuasmokeboy, "posghecuasmokeboy");
}
}  // namespace

void Story10::Fields(FieldVisitor& v) {
    v.Field("playerMain", playerMain);
    v.Field("playerSmoke", playerSmoke);
    v.Field("lap", lap);
    v.Field("ghe", ghe);
    v.Field("ban", ban);
    v.Field("taynem", taynem);
    v.Field("tagetSmoke", tagetSmoke);
    v.Field("tagetSmokeHand", tagetSmokeHand);
    v.Field("smoke", smoke);
    v.Field("posghecuasmokeboy", posghecuasmokeboy);
    v.Field("check", check);
}

void Story10::Awake() {
    instance = this;
}

void Story10::Start() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

void Story10::Update() {
    if (!HasCast(*this)) return;
    GameObject* held = check == 1   ? lap.get()
                       : check == 3 ? ghe.get()
                       : check == 5 ? ban.get()
                                    : nullptr;
    if (held && taynem) held->transform().SetPosition(taynem->position());
    if (smoke && tagetSmokeHand) smoke->transform().SetPosition(tagetSmokeHand->position());
}

void Story10::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

Routine Story10::DelayStart() {
    if (Uimanager::instance) Uimanager::instance->isChoose = false;
    if (smoke) smoke->SetActive(false);
    if (Camera* cam = Camera::main(engine())) cam->orthographicSize = 5;
    co_await Wait(1);
    playerMain->amin->SetTrigger("sitdown");
    playerMain->amin->SetFloat("Blend", 0.5f);
    playerSmoke->OnSitDown(false);
    playerMain->CreateIcon();
    playerSmoke->CreateIcon();
    co_await Wait(3);
    auto* ik = lv::GetOrAdd<EnamyIK>(playerSmoke->amin->gameObject());
    ik->rightHand = tagetSmoke;
    ik->handValue = 1;
    if (smoke) smoke->SetActive(true);
    co_await Wait(2);
    lv::ShowIcon(playerMain.get(), "liec");
    co_await Wait(2);
    playerMain->amin->SetFloat("Blend", 0.75f);
    lv::ShowIcon(playerMain.get(), "met");
    co_await Wait(2);
    if (Uimanager::instance) Uimanager::instance->OnOnCompleteStartStory();
}

void Story10::WindUp(float blend) {
    Animator* a = playerMain->amin.get();
    a->SetFloat("Blend", blend);
    a->transform().SetLocalEulerAngles({0, 90, 0});
    a->SetTrigger("nem");
    lv::EnableComponent<CapsuleCollider2D>(&playerMain->gameObject(), false);
    lv::ShowIcon(playerMain.get(), "tucgian");
}

void Story10::Throw(GameObject* prop, Vec2 velocity, float spin, float mass) {
    if (!prop) return;
    auto* body = lv::GetOrAdd<Rigidbody2D>(*prop);
    if (mass > 0) body->SetMass(mass);
    body->SetVelocity(velocity);
    PolygonOn(*prop);
    body->SetAngularVelocity(spin);
}

Routine Story10::DelayPlay() {
    co_await Wait(1);
    playerMain->amin->SetTrigger("idie");
    co_await Wait(1);

    // Throw 1: the laptop.
    WindUp(0);
    check = 1;
    co_await Wait(0.5);
    Throw(lap.get(), {10, 1}, 500, 0);
    check = 2;
    co_await Wait(0.4);
    lv::PlayEffect(&SoundManager::hit);
    co_await Wait(0.6);

    // Throw 2: the chair; the smoker's chair breaks apart.
    WindUp(0);
    check = 3;
    co_await Wait(0.5);
    Throw(ghe.get(), {10, 0}, 500, 0);
    if (posghecuasmokeboy)
        for (Transform* part : posghecuasmokeboy->transform().children()) {
            lv::GetOrAdd<Rigidbody2D>(part->gameObject());
            PolygonOn(part->gameObject());
        }
    check = 4;
    co_await Wait(0.4);
    lv::PlayEffect(&SoundManager::hit);
    co_await Wait(0.6);

    // Throw 3: the table.
    WindUp(1);
    check = 5;
    co_await Wait(1);
    Throw(ban.get(), {20, -3}, 1000, 5);
    playerMain->amin->SetFloat("Blend", 0.28f);
    check = 6;
    co_await Wait(0.3);
    lv::PlayEffect(&SoundManager::hit);
}

}  // namespace pelmora
