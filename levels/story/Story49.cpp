#include "levels/story/Story49.h"

#include "levels/LevelScript.h"
#include "levels/story/TwoStorey.h"

namespace pelmora {

Ref<Story49> Story49::instance;

namespace {

// The cast, props and marks the timeline needs. An empty one is logged once and the level's
// steps are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story49& s) {
    return s.Need(s.playerUp, "playerUp") && s.Need(s.playerDown, "playerDown") &&
           s.Need(s.tagetdorup, "tagetdorup") && s.Need(s.tagetdordow, "tagetdordow") &&
           s.Need(s.checkP, "checkP") && s.Need(s.tagetWC, "tagetWC") && s.Need(s.sound, "sound") &&
           s.Need(s.enamy1, "enamy1") && s.Need(s.sword, "sword") &&
           s.Need(s.paticcall, "paticcall") && s.Need(s.suong, "suong");
}

void Animate(const Ref<Playerlv3>& who, bool on) {
    if (Animator* a = lv::Anim(who)) a->SetEnabled(on);
}

}  // namespace

void Story49::Fields(FieldVisitor& v) {
    v.Field("playerUp", playerUp);
    v.Field("playerDown", playerDown);
    v.Field("tagetdorup", tagetdorup);
    v.Field("tagetdordow", tagetdordow);
    v.Field("checkP", checkP);
    v.Field("tagetWC", tagetWC);
    v.Field("sound", sound);
    v.Field("enamy1", enamy1);
    v.Field("sword", sword);
    v.Field("paticcall", paticcall);
    v.Field("suong", suong);
    v.Field("check", check);
}

void Story49::Start() {
    instance = this;
    if (!HasCast(*this)) return;
    enamy1->TakeAxWeponRightHand(sword.get());
    StartRoutine(DelayStart());
}

void Story49::Update() {
    if (!HasCast(*this)) return;
    if (check == 1 && lv::AnimX(playerDown) >= checkP->position().x) {
        check = 2;
        StartRoutine(DelayStart());
    }
    if (check == 3 && lv::AnimX(playerDown) >= tagetWC->position().x - 0.4f) {
        check = 4;
        StartRoutine(DelayPlay());
    }
}

void Story49::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

void Story49::Blow() {
    lv::PlayEffect(&SoundManager::hitFight);
    if (Transform* at = lv::AnimTransform(playerUp))
        engine().Instantiate(*paticcall, at->position(), Quat());
}

void Story49::Drop(int index) {
    lv::Body2D(lv::Child(suong, index));
}

Routine Story49::DelayStart() {
    if (check == 0) {
        enamy1->Turning(180);
        playerUp->OnWaking(true);
        playerDown->OnWaking(true);
        co_await Wait(0.5);
        lv::PlayState(enamy1, "chem cay");
        co_await Wait(0.1);
        Animate(enamy1, false);  // frozen in the swing
        check = 1;
    } else if (check == 2) {
        Animate(playerUp, false);
        Animate(playerDown, false);
        co_await Wait(1);
        lv::Show(sound, false);
        lv::CompleteOpening();
    }
}

Routine Story49::DelayPlay() {
    if (check == 2) {
        co_await Wait(1);
        Animate(playerUp, true);
        Animate(playerDown, true);
        StartRoutine(storey::DoorOpen(tagetdorup));
        StartRoutine(storey::DoorOpen(tagetdordow));
        Animate(enamy1, true);
        co_await Wait(0.7);
        playerUp->Ondie();
        playerUp->OnDieFocore3D(0, 0, 0);
        Blow();
        check = 3;
        co_await Wait(2);
        Drop(0);
        playerUp->OnDieFocore3D(0, -10, 0);
        Blow();
        co_await Wait(2);
        playerUp->OnDieFocore3D(0, -10, 0);
        Blow();
        co_await Wait(1);
        Animate(enamy1, false);
    } else if (check == 4) {
        playerDown->OnSitDown(false);
        co_await Wait(1);
        Drop(1);
        co_await Wait(1);
        Drop(2);
    }
}

}  // namespace pelmora
