/*
 * Adds the closing scene to the suitors' level: the motorbike boy dismounts, pushes, and the girl
 * dies 2.4 s in. DelayPlay needs `check` at 20 and moves it to 21 after the first second.
 */
#include "levels/story/Story57.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<Story57> Story57::instance;

void Story57::Start() {
    instance = this;
    TradeUpSuitors::Start();
}

void Story57::Play() {
    StartRoutine(DelayPlay());
}

Routine Story57::DelayPlay() {
    Playerlv3* rider = playerBoyMoto.get();
    Playerlv3* her = playerGirl.get();
    if (check != 20 || !rider || !her) co_return;
    co_await Wait(1);
    check = 21;
    // The motorbike boy gets off behind his motorbike.
    lv::ShowIcon(rider, "tuc");
    // Detached before the shift, so his old parent's later movement no longer carries him along.
    rider->transform().SetParent(nullptr);
    lv::Trigger(rider, "idie");
    rider->transform().Translate({-0.5f, -0.1f, 0});
    co_await Wait(0.5f);
    lv::SetSpeed(rider, 8);
    lv::Trigger(rider, "push");
    lv::Blend(rider, 0);
    co_await Wait(0.3f);
    Release(2, 20);
    co_await Wait(0.3f);
    // Back to normal speed; the 8 was meant for the push alone.
    lv::SetSpeed(rider, 1);
    co_await Wait(0.3f);
    lv::PlayEffect(&SoundManager::hitFight);
    // Clearing the constraints lets physics both move and turn this body.
    if (Rigidbody2D* body = BodyRb(3)) body->SetConstraints(0);
    her->Ondie();
    co_await Wait(1);
    lv::ShowIcon(rider, "cuoi");
    lv::ShowIcon(playerBoyByke.get(), "cuoi");
    rider->transform().SetLocalRotation(Quat());
    rider->OnWaking(false);
    co_await Wait(2);
    Release(1, -kDriveSpeed);
    co_await Wait(1);
    lv::ShowIcon(playerBoyWalk.get(), "cuoi");
    co_await Wait(1.5f);
    playerBoyWalk->OnWaking(false);
}

}  // namespace pelmora
