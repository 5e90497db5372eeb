// Balloons: balloons tied to a car: once the car touches them they rise and then hover.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Balloons : public Component {
  public:
    /// The scene's balloons, set when they are created.
    static Ref<Balloons> instance;

    void Messages(MessageTable& t) override;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance.Reset();
    }
    void OnTriggerEnter2D(Collider2D& other) override;

    /// Slows the climb (gravity scale -0.8).
    void Roi();
    /// Hovers (gravity scale 0).
    void Roi1();

  private:
    void Gravity(float scale);
};

}  // namespace pelmora
