// BalconySuitors: the steps levels 18 and 19 share, where suitors come one by one to win a
// girl on a balcony and die in the attempt.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

namespace balcony {

/// A suitor comes running: faces right, his model shown, "Blend" 1, `state` played, his icon
/// made.
void RunIn(Playerlv3* suitor, std::string_view state);

/// A suitor dies on the spot: the blow's sound, the death hook, his 3D ragdoll pushed by
/// `push`, the hit effect.
void DieOnSpot(Playerlv3* suitor, Vec3 push);

/// Icon kind `name` `times` times, 0.3 s apart (each one pops anew). Await it.
Routine IconRepeat(Playerlv3* who, const char* name, int times);

/// The world transform of the character's left-hand bone, nullptr when missing.
Transform* LeftHand(Playerlv3* who);
/// The world transform of the character's right-hand bone, nullptr when missing.
Transform* RightHand(Playerlv3* who);

}  // namespace balcony
}  // namespace pelmora
