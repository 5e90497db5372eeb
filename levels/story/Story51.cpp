#include "levels/story/Story51.h"

#include "levels/LevelScript.h"
#include "levels/story/TwoStorey.h"
#include "stage/Zombie.h"

namespace pelmora {

Ref<Story51> Story51::instance;

namespace {

// The cast, props and marks the timeline needs. An empty one is logged once and the level's
// steps are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story51& s) {
    if (!(s.Need(s.playerUp, "playerUp") && s.Need(s.playerDown, "playerDown") &&
          s.Need(s.playerWC, "playerWC") && s.Need(s.patical, "patical") &&
          s.Need(s.righT, "righT") && s.Need(s.lefT, "lefT") &&
          s.Need(s.tagetdorup, "tagetdorup") && s.Need(s.tagetdordow, "tagetdordow") &&
          s.Need(s.checkP, "checkP") && s.Need(s.sound, "sound")))
        return false;
    // The opening and the charge address zombies 0 to 2.
    for (size_t i = 0; i < 3; ++i)
        if (!s.Need(s.zb, i, "zb")) return false;
    return true;
}

void Animate(const Ref<Playerlv3>& who, bool on) {
    if (Animator* a = lv::Anim(who)) a->SetEnabled(on);
}

}  // namespace

void Story51::Fields(FieldVisitor& v) {
    v.Field("playerUp", playerUp);
    v.Field("playerDown", playerDown);
    v.Field("playerWC", playerWC);
    v.Field("zb", zb);
    v.Field("mtZombie", mtZombie);
    v.Field("patical", patical);
    v.Field("righT", righT);
    v.Field("lefT", lefT);
    v.Field("tagetdorup", tagetdorup);
    v.Field("tagetdordow", tagetdordow);
    v.Field("checkP", checkP);
    v.Field("sound", sound);
    v.Field("check", check);
    v.Field("isacct", isacct);
}

void Story51::Messages(MessageTable& t) {
    t.On("OnZomBieActtack", [this] { OnZomBieActtack(); });
}

void Story51::Start() {
    instance = this;
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

void Story51::Update() {
    if (!HasCast(*this)) return;
    if (check == 1 && lv::AnimX(playerDown) >= checkP->position().x) {
        check = 2;
        StartRoutine(DelayStart());
    }
}

void Story51::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

void Story51::OnZomBieActtack() {
    if (!isacct || !HasCast(*this)) return;
    isacct = false;
    playerUp->Ondie();
    playerUp->ShowDP3D();
    lv::Show(patical, true);
    playerUp->OnDieFocore3D(0, 0, 0);
}

Routine Story51::DelayStart() {
    if (check == 0) {
        for (auto& zombie : zb) {
            if (!zombie) continue;
            auto* walker = zombie->gameObject().AddComponent<Zombie>();
            walker->rightTaget = righT;
            walker->leftTaget = lefT;
            walker->playerTaget = lv::AnimTransform(playerUp);
            walker->isIdiee = true;
            zombie->IsZombie(mtZombie);
            lv::Blend(zombie, 2);
        }
        zb[0]->OnWaking(false);
        co_await Wait(0.5);
        zb[1]->OnWaking(true);
        co_await Wait(0.5);
        zb[2]->OnWaking(false);
        playerUp->OnWaking(true);
        playerDown->OnWaking(true);
        playerWC->OnSitDown(false);
        check = 1;
    } else if (check == 2) {
        Animate(playerUp, false);
        Animate(playerDown, false);
        co_await Wait(1);
        lv::Show(sound, false);
        lv::CompleteOpening();
    }
}

Routine Story51::DelayPlay() {
    if (check != 2) co_return;
    co_await Wait(1);
    Animate(playerUp, true);
    Animate(playerDown, true);
    storey::ShowDoor(tagetdorup, true);
    storey::ShowDoor(tagetdordow, true);
    co_await Wait(0.5);
    lv::Trigger(playerUp, "idie");
    playerUp->CreateIcon();
    playerDown->CreateIcon();
    co_await Wait(0.05);
    lv::Trigger(playerDown, "idie");
    lv::ShowIcon(playerUp.get(), "het");
    lv::ShowIcon(playerDown.get(), "cuoituoi");
    // The zombies charge; one stops short of the man, one runs past him and turns back.
    for (auto& zombie : zb) {
        if (!zombie) continue;
        if (auto* walker = zombie->gameObject().GetComponent<Zombie>()) walker->isIdiee = false;
        lv::Blend(zombie, 4);
        zombie->Run(false);
    }
    if (auto* walker = zb[1]->gameObject().GetComponent<Zombie>()) walker->dt = 2;
    if (auto* walker = zb[0]->gameObject().GetComponent<Zombie>()) {
        walker->dt = -2;
        walker->isRotate = true;
    }
    lv::PlayEffect(&SoundManager::zombie);
    co_await Wait(2);
    playerWC->CreateIcon();
    co_await Wait(0.01);
    lv::ShowIcon(playerDown.get(), "het");
    co_await Wait(1);
    lv::ShowIcon(playerWC.get(), "liec");
    playerDown->OnWaking(false);
    co_await Wait(1);
    lv::ShowIcon(playerDown.get(), "cuoi");
    storey::ShowDoor(tagetdordow, false);
}

}  // namespace pelmora
