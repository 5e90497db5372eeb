// ManagerTroll3: troll level 3, the pushed ball.
//
// A pusher stands beside a ball at the top of the stage. Play sets the ball's physics by the
// drawn variant and pushes it (or, in variant 4, kicks a ball that has no body until the
// foot meets it); where it rolls, and whom it reaches first, is the stage's layout.
#pragma once

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class ManagerTroll3 : public Component, public KickBallLink {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll3> instance;

    Ref<Playerlv3> player;         ///< the pusher (and kicker)
    Ref<GameObject> ball;          ///< the ball
    Ref<GameObject> boxOnScript3;  ///< shown in variant 3
    Vec2 focore;                   ///< the kicked ball's velocity
    Ref<GameObject> txtWho;        ///< the "who?" sign, hidden by OffObject

    /// The ball's mass, and its linear drag by variant.
    static constexpr float kMass = 3;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    // KickBallLink: the kicker's foot reports the kick.
    int KickLevel() const override { return 3; }
    /// The foot meets the ball: it gets a body and flies off at `focore`.
    void OnKickBall() override;

    /// Play: variant `kb`'s ball set-up, then the push (or the kick).
    void KichBan(int kb);
    /// Hides the "who?" sign.
    void OffObject();

  private:
    /// Gives the ball a body of the level's mass and `drag`.
    Rigidbody2D* BallBody(float drag);
};

}  // namespace pelmora
