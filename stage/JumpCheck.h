// JumpCheck: a jumper leaps over the ball that rolls in, and the ball speeds up.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class JumpCheck : public Component {
  public:
    Ref<Playerlv3> playerJump;  ///< the jumper

    void Fields(FieldVisitor& v) override { v.Field("playerJump", playerJump); }
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
