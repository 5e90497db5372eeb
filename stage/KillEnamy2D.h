// KillEnamy2D: a body that kills the characters it hits and flings their ragdolls.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class KillEnamy2D : public Component {
  public:
    float speed = 10;      ///< ragdoll launch speed along the killer's motion, units/s
    bool isVbCam = false;  ///< shake the camera on a kill

    void Fields(FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("isVbCam", isVbCam);
    }
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
