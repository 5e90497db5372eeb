// RotayBall: a ball the rotating striker sends flying, by the script flags.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class RotayBall : public Component {
  public:
    bool isKickBall = false;     ///< the striker kicks the ball back (set by a script)
    bool isKickBallDie = false;  ///< the striker sends the ball up through everything
    Ref<GameObject> ballToKick;  ///< the ball

    void Fields(FieldVisitor& v) override {
        v.Field("isKickBall", isKickBall);
        v.Field("isKickBallDie", isKickBallDie);
        v.Field("ballToKick", ballToKick);
    }
    void Start() override { isKickBall = false; }
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace pelmora
