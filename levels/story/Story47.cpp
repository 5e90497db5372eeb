#include "levels/story/Story47.h"

#include "levels/LevelScript.h"
#include "levels/story/FighterDuels.h"

namespace pelmora {

Ref<Story47> Story47::instance;

namespace {

// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story47& s) {
    return s.Need(s.playerBlack, "playerBlack") && s.Need(s.playerBlack1, "playerBlack1") &&
           s.Need(s.playerBlack2, "playerBlack2") && s.Need(s.playerBlue, "playerBlue") &&
           s.Need(s.playerBlue1, "playerBlue1") && s.Need(s.playerBlue2, "playerBlue2") &&
           s.Need(s.stopCheck, "stopCheck");
}

// The black giant's kick on the blue giant, with the camera's shake and the hit effect.
duels::Duel GiantsDuel(const Story47& s) {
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

void Animate(const Ref<Playerlv3>& who, bool on) {
    if (Animator* a = lv::Anim(who)) a->SetEnabled(on);
}

}  // namespace

void Story47::Fields(FieldVisitor& v) {
    v.Field("playerBlack", playerBlack);
    v.Field("playerBlack1", playerBlack1);
    v.Field("playerBlack2", playerBlack2);
    v.Field("playerBlue", playerBlue);
    v.Field("playerBlue1", playerBlue1);
    v.Field("playerBlue2", playerBlue2);
    v.Field("mt", mt);
    v.Field("stopCheck", stopCheck);
    v.Field("check", check);
}

void Story47::Start() {
    instance = this;
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

void Story47::Update() {
    if (!HasCast(*this)) return;
    auto opening = duels::OpeningDuels(playerBlack, playerBlue, playerBlue1, playerBlack1);
    // The opening duels start at check 0, 2 and 4; each sets the next odd phase.
    for (int i = 0; i < 3; ++i) {
        if (check == 2 * i && duels::Ready(opening[i])) {
            check = 2 * i + 1;
            StartRoutine(DelayStart());
        }
    }
    if (check == 6 && stopCheck->position().x > duels::FighterX(playerBlue2)) {
        check = 7;
        StartRoutine(DelayPlay());
    }
    if (check == 7 && duels::Ready(GiantsDuel(*this))) {
        check = 8;
        StartRoutine(DelayPlay());
    }
}

void Story47::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

Routine Story47::DelayStart() {
    auto opening = duels::OpeningDuels(playerBlack, playerBlue, playerBlue1, playerBlack1);
    if (check == 0) {
        duels::ScaleFighters({{playerBlack, 1.3f},
                              {playerBlue1, 1.6f},
                              {playerBlack1, 2},
                              {playerBlack2, 5},
                              {playerBlue2, 2.8f}});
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
        Animate(playerBlack1, false);
        Animate(playerBlue2, false);
        lv::CompleteOpening();
    }
}

Routine Story47::DelayPlay() {
    if (check == 5) {
        co_await Wait(1);
        Animate(playerBlack1, true);
        Animate(playerBlue2, true);
        check = 6;
    } else if (check == 7) {
        lv::Blend(playerBlue2, 1);
        lv::Trigger(playerBlue2, "idie");
        playerBlack2->OnWaking(true);  // the black giant comes
    } else if (check == 8) {
        Routine kick = duels::Strike(GiantsDuel(*this));
        co_await kick;
        playerBlack2->OnWaking(true);
    }
}

}  // namespace pelmora
