// ManagerTroll5: troll level 5, the ball and the hammer.
//
// A pusher on a shelf sends a ball down a ramp towards a hanging hammer (tagged "rotay") and a
// jumper beyond it. The variant (Managerlv.scriptsts) gives the ball its body and drag and
// tells its RotayBall what the hammer does to it; the jump check stands only in variant 4.
#pragma once

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Playerlv3;

class ManagerTroll5 : public Component, public TrollPlayerLink {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll5> instance;

    Ref<Playerlv3> player;         ///< the pusher
    Ref<GameObject> ball;          ///< the ball (with RotayBall): no body until Play
    Ref<GameObject> boxCheckJump;  ///< the jump check (JumpCheck), shown in variant 4

    /// The ball's linear drag in variants 2 to 5, 1/s.
    static constexpr float kDrag = 0.5f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    /// Plays variant `kb` (1 to 5); any other value does nothing.
    void KichBan(int kb);

    int TrollLevel() const override { return 5; }
    Playerlv3* Player() const override { return player.get(); }
};

}  // namespace pelmora
