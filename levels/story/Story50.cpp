#include "levels/story/Story50.h"

#include "levels/LevelScript.h"
#include "levels/story/TwoStorey.h"

namespace pelmora {

Ref<Story50> Story50::instance;

namespace {

// The cast, props and marks the timeline needs. An empty one is logged once and the level's
// steps are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story50& s) {
    return s.Need(s.playerUp, "playerUp") && s.Need(s.playerDown, "playerDown") &&
           s.Need(s.tagetdorup, "tagetdorup") && s.Need(s.tagetdordow, "tagetdordow") &&
           s.Need(s.checkP, "checkP") && s.Need(s.sound, "sound") && s.Need(s.lua, "lua");
}

void Animate(const Ref<Playerlv3>& who, bool on) {
    if (Animator* a = lv::Anim(who)) a->SetEnabled(on);
}

}  // namespace

void Story50::Fields(FieldVisitor& v) {
    v.Field("playerUp", playerUp);
    v.Field("playerDown", playerDown);
    v.Field("tagetdorup", tagetdorup);
    v.Field("tagetdordow", tagetdordow);
    v.Field("checkP", checkP);
    v.Field("sound", sound);
    v.Field("lua", lua);
    v.Field("check", check);
}

void Story50::Start() {
    instance = this;
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

void Story50::Update() {
    if (!HasCast(*this)) return;
    if (check == 1 && lv::AnimX(playerDown) >= checkP->position().x) {
        check = 2;
        StartRoutine(DelayStart());
    }
    if (check == 3) lv::PlaceAt(lua.get(), lv::AnimTransform(playerUp));
}

void Story50::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

Routine Story50::DelayStart() {
    if (check == 0) {
        playerUp->OnWaking(true);
        playerDown->OnWaking(true);
        co_await Wait(0.5);
        co_await Wait(0.1);
        check = 1;
    } else if (check == 2) {
        Animate(playerUp, false);
        Animate(playerDown, false);
        co_await Wait(1);
        lv::Show(sound, false);
        lv::CompleteOpening();
    }
}

Routine Story50::DelayPlay() {
    if (check != 2) co_return;
    co_await Wait(1);
    Animate(playerUp, true);
    Animate(playerDown, true);
    storey::ShowDoor(tagetdorup, true);  // the upper door stays open
    StartRoutine(storey::DoorOpen(tagetdordow));
    co_await Wait(0.7);
    playerDown->OnDieFocore3D(0, 0, 0);  // he collapses; his death counts below
    check = 3;
    lv::Show(lua, true);
    lv::Blend(playerUp, 1);
    playerUp->Run(false);
    playerUp->CreateIcon();
    co_await Wait(0.1);
    lv::ShowIcon(playerUp.get(), "het");
    co_await Wait(1);
    lv::PlayEffect(&SoundManager::hitFight);
    playerDown->Ondie();
    co_await Wait(1);
    lv::ShowIcon(playerUp.get(), "help");
    playerUp->Run(true);
    co_await Wait(1);
    lv::ShowIcon(playerUp.get(), "help");
    co_await Wait(0.5);
    lv::ShowIcon(playerUp.get(), "help");
    playerUp->Run(false);
    co_await Wait(1);
    playerUp->OnDieFocore3D(0, 0, 0);
    playerUp->Ondie();
}

}  // namespace pelmora
