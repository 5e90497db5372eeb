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

// The three throws at the smoker, each a little harder than the one before.
const lv::ThrowBeat kLaptop{
    .blend = 0, .hold = 0.5, .velocity = {10, 1}, .spin = 500, .mood = "tucgian"};
const lv::ThrowBeat kChair{
    .blend = 0, .hold = 0.5, .velocity = {10, 0}, .spin = 500, .mood = "tucgian"};
const lv::ThrowBeat kTable{.blend = 1,
                           .hold = 1,
                           .velocity = {20, -3},
                           .spin = 1000,
                           .mass = 5,
                           .toHit = 0.3,
                           .after = 0,
                           .mood = "tucgian"};

/// The smoker's chair comes apart: every part gets a body and its polygon collider.
void BreakApart(GameObject* chair) {
    if (!chair) return;
    for (Transform* part : chair->transform().children()) {
        lv::GetOrAdd<Rigidbody2D>(part->gameObject());
        lv::GetOrAdd<PolygonCollider2D>(part->gameObject())->SetEnabled(true);
    }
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

Routine Story10::DelayPlay() {
    co_await Wait(1);
    playerMain->amin->SetTrigger("idie");
    co_await Wait(1);
    // The laptop, then his chair (the smoker's chair breaks apart), then the table; the prop
    // sits in the throwing hand while check is 1, 3 or 5.
    Routine laptop = lv::ThrowStep(playerMain, lap, kLaptop, check, 1);
    co_await laptop;
    auto chairBreaks = [this] { BreakApart(posghecuasmokeboy.get()); };
    Routine chair = lv::ThrowStep(playerMain, ghe, kChair, check, 3, chairBreaks);
    co_await chair;
    auto sitsBack = [this] { lv::Blend(playerMain, 0.28f); };
    Routine table = lv::ThrowStep(playerMain, ban, kTable, check, 5, sitsBack);
    co_await table;
}

}  // namespace pelmora
