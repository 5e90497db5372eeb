// Ax2D: a thrown axe: a bullet knocks it back the way it came.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Ax2D : public Component {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
