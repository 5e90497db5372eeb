/*
 * Runs two chopping loops and a deadly fall. Start puts the tools in the hands and leads through
 * DelayStart to Chop, which starts one Hit chain per woodcutter and later sets `check` to 1.
 * DelayPlay drops the planks and clears `iscall` to end the chains, and Update kills the first
 * woodcutter once he is below the line.
 */
#include "levels/story/Story13.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<Story13> Story13::instance;

void Story13::Fields(FieldVisitor& v) {
    v.Field("enamy1", enamy1);
    v.Field("enamy2", enamy2);
    v.Field("sword", sword);
    v.Field("sword1", sword1);
    v.Field("wood1", wood1);
    v.Field("wood2", wood2);
    v.Field("efct", efct);
    v.Field("efctP1", efctP1);
    v.Field("efctP2", efctP2);
    v.Field("checkDie", checkDie);
    v.Field("sound", sound);
    v.Field("check", check);
    v.Field("iscall", iscall);
}

void Story13::Awake() {
    instance = this;
}

void Story13::Start() {
    ToolInHand(enamy1.get(), sword.get());
    ToolInHand(enamy2.get(), sword1.get());
    StartRoutine(DelayStart());
}

void Story13::ToolInHand(Playerlv3* who, GameObject* tool) {
    Animator* a = lv::Anim(who);
    Transform* hand = a ? a->GetBoneTransform(Bone::RightHand) : nullptr;
    if (!tool || !hand) return;
    tool->transform().SetPosition(hand->position());
    tool->transform().SetParent(hand, true);
}

void Story13::Drop(GameObject* plank) {
    lv::Body2D(plank);
}

// The height is read from the model's second child, and the test is strict: with the line at -4 he
// dies at -4.1 but not at -4. Setting `check` to 2 keeps the kill from repeating every frame.
void Story13::Update() {
    if (check != 1 || !enamy1 || !checkDie) return;
    Transform* model = lv::AnimTransform(enamy1);
    Transform* ref = model ? model->GetChild(1) : nullptr;
    if (ref && ref->position().y < checkDie->position().y) {
        enamy1->ShowDP3D();
        lv::PlayEffect(&SoundManager::hitFight);
        enamy1->Ondie();
        enamy1->OnDieFocore3D(0, -10, 0);
        check = 2;
        iscall = true;
    }
}

void Story13::Play() {
    StartRoutine(DelayPlay());
}

// Each blow starts the next as a new routine, so only the first delay can differ from
// kBlowInterval: Chop's first chain strikes about 1.3, 3.2 and 5.1 s after Chop begins. An empty
// effect or point leaves just the sound.
Routine Story13::Hit(float time, Ref<Transform> point) {
    co_await Wait(time);
    lv::PlayEffect(&SoundManager::woodHit);
    if (efct && point) {
        GameObject* chip = engine().Instantiate(*efct, point->position(), Quat());
        if (chip) {
            chip->SetActive(true);
            engine().Destroy(chip, kEffectLife);
        }
    }
    if (iscall) StartRoutine(Hit(kBlowInterval, point));
}

Routine Story13::DelayStart() {
    if (enamy2) enamy2->Turning(180);
    Routine chop = Chop();
    co_await chop;
}

Routine Story13::Chop() {
    co_await Wait(0.5f);
    lv::PlayState(enamy1, "chem cay");
    StartRoutine(Hit(0.8f, efctP1));
    co_await Wait(0.5f);
    StartRoutine(Hit(0.8f, efctP2));
    lv::PlayState(enamy2, "chem cay");
    co_await Wait(3);
    lv::CompleteOpening();
    check = 1;
}

Routine Story13::DelayPlay() {
    co_await Wait(2);
    Drop(wood2.get());
    co_await Wait(0.5f);
    // A blow already waiting still lands; only then does its chain see the flag and end. That
    // takes at most about 1.9 s, so the 2 s wait below outlasts both chains.
    iscall = false;
    lv::Trigger(enamy1, "idie");
    co_await Wait(2);
    Drop(wood1.get());
    co_await Wait(0.15f);
    lv::Trigger(enamy2, "idie");
    if (enamy1) enamy1->OnDieFocore3D(0, 0, 0);  // limp, no push: he falls with the plank
    check = 1;
}

}  // namespace pelmora
