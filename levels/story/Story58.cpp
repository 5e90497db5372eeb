/*
 * Steps the level through its last phases with the counter `check`, shared by a routine and the
 * per-frame rules. DelayPlay takes it from 20 to 23 and sends the boy on foot walking; ExtraRules
 * watches the gap, sets 24 and starts DelayPlay again, and that run goes straight through the
 * blocks for 24 and 25 to 27. ExtraRules also moves the boat, left in phases 17 to 20 and right in
 * 27, so renumbering a phase changes when it sails.
 */
#include "levels/story/Story58.h"

#include "levels/LevelScript.h"
#include "levels/story/BalconySuitors.h"
#include "platform/physics2d.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<Story58> Story58::instance;

void Story58::Fields(FieldVisitor& v) {
    TradeUpSuitors::Fields(v);
    v.Field("playerBoyTau", playerBoyTau);
    v.Field("tau", tau);
    v.Field("day", day);
    v.Field("stopCheck", stopCheck);
    v.Field("tauCheck", tauCheck);
}

void Story58::Start() {
    instance = this;
    if (playerBoyTau) {
        playerBoyTau->Turning(-90);
        lv::SeatRider(playerBoyTau.get(), tau.get(), {0.5f, 0.1f, 0});
    }
    TradeUpSuitors::Start();
}

float Story58::BoatX() const {
    return tau ? tau->transform().position().x : 0.0f;
}

void Story58::OnScene(int scene) {
    if (scene != 16) return;
    // Onto the bridge a little faster; the boat comes up the river meanwhile.
    engine().time().timeScale = kBridgeTimeScale;
    // Phase 17 starts the boat moving, so it has to be visible by now. The faster time lasts until
    // BeforeOpeningEnds sets it back to 1.
    lv::Show(tau, true);
}

void Story58::ExtraRules() {
    const float dt = engine().time().deltaTime;
    if (check >= 17 && check <= 20 && tau && tauCheck && BoatX() > tauCheck->position().x)
        tau->transform().Translate({-kBoatSpeed * dt, 0, 0});
    // He comes from the left: with the bike boy at x 3 the kick starts once the walker passes 1.9.
    // `check` moves to 24 before the routine starts, so the next frame cannot start a second one.
    if (check == 23 && lv::AnimX(playerBoyWalk) > lv::AnimX(playerBoyByke) - kKickReach) {
        check = 24;
        StartRoutine(DelayPlay());
    }
    if (check == 27 && tau) tau->transform().Translate({kBoatSpeed * dt, 0, 0});
}

Routine Story58::BeforeOpeningEnds() {
    Playerlv3* her = playerGirl.get();
    lv::Say(her, "Help me... !");
    co_await Wait(1.5f);
    if (playerBoyTau && !playerBoyTau->icon) playerBoyTau->CreateIcon();
    co_await Wait(0.5f);
    lv::ShowIcon(playerBoyTau.get(), "love1");
    lv::Say(her, "Hey baby... !");
    co_await Wait(1.5f);
    engine().time().timeScale = 1;
}

void Story58::Play() {
    StartRoutine(DelayPlay());
}

Routine Story58::DelayPlay() {
    Playerlv3* her = playerGirl.get();
    Playerlv3* byker = playerBoyByke.get();
    Playerlv3* rider = playerBoyMoto.get();
    Playerlv3* walker = playerBoyWalk.get();
    if (!her || !byker || !rider || !walker) co_return;
    if (check == 20) {
        co_await Wait(1);
        // The bike boy gets off and walks up behind the motorbike.
        byker->transform().SetParent(nullptr);
        // Without a parent the local rotation is the world rotation, so this stands him upright.
        // Before the detach it would only align him with the bike.
        byker->transform().SetLocalRotation(Quat());
        byker->OnWaking(true);
        co_await Wait(1.5f);
        lv::Trigger(byker, "idie");
        co_await Wait(0.5f);
        lv::SetSpeed(byker, 8);
        lv::Trigger(byker, "push");
        lv::Blend(byker, 0);
        co_await Wait(0.3f);
        Release(2, 9);
        co_await Wait(0.3f);
        // The waits from here to the end of the last block add up to 14.2 s, plus the time the boy
        // on foot needs to walk up, and all of it has to fit in this delay.
        if (Uimanager* ui = lv::Ui()) ui->timedelay = kVerdictDelay;
        lv::PlayEffect(&SoundManager::hitFight);
        rider->Ondie();
        lv::SetSpeed(byker, 1);
        co_await Wait(0.5f);
        if (Transform* hand = balcony::LeftHand(byker)) {
            lv::PlaceAt(lv::Child(day, 0), hand);
            lv::PlaceAt(lv::Child(day, 1), hand);
        }
        lv::Trigger(byker, "nem");
        lv::ShowChild(day, 2, false);
        co_await Wait(0.8f);
        // Leaving 20 also ends the boat's approach in ExtraRules, wherever the boat is by then.
        check = 21;
        co_await Wait(0.8f);
        lv::Blend(byker, 1);
        // Arms the kick rule in ExtraRules, which tests for exactly 23.
        check = 23;
        co_await Wait(1);
        walker->OnWaking(true);
    }
    if (check == 24) {
        // The boy on foot kicks the bike boy dead.
        lv::Blend(walker, 0.25f);
        lv::Trigger(walker, "kick");
        co_await Wait(0.5f);
        lv::PlayEffect(&SoundManager::hitFight);
        byker->Ondie();
        byker->OnDieFocore3D(5, 0, 0);
        check = 25;
    }
    if (check == 25) {
        // She climbs down into the boat.
        Playerlv3* boatman = playerBoyTau.get();
        her->transform().SetParent(nullptr);
        if (stopCheck) {
            Vec3 at = stopCheck->position();
            // Takes only x and y from the mark; her own z keeps her depth in the scene.
            her->transform().SetPosition({at.x, at.y, her->transform().position().z});
        }
        her->Turning(90);
        lv::PlayState(her, "leo len");
        co_await Wait(1);
        lv::Blend(her, 0.85f);
        lv::PlayState(her, "idle");
        lv::ShowIcon(her, "love1");
        co_await Wait(1);
        lv::ShowIcon(boatman, "love");
        co_await Wait(1);
        lv::ShowIcon(her, "cuoi");
        co_await Wait(1);
        lv::ShowIcon(boatman, "love");
        her->Run(true);
        lv::ShowIcon(walker, "het");
        co_await Wait(0.6f);
        lv::Trigger(her, "idie");
        lv::ShowIcon(walker, "buon");
        lv::Blend(walker, 4);
        // Her model has to hang on the boat before `check` becomes 27, because from then on
        // ExtraRules moves only the boat and she travels as its child.
        if (Transform* model = lv::AnimTransform(her); model && tau)
            model->SetParent(&tau->transform());
        check = 27;
        co_await Wait(6);
        lv::Blend(walker, 0.25f);
        walker->OnWaking(false);
    }
}

}  // namespace pelmora
