// KickCheck: where a rolling ball meets the kicker: the kicker kicks, and the ball flies.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class KickCheck : public Component {
  public:
    /// The scene's kick point, set when it is created.
    static Ref<KickCheck> instance;

    Ref<Playerlv3> player;  ///< the kicker
    Ref<Rigidbody2D> ball;  ///< the ball
    Vec2 focore;            ///< the kicked ball's velocity, units/s

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance.Reset();
    }
    void OnTriggerEnter2D(Collider2D& other) override;

    /// Launches the ball with `focore`.
    void OnKickBall();
};

}  // namespace pelmora
