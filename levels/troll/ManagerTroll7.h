// ManagerTroll7: troll level 7, the push and the kick.
//
// A pusher sends a ball off a ledge towards a kicker who waits behind a kick check
// (KickCheck) with a friend further on. In variant 1 the check is taken away and the kicker
// never kicks; in variant 2 he kicks the ball on with the check's own `focore`.
#pragma once

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class ManagerTroll7 : public Component, public KickBallLink {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll7> instance;

    Ref<GameObject> playerMain;  ///< the pusher
    Ref<GameObject> ball;        ///< the ball on the ledge
    Vec2 focore;                 ///< kept for scenes; not read
    Ref<GameObject> keckcheck;   ///< the kick check, hidden in variant 1

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    /// Plays variant `kb` (1 or 2); any other value does nothing.
    void KichBan(int kb);

    int KickLevel() const override { return 7; }
};

}  // namespace pelmora
