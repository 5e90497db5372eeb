// CamMoveMain: moves its object (a camera rig) towards a target, 1.5 units below it, at a
// bounded speed. Checkpoints (CheckCamMove) hand it new targets.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class CamMoveMain : public Component {
  public:
    /// The last created follower.
    static Ref<CamMoveMain> instance;
    /// How far below the target the follower stops, world units.
    static constexpr float kBelow = 1.5f;

    Ref<Transform> taget;  ///< what to follow
    float speed = 0;       ///< units per second

    void Fields(FieldVisitor& v) override {
        v.Field("taget", taget);
        v.Field("speed", speed);
    }
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

}  // namespace pelmora
