// FighterDuels: the steps of the fighter levels (47 and 59), where ever bigger fighters of
// two sides come on one after another and each kicks the last one down.
//
// A level lists its fighters' scales and its duels as data; the same three opening duels
// serve both levels, and a level adds its own later duels. The black side comes from the
// left, the blue side from the right; a fighter's x is that of its animator object's first
// child (its body).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

namespace duels {

/// A fighter and the uniform scale of its root.
struct FighterScale {
    Ref<Playerlv3> who;
    float scale = 1;
};

/// Scales every fighter's root uniformly.
void ScaleFighters(const std::vector<FighterScale>& fighters);

/// A fighter's x: its animator object's first child.
float FighterX(const Ref<Playerlv3>& who);

/// True once the black-side fighter `left` is closer than `reach` to the blue-side fighter
/// `right` (left x > right x - reach).
bool Closer(const Ref<Playerlv3>& left, const Ref<Playerlv3>& right, float reach);

/// One kick that kills.
struct Duel {
    Ref<Playerlv3> striker;
    Ref<Playerlv3> victim;
    float reach = 0;                  ///< the approach that starts it (see Ready), units
    bool strikerOnLeft = true;        ///< the striker is the black-side fighter
    std::optional<float> blend;       ///< the striker's "Blend" for the kick
    std::optional<float> turn;        ///< the striker's Turning before the kick, degrees
    double toHit = 0.5;               ///< seconds from the kick to the blow
    bool shake = false;               ///< the camera's strong shake at the blow
    bool blood = false;               ///< the victim's hit effect (ShowDP3D)
    Vec3 push;                        ///< the victim's 3D ragdoll velocity, units per second
    double settle = 0.5;              ///< seconds after the blow
    std::optional<float> afterBlend;  ///< the striker's "Blend" once it has settled
};

/// True once the duel's two fighters are closer than its reach (Closer, black side first).
bool Ready(const Duel& duel);

/// The striker's "Blend" and turn, "kick"; `toHit` s; the shake, SoundManager.hitFight, the
/// victim's death hook, hit effect and ragdoll; `settle` s; the striker's last "Blend".
/// Name it before awaiting it.
Routine Strike(Duel duel);

/// The three opening duels of the fighter levels: black kicks blue down from 5, blue1 kicks
/// black down from 2 (turned to the viewer), black1 kicks blue1 down from 3.
std::array<Duel, 3> OpeningDuels(const Ref<Playerlv3>& black, const Ref<Playerlv3>& blue,
                                 const Ref<Playerlv3>& blue1, const Ref<Playerlv3>& black1);

}  // namespace duels
}  // namespace pelmora
