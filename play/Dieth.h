// Dieth: moves its object straight toward `taget` at up to 60 units per second.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Dieth : public Component {
  public:
    static constexpr float kSpeed = 60;  ///< units per second of frame time
    Ref<Transform> taget;

    void Fields(FieldVisitor& v) override { v.Field("taget", taget); }
    void Update() override;
};

}  // namespace pelmora
