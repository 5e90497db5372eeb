// CheckCamMove: a checkpoint that, on its first trigger contact, hands its own child 0 to the
// camera follower (CamMoveMain) as the new target.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class CheckCamMove : public Component {
  public:
    bool chek = true;  ///< true until the checkpoint has fired

    void Fields(FieldVisitor& v) override { v.Field("chek", chek); }
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
