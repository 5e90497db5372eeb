// Story59: level 59, bigger fighters, short.
//
// The BiggerFighters opening without the black giant; then the blue giant (2.5) runs in, and
// he and playerBlack1 freeze for the choice. In the play phase the blue giant reaches the black
// fighter and kicks him down: the script kills him. Scales and duels are data (FighterDuels.h).
#pragma once

#include "levels/story/BiggerFighters.h"

namespace pelmora {

class Story59 : public BiggerFighters {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story59> instance;

    void Start() override;
    void Update() override;

    /// The opening; each run plays the phase `check` names.
    Routine DelayStart() override;
    /// The play phase; each run plays the phase `check` names.
    Routine DelayPlay() override;
};

}  // namespace pelmora
