// GunVacVai: moves its object straight towards a target at a fixed speed.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class GunVacVai : public Component {
  public:
    Ref<Transform> taget;  ///< where it goes
    float speed = 1;       ///< units/s

    void Fields(FieldVisitor& v) override {
        v.Field("taget", taget);
        v.Field("speed", speed);
    }
    void Update() override {
        if (!taget) return;
        transform().SetPosition(
            MoveTowards(transform().position(), taget->position(), speed * time().deltaTime));
    }
};

}  // namespace pelmora
