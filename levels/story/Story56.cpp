#include "levels/story/Story56.h"

#include "levels/LevelScript.h"

namespace pelmora {

Ref<Story56> Story56::instance;

namespace {

// The cast and props the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story56& s) {
    return s.Need(s.playerUp, "playerUp") && s.Need(s.playerDown, "playerDown") &&
           s.Need(s.traind, "traind");
}

// World x of the train's front (its child 0; the train itself when it has none).
float FrontX(const Ref<GameObject>& train) {
    GameObject* front = lv::Child(train, 0);
    return (front ? front : train.get())->transform().position().x;
}

}  // namespace

void Story56::Fields(FieldVisitor& v) {
    v.Field("playerUp", playerUp);
    v.Field("playerDown", playerDown);
    v.Field("traind", traind);
    v.Field("check", check);
}

void Story56::Start() {
    instance = this;
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

void Story56::Update() {
    if (!HasCast(*this)) return;
    if (check >= 1 && check <= 4)
        traind->transform().Translate({-kTrainSpeed * time().deltaTime, 0, 0});
    if (check == 1 && lv::AnimX(playerDown) > FrontX(traind) - 10) {
        check = 2;
        StartRoutine(DelayPlay());
    }
    if (check == 3 && lv::AnimX(playerDown) > FrontX(traind)) {
        check = 4;
        lv::PlayEffect(&SoundManager::hitFight);
        playerDown->Ondie();
        playerDown->ShowDP3D();
        playerDown->OnDieFocore3D(-3, 12, 0);
    }
}

void Story56::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

Routine Story56::DelayStart() {
    playerUp->OnWaking(true);
    playerDown->OnWaking(true);
    co_await Wait(5);
    lv::EnableAnimator(playerUp, false);
    lv::EnableAnimator(playerDown, false);
    lv::CompleteOpening();
}

Routine Story56::DelayPlay() {
    if (check == 0) {
        lv::EnableAnimator(playerUp, true);
        lv::EnableAnimator(playerDown, true);
        co_await Wait(5);
        check = 1;
        co_await Wait(1);
        lv::PlayEffect(&SoundManager::train);
    } else if (check == 2) {
        playerDown->CreateIcon();
        co_await Wait(0.01);
        lv::ShowIcon(playerDown.get(), "het");
        playerDown->Run(false);
        check = 3;
    }
}

}  // namespace pelmora
