// BallCheckSC5Lv4: the two-ball see-saw of troll level 4.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class BallCheckSC5Lv4 : public Component {
  public:
    Ref<Rigidbody2D> ballDown, ballUp;  ///< the resting ball and the one that drops in
    Ref<GameObject> obJectUp;           ///< hidden when enabled
    bool isUp = true;                   ///< the first contact is still to come

    void Fields(FieldVisitor& v) override {
        v.Field("ballDown", ballDown);
        v.Field("ballUp", ballUp);
        v.Field("obJectUp", obJectUp);
        v.Field("isUp", isUp);
    }
    void OnEnable() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
