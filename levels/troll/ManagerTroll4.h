// ManagerTroll4: troll level 4, the ball and the see-saw.
//
// A pusher stands on a high shelf beside a ball; below wait a second ball on a see-saw, a
// seated onlooker and, hidden until the variant shows it, a fire box that throws the first
// ball up and flings the second. The variant (Managerlv.scriptsts) sets the balls' masses,
// the first ball's bounce and which boxes stand; physics decides who is hit first.
#pragma once

#include <string>

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Animator;
class Playerlv3;

class ManagerTroll4 : public Component, public TrollPlayerLink {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll4> instance;

    Ref<Playerlv3> player;           ///< the pusher
    Ref<GameObject> ball;            ///< the pushed ball: no body until Play
    Ref<GameObject> ball2;           ///< the ball on the see-saw
    std::string mt2D;                ///< 2D physics material for the bouncing ball (variant 3)
    Ref<GameObject> boxChanBapbenh;  ///< the see-saw's stop, hidden in variant 3
    Ref<GameObject> boxFireBall;     ///< the fire box (BallCheckSC5Lv4), shown in variants 4, 5
    Ref<Animator> aminsit;           ///< the seated onlooker's animator

    /// Ball masses, kg, and the bounce of variant 3.
    static constexpr float kHeavy = 10, kLight = 1, kAnchor = 100, kBounce = 0.7f;
    /// The shove the light ball gets once it is past x 0 (variant 3), newtons.
    static constexpr Vec2 kShove{-100, 0};

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    /// Plays variant `kb` (1 to 6); any other value does nothing.
    void KichBan(int kb);
    /// Variant 3 after the push: the shove once the ball is past x 0.
    Routine ShoveBall();

    int TrollLevel() const override { return 4; }
    Playerlv3* Player() const override { return player.get(); }
};

}  // namespace pelmora
