// Story56: level 56, the train.
//
// Two men walk to the right, one on the footbridge, one along the track below. In the play
// phase they walk on; a train comes in from the right along the track. When its front is
// within 10 units of the man below he shouts and runs back, but the train catches him: the
// script kills him as its front passes him. The man on the bridge walks on.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story56 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story56> instance;

    Ref<Playerlv3> playerUp;    ///< walks on the footbridge
    Ref<Playerlv3> playerDown;  ///< walks along the track (dies)
    Ref<GameObject> traind;     ///< the train; its child 0 is its front
    int check = 0;              ///< phase counter

    /// The train's speed, units per second (to the left).
    static constexpr float kTrainSpeed = 18;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening: both walk for 5 s, then freeze.
    Routine DelayStart();
    /// The play phase; each run plays the phase `check` names.
    Routine DelayPlay();
};

}  // namespace pelmora
