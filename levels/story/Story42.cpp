/*
 * Holds two characters on their ropes until the play phase, then lets both go. Start sets the
 * hanging pose and schedules DelayCall, which opens the choice; Play then runs Delay, which only
 * releases, leaving the fall to physics.
 */
#include "levels/story/Story42.h"

#include "levels/LevelScript.h"
#include "stage/Playerlv3.h"
#include "stage/Rope.h"
#include "state/PelmoraData.h"

namespace pelmora {

Ref<Story42> Story42::instance;

namespace {

// Hanging (true) or letting go (false): the animator's bool "drag".
void Hang(Playerlv3* who, bool on) {
    // The pose is a bool that stays until it is cleared, so each hanger needs a matching call with
    // false.
    if (Animator* a = lv::Anim(who)) a->SetBool("drag", on);
}

}  // namespace

void Story42::Fields(FieldVisitor& v) {
    v.Field("playerRope", playerRope);
    v.Field("playerRope1", playerRope1);
    v.Field("ball", ball);
    v.Field("rop1", rop1);
    v.Field("rop2", rop2);
}

void Story42::Messages(MessageTable& t) {
    t.On("DelayCall", [this] { DelayCall(); });
}

void Story42::Start() {
    instance = this;
    Hang(lv::Player(playerRope), true);
    Hang(playerRope1.get(), true);
    if (playerRope1) playerRope1->Turning(0);
    Invoke("DelayCall", kOpening, [this] { DelayCall(); });
}

void Story42::DelayCall() {
    if (PelmoraData::mod == ModChose::story) lv::CompleteOpening();
}

void Story42::Play() {
    StartRoutine(Delay());
}

Routine Story42::Delay() {
    // Ropes and poses are released with no wait between them, so both hangers start to fall
    // together.
    if (rop1) rop1->OnRope();
    if (rop2) rop2->OnRope();
    Hang(lv::Player(playerRope), false);
    Hang(playerRope1.get(), false);
    co_await Wait(1);
}

}  // namespace pelmora
