// Story31: level 31, the woodcutters once more.
//
// The level 13 design (the fields, the blows and the fall rule are level 13's): the tools go
// into the woodcutters' right hands as weapons, and the opening starts with the first
// woodcutter turned to face the viewer. In the play phase the far plank drops, the second
// woodcutter stops chopping, and a moment later the first woodcutter collapses where he
// stands: the script kills him; the plank under him holds.
#pragma once

#include "levels/story/Story13.h"

namespace pelmora {

class Story31 : public Story13 {
  public:
    /// The level's script, set when it is created.
    static Ref<Story31> instance;

    void Awake() override;
    void Start() override;

    /// The opening: the first woodcutter turns, then both chop.
    Routine DelayStart() override;
    /// The play phase: the far plank drops and the first woodcutter collapses.
    Routine DelayPlay() override;
};

}  // namespace pelmora
