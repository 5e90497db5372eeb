/*
 * Describes a kick as data and plays it: OpeningDuels fills the records, Ready says when the two
 * fighters are near enough, and Strike runs the blow in time. Nothing here remembers that a duel
 * was played, so the caller must start Strike once and stop asking.
 */
#include "levels/story/FighterDuels.h"

#include "levels/LevelScript.h"

namespace pelmora::duels {

void ScaleFighters(const std::vector<FighterScale>& fighters) {
    for (const FighterScale& f : fighters)
        if (f.who) f.who->transform().SetLocalScale({f.scale, f.scale, f.scale});
}

float FighterX(const Ref<Playerlv3>& who) {
    return lv::AnimChildX(who, 0);
}

bool Closer(const Ref<Playerlv3>& left, const Ref<Playerlv3>& right, float reach) {
    // With reach 5 and right at x 4, this turns true once left passes x -1, and it stays true if
    // left runs past. An empty reference gives false.
    return left && right && FighterX(left) > FighterX(right) - reach;
}

bool Ready(const Duel& duel) {
    return duel.strikerOnLeft ? Closer(duel.striker, duel.victim, duel.reach)
                              : Closer(duel.victim, duel.striker, duel.reach);
}

// Takes the duel by value, so its data lasts across the waits.
Routine Strike(Duel duel) {
    if (!duel.striker || !duel.victim) co_return;
    if (duel.blend) lv::Blend(duel.striker, *duel.blend);
    if (duel.turn) duel.striker->Turning(*duel.turn);
    lv::Trigger(duel.striker, "kick");
    co_await Wait(duel.toHit);
    if (duel.shake) lv::StrongShake();
    lv::PlayEffect(&SoundManager::hitFight);
    // Checked again because the victim may have gone during the wait; the striker gets the same
    // check at the end.
    if (!duel.victim) co_return;
    duel.victim->Ondie();
    if (duel.blood) duel.victim->ShowDP3D();
    duel.victim->OnDieFocore3D(duel.push.x, duel.push.y, duel.push.z);
    co_await Wait(duel.settle);
    if (duel.afterBlend && duel.striker) lv::Blend(duel.striker, *duel.afterBlend);
}

std::array<Duel, 3> OpeningDuels(const Ref<Playerlv3>& black, const Ref<Playerlv3>& blue,
                                 const Ref<Playerlv3>& blue1, const Ref<Playerlv3>& black1) {
    Duel first{black, blue, 5, true, 0.5f, std::nullopt, 0.7, false, false, {3, 3, 0}, 0.5, 1.0f};
    // blue1 strikes from the right, so strikerOnLeft is false and the push has a negative x,
    // throwing black back to the left. The other two duels push to the right.
    Duel second{blue1, black, 2, false, 0.125f, 0.0f, 0.7, false, false, {-4, 4, 0}, 0.5, 1.0f};
    Duel third{black1, blue1, 3,     true,      0.25f, std::nullopt,
               0.5,    false, false, {5, 5, 0}, 0.5,   1.0f};
    return {first, second, third};
}

}  // namespace pelmora::duels
