// Shoot: fires one bullet at the muzzle on an animation event.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Shoot : public Component {
  public:
    Ref<Transform> postBullet;  ///< muzzle
    Ref<GameObject> bullet;     ///< bullet template

    void Fields(FieldVisitor& v) override {
        v.Field("postBullet", postBullet);
        v.Field("bullet", bullet);
    }
    void Messages(MessageTable& t) override {
        t.On("OnShoot", [this] { OnShoot(); });
    }

    /// Copies the bullet template at the muzzle.
    void OnShoot() {
        if (bullet && postBullet)
            engine().Instantiate(*bullet, postBullet->position(), postBullet->rotation());
    }
};

}  // namespace pelmora
