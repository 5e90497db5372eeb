// MotoTagett: drops for half a second, then flies straight to its target and hides there.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class MotoTagett : public Component {
  public:
    Ref<Transform> taget;  ///< where it flies
    float speed = 5;       ///< drop speed, units/s
    float delay = 0;       ///< seconds since it started

    /// Flight speed towards the target, units/s.
    static constexpr float kFlySpeed = 6;

    void Fields(FieldVisitor& v) override {
        v.Field("taget", taget);
        v.Field("speed", speed);
        v.Field("delay", delay);
    }
    void Update() override {
        float dt = time().deltaTime;
        delay += dt;
        if (delay < 0.5f) {
            transform().Translate({0, -speed * dt, 0});
            return;
        }
        if (!taget) return;
        Vec3 p = MoveTowards(transform().position(), taget->position(), kFlySpeed * dt);
        transform().SetPosition(p);
        if (Distance(p, taget->position()) < 0.00001f) gameObject().SetActive(false);
    }
};

}  // namespace pelmora
