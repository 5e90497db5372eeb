// Story60: level 60, the war of level 45 without the tank.
//
// The opening is level 45's up to the truck: when it stops the opening ends. Play:
// playerBlack1 empties his gun at the truck, the truck's machine gun answers with one shot
// and playerBlack1 falls; the column under `quannn` cheers and marches in, falling as its
// soldiers pass `stopQuan`. The verdict waits 18 s so the march plays out.
#pragma once

#include "levels/story/Story45.h"

namespace pelmora {

class Story60 : public Story45 {
  public:
    /// Seconds the verdict waits after playerBlack1 falls.
    static constexpr float kVerdictDelay = 18;
    /// playerBlack1's shots before the truck answers, and how many come between two pauses.
    static constexpr int kShots = 24, kBurst = 6;

    void Play() override;
    /// The play phase.
    Routine DelayPlay60();

  protected:
    Routine TruckStopped() override;
};

}  // namespace pelmora
