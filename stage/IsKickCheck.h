// IsKickCheck: on a kicker's foot: a ball it kicks flies by the level's rule.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class IsKickCheck : public Component {
  public:
    Ref<GameObject> ball;  ///< kept for scenes; not read
    Vec2 focore;           ///< kept for scenes; not read

    void Fields(FieldVisitor& v) override {
        v.Field("ball", ball);
        v.Field("focore", focore);
    }
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace pelmora
