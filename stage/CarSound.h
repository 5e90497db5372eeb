// CarSound: a vehicle that makes its sound once, when it first moves faster than 1 unit/s
// along x (the sound director's next car sound).
#pragma once

#include "platform/engine.h"

namespace pelmora {

class CarSound : public Component {
  public:
    /// Speed along x that starts the sound, units per second (exclusive).
    static constexpr float kMinSpeed = 1.0f;

    bool isOnCar = true;  ///< true until the sound has played

    void Fields(FieldVisitor& v) override { v.Field("isOnCar", isOnCar); }
    void FixedUpdate() override;
};

}  // namespace pelmora
