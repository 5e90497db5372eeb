// BollCheckOnMain: the first touch sends a character running off.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class BollCheckOnMain : public Component {
  public:
    Ref<Playerlv3> playerr;  ///< the runner
    bool chek = true;        ///< the touch is still to come

    void Fields(FieldVisitor& v) override {
        v.Field("playerr", playerr);
        v.Field("chek", chek);
    }
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
