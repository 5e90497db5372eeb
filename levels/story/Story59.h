// Story59: level 59, bigger fighters, short.
//
// The fighters of level 47 without the black giant: black kicks blue down, a bigger blue
// kicks black down, a bigger black kicks that blue down. Then the blue giant runs in, and
// both freeze for the choice. In the play phase the blue giant reaches the black fighter and
// kicks him down: the script kills him. Scales and duels are data (FighterDuels.h).
#pragma once

#include <string>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story59 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story59> instance;

    Ref<Playerlv3> playerBlack;   ///< black 1.3: kicks playerBlue down
    Ref<Playerlv3> playerBlack1;  ///< black 2: kicks playerBlue1 down, falls to the blue giant
    Ref<Playerlv3> playerBlue;    ///< blue 1: the first to fall
    Ref<Playerlv3> playerBlue1;   ///< blue 1.6: kicks playerBlack down
    Ref<Playerlv3> playerBlue2;   ///< the blue giant, 2.5
    std::string mt;               ///< the blue side's body material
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
