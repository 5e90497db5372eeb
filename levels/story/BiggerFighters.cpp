/*
 * Runs the opening duels on one counter, check, where an even value waits for two fighters to come
 * close and an odd one plays their kick. Update makes the step from even to odd and starts the
 * routine; OpeningDuel makes the step to the next even value after its kick. The third duel
 * belongs to the level's DelayStart, and Play uses the same value 5 to unfreeze the face-off
 * before DelayPlay takes over.
 */
#include "levels/story/BiggerFighters.h"

#include "levels/LevelScript.h"

namespace pelmora {

void BiggerFighters::Fields(FieldVisitor& v) {
    v.Field("playerBlack", playerBlack);
    v.Field("playerBlack1", playerBlack1);
    v.Field("playerBlue", playerBlue);
    v.Field("playerBlue1", playerBlue1);
    v.Field("playerBlue2", playerBlue2);
    v.Field("mt", mt);
    v.Field("check", check);
}

bool BiggerFighters::HasCast() const {
    return Need(playerBlack, "playerBlack") && Need(playerBlack1, "playerBlack1") &&
           Need(playerBlue, "playerBlue") && Need(playerBlue1, "playerBlue1") &&
           Need(playerBlue2, "playerBlue2");
}

std::array<duels::Duel, 3> BiggerFighters::Opening() const {
    return duels::OpeningDuels(playerBlack, playerBlue, playerBlue1, playerBlack1);
}

void BiggerFighters::Start() {
    if (!HasCast()) return;
    StartRoutine(DelayStart());
}

void BiggerFighters::Update() {
    if (!HasCast()) return;
    auto opening = Opening();
    // The opening duels start at check 0, 2 and 4; each sets the next odd phase.
    for (int i = 0; i < 3; ++i) {
        if (check == 2 * i && duels::Ready(opening[i])) {
            // For the second duel, i = 1 takes check from 2 to 3. It changes before the routine
            // starts, because OpeningDuel chooses its kick by it and the next frame must not start
            // the duel again.
            check = 2 * i + 1;
            StartRoutine(check == 5 ? DelayStart() : OpeningDuel());
        }
    }
}

void BiggerFighters::Play() {
    if (!HasCast()) return;
    StartRoutine(check == 5 ? FaceOffEnds() : DelayPlay());
}

void BiggerFighters::SetOff(const std::vector<duels::FighterScale>& scales) {
    duels::ScaleFighters(scales);
    playerBlack->Run(true);
    playerBlue->Run(false);
    for (Playerlv3* blue : {playerBlue.get(), playerBlue1.get(), playerBlue2.get()})
        blue->ColorChange(mt);
}

Routine BiggerFighters::OpeningDuel() {
    auto opening = Opening();
    if (check == 1) {
        Routine kick = duels::Strike(opening[0]);
        co_await kick;
        // The next fighter is sent running before check lets Update measure his distance.
        playerBlue1->Run(false);
        check = 2;
    } else if (check == 3) {
        Routine kick = duels::Strike(opening[1]);
        co_await kick;
        playerBlack1->Run(true);
        check = 4;
    }
}

Routine BiggerFighters::FaceOffEnds() {
    co_await Wait(1);
    AnimateFaceOff(true);
    // Any later Play then goes to DelayPlay instead of repeating this step.
    check = 6;
}

void BiggerFighters::AnimateFaceOff(bool on) {
    lv::EnableAnimator(playerBlack1, on);
    lv::EnableAnimator(playerBlue2, on);
}

}  // namespace pelmora
