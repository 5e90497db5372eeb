/*
 * Plays a short fight level in phases of `check`. DelayStart covers phases 0 and 5 of the opening;
 * in phase 6 Update waits until the blue giant's duel is ready, sets 7 and starts DelayPlay, which
 * strikes that same duel.
 */
#include "levels/story/Story59.h"

#include "levels/LevelScript.h"

namespace pelmora {

Ref<Story59> Story59::instance;

namespace {

// The blue giant's kick on the black fighter, from 4 units.
duels::Duel GiantsKick(const Story59& s) {
    // Built afresh on each call and used for both the readiness test and the strike, so the two
    // cannot disagree on reach or side.
    duels::Duel d;
    d.striker = s.playerBlue2;
    d.victim = s.playerBlack1;
    d.reach = 4;
    d.strikerOnLeft = false;
    d.blend = 0.25f;
    d.toHit = 0.5;
    d.push = {-5, 5, 0};
    d.settle = 0.5;
    d.afterBlend = 1.0f;
    return d;
}

}  // namespace

void Story59::Start() {
    instance = this;
    BiggerFighters::Start();
}

void Story59::Update() {
    BiggerFighters::Update();
    if (!HasCast()) return;
    if (check == 6 && duels::Ready(GiantsKick(*this))) {
        check = 7;
        StartRoutine(DelayPlay());
    }
}

Routine Story59::DelayStart() {
    if (check == 0) {
        SetOff({{playerBlack, 1.3f}, {playerBlue1, 1.6f}, {playerBlack1, 2}, {playerBlue2, 2.5f}});
    } else if (check == 5) {
        Routine kick = duels::Strike(Opening()[2]);
        co_await kick;
        co_await Wait(1);
        playerBlue2->Run(false);  // the blue giant comes
        co_await Wait(1);
        AnimateFaceOff(false);
        lv::CompleteOpening();
    }
}

Routine Story59::DelayPlay() {
    // A run started in any other phase ends at once, so the kick waits for Update to find the duel
    // ready.
    if (check != 7) co_return;
    Routine kick = duels::Strike(GiantsKick(*this));
    co_await kick;
    co_await Wait(1);
    lv::Blend(playerBlue2, 0);
    co_await Wait(1);
    playerBlue2->OnWaking(false);
}

}  // namespace pelmora
