// Ax2D: a thrown axe. A bullet that strikes it is sent back the way it came, and the axe is
// knocked back the way it came too.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Ax2D : public Component {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    std::vector<Ref<GameObject>> struck_;  ///< bullets already sent back
};

}  // namespace pelmora
