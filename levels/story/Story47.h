// Story47: level 47, ever bigger fighters.
//
// Two sides come on one fighter at a time, each bigger than the last, and each kicks the
// one before down: black kicks blue, a bigger blue kicks black, a bigger black kicks that
// blue. Then a blue giant walks in and the black fighter flees crying for help, which ends
// the opening. In the play phase the blue giant stops at `stopCheck`, the black giant comes
// and kicks him down: the script kills him. Scales and duels are data (FighterDuels.h).
#pragma once

#include <string>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story47 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story47> instance;

    Ref<Playerlv3> playerBlack;   ///< black 1.3: kicks playerBlue down
    Ref<Playerlv3> playerBlack1;  ///< black 2: kicks playerBlue1 down, flees the blue giant
    Ref<Playerlv3> playerBlack2;  ///< the black giant, 5
    Ref<Playerlv3> playerBlue;    ///< blue 1: the first to fall
    Ref<Playerlv3> playerBlue1;   ///< blue 1.6: kicks playerBlack down
    Ref<Playerlv3> playerBlue2;   ///< the blue giant, 2.8
    std::string mt;               ///< the blue side's body material
    Ref<Transform> stopCheck;     ///< where the blue giant stops in the play phase
    int check = 0;                ///< phase counter

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase `check` names.
    Routine DelayStart();
    /// The play phase; each run plays the phase `check` names.
    Routine DelayPlay();
};

}  // namespace pelmora
