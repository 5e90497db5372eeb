// BallCheckSC5Lv4: the fire box of troll level 4: it throws one ball up and flings the other.
//
// The balls are held as objects, not bodies: the ball that drops in has no body until the
// level's variant gives it one at Play, and the box looks the bodies up at each contact.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class BallCheckSC5Lv4 : public Component {
  public:
    Ref<GameObject> ballDown, ballUp;  ///< the resting ball and the one that drops in
    Ref<GameObject> obJectUp;          ///< hidden when enabled
    bool isUp = true;                  ///< the first contact is still to come

    void Fields(FieldVisitor& v) override {
        v.Field("ballDown", ballDown);
        v.Field("ballUp", ballUp);
        v.Field("obJectUp", obJectUp);
        v.Field("isUp", isUp);
    }
    void OnEnable() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
