// Saw: a saw body: spins its blade, and plays its cut when something hits it.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Saw : public Component {
  public:
    Ref<GameObject> saw;  ///< the blade
    float speed = 360;    ///< blade spin, degrees/s
    int so = 0;           ///< 1 once its sound played

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    /// Animation event: plays the saw's sound, once.
    void SoundChild();
};

}  // namespace pelmora
