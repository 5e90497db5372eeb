// CamCheck: the edge of the play area; a physics body whose collider enters it is switched off.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class CamCheck : public Component {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
