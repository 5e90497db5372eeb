// ManagerTroll11: troll level 11, the axe thrower, the gunman and the ball.
//
// A man holds an axe raised; across the yard a gunman waits, and a ball lies between them.
// The choice opens half a second in. On Play, by variant, the gunman fires at the ball or at
// his aim point `px`, the man throws his axe high over at the gunman, throws without it, or
// flings the ball. Bullets kill whom they enter, a bullet that strikes the flying axe is sent
// back (Ax2D), and the axe and the ball kill whom they land on.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class ManagerTroll11 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll11> instance;

    Ref<Playerlv3> playerGun;  ///< the gunman; his object carries GetGun
    Ref<Playerlv3> player;     ///< the axe thrower
    Ref<GameObject> ball;      ///< the ball in the yard
    Ref<GameObject> ax;        ///< the axe in his hand
    Ref<Transform> hand;       ///< the thrower's hand the axe is fixed to
    Ref<GameObject> ax2D;      ///< template of the flying axe (carries Ax2D)
    Ref<Transform> px;         ///< the gunman's aim point in variant 2

    /// The axe's flight from the throw (units/s) and its spin (degrees/s).
    static constexpr Vec2 kThrow{6.5f, 10};
    static constexpr float kSpin = 400;
    /// Where the flying axe appears, from the thrower's position.
    static constexpr Vec3 kThrowFrom{1, 2, 0};
    /// The ball's flight when he flings it, units/s.
    static constexpr Vec2 kFling{6, 10};
    /// A shot "at the ball" goes to this point above it; the third variant's lead on the axe.
    static constexpr Vec3 kOverBall{0, 0.9f, 0}, kLead{2, 2, 0};
    /// Seconds from the first frame to the choice.
    static constexpr float kOpening = 0.5f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    /// Plays variant `kb` (1 to 6).
    void KichBan(int kb);

  private:
    Routine Play(int kb);
    /// The throw: the turn, "nem", the axe leaves the hand and flies; solid 0.6 s later.
    /// With `circle` the flying axe's circle collider is switched on as it turns solid.
    Routine ThrowAxe(bool circle, bool turn);
    /// The axe in hand is hidden and its flying copy launched.
    void Release();
    /// The gunman turns his gun on `at` and fires once there.
    void FireAt(Vec3 at);
    void FireAtBall();
    /// The thrower turns towards the gunman (once).
    void FaceGunman();

    Ref<GameObject> flying_;  ///< the axe in flight, once thrown
    bool turned_ = false;
};

}  // namespace pelmora
