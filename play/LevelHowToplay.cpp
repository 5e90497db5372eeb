/*
 * Poses a character in a drag animation at Start, then runs a timed sequence when Play is started
 * as a routine. Play releases the rope after one second, turns the gun, and fires half a second
 * later. The ball's mass goes to 5 at the release and to 10 after the shot.
 */
#include "play/LevelHowToplay.h"

#include "platform/animator.h"
#include "platform/physics2d.h"
#include "stage/GetGun.h"
#include "stage/Playerlv3.h"
#include "stage/Rope.h"

namespace pelmora {

Ref<LevelHowToplay> LevelHowToplay::instance;

namespace {

void SetMass(GameObject* object, float mass) {
    if (!object) return;
    if (auto* body = object->GetComponent<Rigidbody2D>()) body->SetMass(mass);
}

}  // namespace

void LevelHowToplay::Fields(FieldVisitor& v) {
    v.Field("playerGun", playerGun);
    v.Field("playerRope", playerRope);
    v.Field("ball", ball);
}

void LevelHowToplay::Start() {
    instance = this;
    if (!playerRope) return;
    playerRope->SetIsBlue();
    if (Animator* a = playerRope->amin.get()) {
        a->SetEnabled(true);
        a->SetBool("drag", true);
        a->Play("drag");
    }
}

void LevelHowToplay::OnDestroy() {
    // Clears the slot only while it still points here, so a successor's entry survives.
    if (instance.get() == this) instance.Reset();
}

Routine LevelHowToplay::Play() {
    co_await Wait(1);
    if (Rope* rope = Rope::instance.get()) rope->OnRope();
    SetMass(ball.get(), 5);
    if (!playerRope) co_return;
    if (Animator* a = playerRope->amin.get()) a->SetBool("drag", false);
    // Read once: the shot after the wait goes to this same point, even if the character has moved
    // on.
    Vec3 aim = playerRope->transform().position();
    if (playerGun) playerGun->DirectionGun(aim.x, aim.y, aim.z);
    co_await Wait(0.5);
    if (playerGun) playerGun->OnshootDirection(aim.x, aim.y, aim.z, 1);
    SetMass(ball.get(), 10);
}

}  // namespace pelmora
