// MOVE: moves its object along its own x axis after every frame update.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class MOVE : public Component {
  public:
    float speed = 1;  ///< units/s

    void Fields(FieldVisitor& v) override { v.Field("speed", speed); }
    void LateUpdate() override {
        transform().Translate(transform().right() * (speed * time().deltaTime));
    }
};

}  // namespace pelmora
