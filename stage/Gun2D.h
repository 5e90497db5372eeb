// Gun2D: a thrown gun: spins, and fells the unarmed character it hits.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Gun2D : public Component {
  public:
    float speed = 400;  ///< spin, degrees/s

    void Fields(FieldVisitor& v) override { v.Field("speed", speed); }
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
