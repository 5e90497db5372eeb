// TriggerCheck: lets a character pass through for a second.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class TriggerCheck : public Component {
  public:
    Ref<Playerlv3> dataCall;  ///< the last character let through

    void Fields(FieldVisitor& v) override { v.Field("dataCall", dataCall); }
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
