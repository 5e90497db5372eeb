// CheckBallStop: stops the football's spin when it rolls in.
#pragma once

#include "platform/physics2d.h"

namespace pelmora {

class CheckBallStop : public Component {
  public:
    void OnTriggerEnter2D(Collider2D& other) override {
        if (other.gameObject().name() != "Soccer-Ball") return;
        if (auto* body = other.attachedRigidbody()) body->SetAngularVelocity(0);
    }
};

}  // namespace pelmora
