// Story9: level 9, the chair.
//
// A man sits on the only chair; a tired, limping elder walks up and the sitter gives the chair
// up for him, but a sly third man dashes in and takes it. In the play phase the former sitter
// kicks the thief off the chair (he flies away, dead) and the elder finally sits down.
//
// The opening routine DelayStat runs as blocks guarded by `check`, top to bottom in one pass:
// a block that sets `check` lets a later block run in the same pass. Per-frame rules on the
// animators' x (the walk and run animations move the animator object, not the root) start
// the next pass.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story9 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story9> instance;

    Ref<Playerlv3> slayerSit;   ///< sits on the chair at first, kicks in the play phase
    Ref<Playerlv3> slayerWalk;  ///< the limping elder
    Ref<Playerlv3> slayerIdie;  ///< the chair thief (dies)
    Ref<Transform> chair;       ///< the chair's point
    float post_x = 0;           ///< the sitter's animator local position, saved at the
    float post_y = 0;           ///< end of the opening and restored for the kick
    float post_z = 0;
    int check = 0;  ///< phase counter

    /// Marks relative to the chair's x, world units.
    static constexpr float kThiefStops = -2.7f;   ///< the thief waits here
    static constexpr float kElderStops = 2.2f;    ///< the elder rests here
    static constexpr float kSitterStops = -1.4f;  ///< the sitter steps aside to here

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening, as blocks guarded by `check`.
    Routine DelayStat();
    /// The play phase (check 7) and the elder sitting down at last (check 9).
    Routine DelayPlay();
};

}  // namespace pelmora
