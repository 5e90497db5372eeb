/*
 * Stages a sword fight in which ropes snap at two of the blows. Start hands out the swords and
 * starts DelayPlay, whose runs set `check` to 1 and 3 once the fighters are walking; Update waits
 * for a fighter to near his mark, then sets 2 or 4 and starts the clash. Play runs PlayDelay,
 * which leaves `check` alone.
 */
#include "levels/story/Story48.h"

#include "levels/LevelScript.h"
#include "stage/Rope.h"

namespace pelmora {

Ref<Story48> Story48::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story48& s) {
    return s.Need(s.playerLeft, "playerLeft") && s.Need(s.playerRight, "playerRight") &&
           s.Need(s.sword, "sword") && s.Need(s.sword1, "sword1") && s.Need(s.left1, "left1") &&
           s.Need(s.left2, "left2") && s.Need(s.right1, "right1") && s.Need(s.right2, "right2") &&
           s.Need(s.effct, "effct") && s.Need(s.dayLeft1, "dayLeft1") &&
           s.Need(s.dayRight1, "dayRight1");
}
}  // namespace

void Story48::Fields(FieldVisitor& v) {
    v.Field("playerLeft", playerLeft);
    v.Field("playerRight", playerRight);
    v.Field("sword", sword);
    v.Field("sword1", sword1);
    v.Field("left1", left1);
    v.Field("left2", left2);
    v.Field("right1", right1);
    v.Field("right2", right2);
    v.Field("effct", effct);
    v.Field("dayLeft1", dayLeft1);
    v.Field("dayRight1", dayRight1);
    v.Field("check", check);
}

void Story48::Awake() {
    instance = this;
}

void Story48::Start() {
    if (!HasCast(*this)) return;
    playerLeft->TakeAxWeponRightHand(sword.get());
    playerRight->TakeAxWeponRightHand(sword1.get());
    StartRoutine(DelayPlay());
}

void Story48::Update() {
    if (!HasCast(*this)) return;
    if (check == 1 && lv::AnimX(playerLeft) > dayLeft1->position().x - kClashReach) {
        check = 2;
        StartRoutine(DelayPlay());
    }
    // The mirror of the first rule: the right fighter walks left, so the reach is added to his
    // mark. Only he is watched this time.
    if (check == 3 && lv::AnimX(playerRight) < dayRight1->position().x + kClashReach) {
        check = 4;
        StartRoutine(DelayPlay());
    }
}

void Story48::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(PlayDelay());
}

void Story48::Snap(Rope* rope) {
    rope->OnRope();
    // The effect appears at the rope's first swinging piece; a rope without one still snaps, but
    // shows no effect. The rope itself must not be null, which HasCast ensures for all four.
    if (!rope->ropeSwing.empty() && rope->ropeSwing[0]) {
        GameObject* hit = engine().Instantiate(*effct);
        hit->transform().SetPosition(rope->ropeSwing[0]->transform().position());
    }
}

void Story48::BothAnimators(bool on) {
    lv::EnableAnimator(playerLeft, on);
    lv::EnableAnimator(playerRight, on);
}

Routine Story48::Clash() {
    playerLeft->Turning(0);
    playerRight->Turning(180);
    // This "check" is the animators' own integer, not the story's counter. It is held at 1 for 0.1
    // seconds and then reset, so that the next clash can raise it again.
    lv::SetInt(playerLeft, "check", 1);
    lv::SetInt(playerRight, "check", 1);
    co_await Wait(0.1f);
    lv::SetInt(playerLeft, "check", 0);
    lv::SetInt(playerRight, "check", 0);
}

Routine Story48::DelayPlay() {
    if (check == 0) {
        co_await Wait(1);
        lv::PlayState(playerLeft, "walking17");
        lv::PlayState(playerRight, "walking17");
        playerLeft->Turning(90);
        playerRight->Turning(-90);
        check = 1;
    } else if (check == 2) {
        co_await Clash();
        co_await Wait(1.2f);
        lv::PlayEffect(&SoundManager::woodHit);
        Snap(left1.get());
        Snap(right1.get());
        // Switching the animators off holds both fighters still. The right one resumes after 2.5
        // seconds and the left 1.9 later; `check` becomes 3 only then, so the second clash cannot
        // start before both are walking.
        BothAnimators(false);
        co_await Wait(2.5f);
        lv::EnableAnimator(playerRight, true);
        lv::PlayState(playerRight, "walking17");
        playerRight->Turning(-90);
        co_await Wait(1.9f);
        lv::EnableAnimator(playerLeft, true);
        lv::PlayState(playerLeft, "walking17");
        playerLeft->Turning(90);
        check = 3;
    } else if (check == 4) {
        co_await Clash();
        co_await Wait(0.6f);
        // They stay off after the opening completes, until PlayDelay switches them on again.
        BothAnimators(false);
        lv::CompleteOpening();
    }
}

Routine Story48::PlayDelay() {
    co_await Wait(1);
    BothAnimators(true);
    // Half a second of animation runs on from the held pose before the second pair of ropes snaps.
    co_await Wait(0.5f);
    lv::PlayEffect(&SoundManager::woodHit);
    Snap(left2.get());
    Snap(right2.get());
    playerRight->BackPlayerToPosAmin();
    BothAnimators(false);
    co_await Wait(2);
    playerRight->OnDieFocore3D(0, 0, 0);
    co_await Wait(1);
    // Only the left fighter's animator comes back on: he walks away and the right one stays down.
    lv::EnableAnimator(playerLeft, true);
    playerLeft->Turning(90);
    lv::PlayState(playerLeft, "walking17");
}

}  // namespace pelmora
