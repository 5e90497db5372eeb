// Dominosond: a domino piece that clicks once when struck.
//
// The first 2D collision with a "domino" or "ball" decides: the piece clicks (the sound
// director's next domino sound) when it is already moving at 0.2 units/s or more in x or y,
// and stays silent for good otherwise.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Dominosond : public Component {
  public:
    /// Slowest speed along x or y that clicks, units per second.
    static constexpr float kMinSpeed = 0.2f;

    bool ison = true;  ///< true until the first hit by a domino or a ball

    void Fields(FieldVisitor& v) override { v.Field("ison", ison); }
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace pelmora
