// Keys: one flying key. It approaches `taget` exponentially and, once within 0.5 units in x
// and y, hands its key to the level's AddCoin and goes away a second later.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Keys : public Component {
  public:
    Ref<Transform> taget;       ///< where the key flies: the balance label
    float Speed = 0;            ///< follow rate per second, drawn on the first frame (3 to 6)
    bool isMoveChange = false;  ///< true while following
    Vec3 position;              ///< the aim point of this frame
    bool move = true;           ///< false once arrived

    static constexpr float kArriveDistance = 0.5f;  ///< units, in x and y

    void Fields(FieldVisitor& v) override {
        v.Field("taget", taget);
        v.Field("Speed", Speed);
        v.Field("isMoveChange", isMoveChange);
        v.Field("position", position);
        v.Field("move", move);
    }
    void Start() override;
    void Update() override;
};

}  // namespace pelmora
