#include "levels/story/Story1.h"

#include "levels/LevelScript.h"
#include "stage/TNT.h"

namespace pelmora {

Ref<Story1> Story1::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story1& s) {
    // The rest of the cast goes through helpers that tolerate an empty reference.
    return s.Need(s.playerSlip, "playerSlip") && s.Need(s.tnt, "tnt") &&
           s.Need(s.tntTake, "tntTake") && s.Need(s.hand, "hand");
}
}  // namespace

void Story1::Fields(FieldVisitor& v) {
    v.Field("playerDance", playerDance);
    v.Field("playerSlip", playerSlip);
    v.Field("tnt", tnt);
    v.Field("tntTake", tntTake);
    v.Field("hand", hand);
    v.Field("loa", loa);
    v.Field("paticcal", paticcal);
    v.Field("paticcalloa", paticcalloa);
    v.Field("home", home);
    v.Field("checkrun", checkrun);
}

void Story1::Awake() {
    instance = this;
}

void Story1::Start() {
    if (!HasCast(*this)) return;
    lv::SetChoose(false);
    lv::Trigger(playerDance, "dance");
    lv::Trigger(playerSlip, "slip");
    lv::TurnBy(playerSlip, -90);
    StartRoutine(DelayStart());
}

Routine Story1::DelayStart() {
    co_await Wait(3);
    co_await Wait(1);
    lv::SetChoose(true);
    lv::CompleteOpening();
}

void Story1::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(Delay());
}

Routine Story1::Delay() {
    co_await Wait(kPlayDelay);
    lv::Show(tntTake, true);
    checkrun = 1;
    lv::Blend(playerSlip, 0);
    lv::Trigger(playerSlip, "run");
}

void Story1::Update() {
    if (!HasCast(*this)) return;
    // The carrying rule comes first: the runner turns back only after putting the TNT down.
    if (checkrun == 1 && tntTake && tnt && hand) {
        lv::PlaceAt(tntTake, hand);
        if (tntTake->transform().position().x >= tnt->transform().position().x) {
            lv::Show(tnt, true);
            lv::Show(tntTake, false);
            lv::TurnBy(playerSlip, 180);
            checkrun = 2;
        }
    }
    if (checkrun == 2 && hand && playerSlip) {
        if (hand->position().x <= playerSlip->transform().position().x + kBackMargin) {
            lv::TurnBy(playerSlip, 180);
            lv::Trigger(playerSlip, "slip");
            checkrun = 3;
            StartRoutine(BackDelay());
        }
    }
}

Routine Story1::BackDelay() {
    lv::Show(paticcal, false);
    co_await Wait(2);
    if (GameObject* bomb = lv::Child(tnt, 0))
        if (auto* charge = bomb->GetComponent<TNT>()) charge->No();
    co_await Wait(0.2f);
    lv::ShowChild(home, 0, false);
    lv::ShowChild(home, 1, true);
    co_await Wait(1);
    lv::Show(paticcalloa, false);
    lv::EnableComponent<AudioSource>(loa.get(), false);
}

}  // namespace pelmora
