// PlayertagetCheckColider: a collider that follows a character's bone every frame.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class PlayertagetCheckColider : public Component {
  public:
    Ref<Transform> taget;  ///< the followed point

    void Fields(FieldVisitor& v) override { v.Field("taget", taget); }
    void Update() override {
        if (taget) transform().SetPosition(taget->position());
    }
};

}  // namespace pelmora
