// Die2D: flings a character's ragdoll with its own velocity; a ball sets it moving.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Die2D : public Component {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace pelmora
