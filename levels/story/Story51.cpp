/*
 * Sets zombies on the man upstairs, with his death driven by a message and not by the timeline.
 * DelayStart gives each zombie a Zombie component in its idle mode and leaves `check` at 1.
 * DelayPlay, which needs 2, clears that mode to begin the charge. The attack message then calls
 * OnZomBieActtack, whose `isacct` flag lets one kill through.
 */
#include "levels/story/Story51.h"

#include "levels/LevelScript.h"
#include "stage/Zombie.h"

namespace pelmora {

Ref<Story51> Story51::instance;

bool Story51::HasCast() const {
    if (!(TwoStoreyLevel::HasCast() && Need(playerWC, "playerWC") && Need(patical, "patical") &&
          Need(righT, "righT") && Need(lefT, "lefT")))
        return false;
    // The opening and the charge address zombies 0 to 2.
    for (size_t i = 0; i < 3; ++i)
        if (!Need(zb, i, "zb")) return false;
    return true;
}

void Story51::Fields(FieldVisitor& v) {
    TwoStoreyLevel::Fields(v);
    v.Field("playerWC", playerWC);
    v.Field("zb", zb);
    v.Field("mtZombie", mtZombie);
    v.Field("patical", patical);
    v.Field("righT", righT);
    v.Field("lefT", lefT);
    v.Field("isacct", isacct);
}

void Story51::Messages(MessageTable& t) {
    t.On("OnZomBieActtack", [this] { OnZomBieActtack(); });
}

void Story51::Start() {
    instance = this;
    TwoStoreyLevel::Start();
}

void Story51::OnZomBieActtack() {
    // Several zombies may report an attack. The flag drops before the kill, so a second message,
    // even one sent during it, returns here.
    if (!isacct || !HasCast()) return;
    isacct = false;
    playerUp->Ondie();
    playerUp->ShowDP3D();
    lv::Show(patical, true);
    playerUp->OnDieFocore3D(0, 0, 0);
}

Routine Story51::DelayStart() {
    for (auto& zombie : zb) {
        // HasCast vouches for entries 0 to 2 only, so a longer list may have gaps: with five
        // entries and the fourth empty, the other four still get their walker.
        if (!zombie) continue;
        auto* walker = zombie->gameObject().AddComponent<Zombie>();
        walker->rightTaget = righT;
        walker->leftTaget = lefT;
        walker->playerTaget = lv::AnimTransform(playerUp);
        walker->isIdiee = true;
        zombie->IsZombie(mtZombie);
        lv::Blend(zombie, 2);
    }
    // The three set off at 0, 0.5 and 1 s, so their walks are out of step.
    zb[0]->OnWaking(false);
    co_await Wait(0.5);
    zb[1]->OnWaking(true);
    co_await Wait(0.5);
    zb[2]->OnWaking(false);
    playerUp->OnWaking(true);
    playerDown->OnWaking(true);
    playerWC->OnSitDown(false);
    check = 1;
}

Routine Story51::DelayPlay() {
    if (check != 2) co_return;
    co_await Wait(1);
    AnimateBoth(true);
    ShowDoor(tagetdorup, true);
    ShowDoor(tagetdordow, true);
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
        // From here the kill can come at any point of the remaining steps, since it waits for a
        // zombie's message and not for this routine.
        if (auto* walker = zombie->gameObject().GetComponent<Zombie>()) walker->isIdiee = false;
        lv::Blend(zombie, 4);
        zombie->Run(false);
    }
    // Only zombies 1 and 0 get a `dt` of their own, with opposite signs; the others keep the value
    // they have.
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
    ShowDoor(tagetdordow, false);
}

}  // namespace pelmora
