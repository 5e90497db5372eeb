// Story57: level 57, the girl who trades up.
//
// The opening (TradeUpSuitors) brings everyone to the bridge: the car with her and the man in
// front, the motorbike behind it, then the bike and the boy on foot. In the play phase the
// motorbike boy, furious, gets off and shoves his motorbike into the car: it rams the car she
// sits in and kills her. The others laugh; the bike boy rides off.
//
// Managerlv calls Play(), which starts DelayPlay with `check` 20.
#pragma once

#include "levels/story/TradeUpSuitors.h"

namespace pelmora {

class Story57 : public TradeUpSuitors {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story57> instance;

    void Start() override;

    /// Starts the play phase.
    void Play();
    /// The play phase: the motorbike rams the car.
    Routine DelayPlay();
};

}  // namespace pelmora
