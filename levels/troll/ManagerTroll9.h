// ManagerTroll9: troll level 9, the gunman and the man on the rope.
//
// A man hangs on a rope (the "drag" pose) over a ball; a gunman stands off to the side. The
// choice opens half a second in. On Play the gunman turns his gun on his first target and
// fires: at the man, just under him, at the rope above him, or at the man and then at the
// ball. The bullet kills, cuts the rope or sends the ball flying (Bullet), and the man's fall
// or the ball's flight decides who dies first.
#pragma once

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Playerlv3;

class ManagerTroll9 : public Component, public RopeTrollLink {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll9> instance;

    Ref<Playerlv3> playerGun;   ///< the gunman; his object carries GetGun
    Ref<Playerlv3> playerRope;  ///< the man hanging on the rope
    Ref<GameObject> ball;       ///< the ball below him

    /// Seconds from the first frame to the choice.
    static constexpr float kOpening = 0.5f;
    /// How far under the man the second variant's shot passes, and how far above him the
    /// rope is struck, units.
    static constexpr float kUnder = 1, kRope = 2.5f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    /// Starts Delay(kb).
    void KichBan(int kb);
    /// The play phase of variant `scrpt` (1 to 4).
    Routine Delay(int scrpt);

    Playerlv3* PlayerRope() const override { return playerRope.get(); }

  private:
    /// Cuts the rope and lets the man drop out of his hanging pose.
    void CutRope();
};

}  // namespace pelmora
