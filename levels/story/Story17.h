// Story17: level 17, the woodcutters again.
//
// The level 13 design with its own timing: the opening starts chopping at once (the second
// woodcutter keeps facing the way he was placed), and in the play phase the second
// woodcutter stops a moment after the far plank drops, the plank under the first woodcutter
// gives way sooner, and he goes limp a little later. The fall rule, the blows and the props
// are level 13's; whether and when the first woodcutter's body crosses `checkDie` is the
// planks' and his body's 2D physics.
#pragma once

#include "levels/story/Story13.h"

namespace pelmora {

class Story17 : public Story13 {
  public:
    /// The level's script, set when it is created.
    static Ref<Story17> instance;

    void Awake() override;

    /// The opening: the woodcutters start chopping at once.
    Routine DelayStart() override;
    /// The play phase: the planks give way.
    Routine DelayPlay() override;
};

}  // namespace pelmora
