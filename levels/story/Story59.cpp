#include "levels/story/Story59.h"

#include "levels/LevelScript.h"
#include "levels/story/FighterDuels.h"

namespace pelmora {

Ref<Story59> Story59::instance;

namespace {

// The cast the timeline needs. An empty one is logged once and the level's steps are
// skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story59& s) {
    return s.Need(s.playerBlack, "playerBlack") && s.Need(s.playerBlack1, "playerBlack1") &&
           s.Need(s.playerBlue, "playerBlue") && s.Need(s.playerBlue1, "playerBlue1") &&
           s.Need(s.playerBlue2, "playerBlue2");
}

// The blue giant's kick on the black fighter, from 4 units.
duels::Duel GiantsKick(const Story59& s) {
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

void Animate(const Ref<Playerlv3>& who, bool on) {
    if (Animator* a = lv::Anim(who)) a->SetEnabled(on);
}

}  // namespace

void Story59::Fields(FieldVisitor& v) {
    v.Field("playerBlack", playerBlack);
    v.Field("playerBlack1", playerBlack1);
    v.Field("playerBlue", playerBlue);
    v.Field("playerBlue1", playerBlue1);
    v.Field("playerBlue2", playerBlue2);
    v.Field("mt", mt);
    v.Field("check", check);
}

void Story59::Start() {
    instance = this;
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

void Story59::Update() {
    if (!HasCast(*this)) return;
    auto opening = duels::OpeningDuels(playerBlack, playerBlue, playerBlue1, playerBlack1);
    // The opening duels start at check 0, 2 and 4; each sets the next odd phase.
    for (int i = 0; i < 3; ++i) {
        if (check == 2 * i && duels::Ready(opening[i])) {
            check = 2 * i + 1;
            StartRoutine(DelayStart());
        }
    }
    if (check == 6 && duels::Ready(GiantsKick(*this))) {
        check = 7;
        StartRoutine(DelayPlay());
    }
}

void Story59::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

Routine Story59::DelayStart() {
    auto opening = duels::OpeningDuels(playerBlack, playerBlue, playerBlue1, playerBlack1);
    if (check == 0) {
        duels::ScaleFighters(
            {{playerBlack, 1.3f}, {playerBlue1, 1.6f}, {playerBlack1, 2}, {playerBlue2, 2.5f}});
        playerBlack->Run(true);
        playerBlue->Run(false);
        for (Playerlv3* blue : {playerBlue.get(), playerBlue1.get(), playerBlue2.get()})
            blue->ColorChange(mt);
    } else if (check == 1) {
        Routine kick = duels::Strike(opening[0]);
        co_await kick;
        playerBlue1->Run(false);
        check = 2;
    } else if (check == 3) {
        Routine kick = duels::Strike(opening[1]);
        co_await kick;
        playerBlack1->Run(true);
        check = 4;
    } else if (check == 5) {
        Routine kick = duels::Strike(opening[2]);
        co_await kick;
        co_await Wait(1);
        playerBlue2->Run(false);  // the blue giant comes
        co_await Wait(1);
        Animate(playerBlack1, false);
        Animate(playerBlue2, false);
        lv::CompleteOpening();
    }
}

Routine Story59::DelayPlay() {
    if (check == 5) {
        co_await Wait(1);
        Animate(playerBlack1, true);
        Animate(playerBlue2, true);
        check = 6;
    } else if (check == 7) {
        Routine kick = duels::Strike(GiantsKick(*this));
        co_await kick;
        co_await Wait(1);
        lv::Blend(playerBlue2, 0);
        co_await Wait(1);
        playerBlue2->OnWaking(false);
    }
}

}  // namespace pelmora
