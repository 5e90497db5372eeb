// takePhone: keeps a phone in a character's left hand.
#pragma once

#include "platform/animator.h"
#include "stage/Playerlv3.h"

namespace pelmora {

class takePhone : public Component {
  public:
    Ref<GameObject> iphone;      ///< the phone
    Ref<Playerlv3> playerPhone;  ///< the character holding it

    void Fields(FieldVisitor& v) override {
        v.Field("iphone", iphone);
        v.Field("playerPhone", playerPhone);
    }
    void Update() override {
        if (!iphone || !playerPhone || !playerPhone->amin) return;
        iphone->transform().SetPosition(playerPhone->amin->BonePosition(Bone::LeftHand));
    }
};

}  // namespace pelmora
