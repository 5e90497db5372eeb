/*
 * Extends the BiggerFighters chain with two giants. Update runs the base rules first, then its own
 * for 6 and 7, raising `check` before it starts DelayPlay so that each fires once. DelayStart
 * covers the opening's line-up and the flight that ends it.
 */
#include "levels/story/Story47.h"

#include "levels/LevelScript.h"

namespace pelmora {

Ref<Story47> Story47::instance;

namespace {

// The black giant's kick on the blue giant, with the camera's shake and the hit effect.
duels::Duel GiantsDuel(const Story47& s) {
    // Both the reach test in Update and the strike in DelayPlay build the duel here, so they
    // always agree on its fighters and reach.
    duels::Duel d;
    d.striker = s.playerBlack2;
    d.victim = s.playerBlue2;
    d.reach = 5;
    d.toHit = 0.5;
    d.shake = true;
    d.blood = true;
    d.push = {5, 5, 0};
    d.settle = 0.5;
    return d;
}

}  // namespace

bool Story47::HasCast() const {
    return BiggerFighters::HasCast() && Need(playerBlack2, "playerBlack2") &&
           Need(stopCheck, "stopCheck");
}

void Story47::Fields(FieldVisitor& v) {
    BiggerFighters::Fields(v);
    v.Field("playerBlack2", playerBlack2);
    v.Field("stopCheck", stopCheck);
}

void Story47::Start() {
    instance = this;
    BiggerFighters::Start();
}

void Story47::Update() {
    BiggerFighters::Update();
    if (!HasCast()) return;
    // The blue giant walks left: with the mark at 2, he stops on the first frame his x is below 2.
    if (check == 6 && stopCheck->position().x > duels::FighterX(playerBlue2)) {
        check = 7;
        StartRoutine(DelayPlay());
    }
    if (check == 7 && duels::Ready(GiantsDuel(*this))) {
        check = 8;
        StartRoutine(DelayPlay());
    }
}

Routine Story47::DelayStart() {
    if (check == 0) {
        SetOff({{playerBlack, 1.3f},
                {playerBlue1, 1.6f},
                {playerBlack1, 2},
                {playerBlack2, 5},
                {playerBlue2, 2.8f}});
    } else if (check == 5) {
        // Once this kick is over, the waits below add up to 4.42 seconds before the opening
        // completes.
        Routine kick = duels::Strike(Opening()[2]);
        co_await kick;
        co_await Wait(1);
        playerBlue2->OnWaking(false);  // the blue giant comes
        co_await Wait(1.8);
        playerBlack1->CreateIcon();
        co_await Wait(0.02);
        lv::ShowIcon(playerBlack1.get(), "het");
        co_await Wait(1);
        lv::Blend(playerBlack1, 0);
        playerBlack1->Run(false);  // he flees
        co_await Wait(0.6);
        lv::Say(playerBlack1.get(), "Help ...");
        AnimateFaceOff(false);
        lv::CompleteOpening();
    }
}

Routine Story47::DelayPlay() {
    if (check == 7) {
        lv::Blend(playerBlue2, 1);
        lv::Trigger(playerBlue2, "idie");
        // His walk is what brings the duel within reach, and so lets Update move on to 8.
        playerBlack2->OnWaking(true);  // the black giant comes
    } else if (check == 8) {
        Routine kick = duels::Strike(GiantsDuel(*this));
        co_await kick;
        playerBlack2->OnWaking(true);
    }
}

}  // namespace pelmora
