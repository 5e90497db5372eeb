// Story47: level 47, ever bigger fighters.
//
// The BiggerFighters opening, then a blue giant walks in and the black fighter flees crying
// for help, which ends the opening. In the play phase the blue giant stops at `stopCheck`,
// the black giant comes and kicks him down: the script kills him. Scales and duels are data
// (FighterDuels.h).
#pragma once

#include "levels/story/BiggerFighters.h"

namespace pelmora {

class Story47 : public BiggerFighters {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story47> instance;

    // playerBlack1 flees the blue giant, 2.8; the black giant kicks the blue giant down.
    Ref<Playerlv3> playerBlack2;  ///< the black giant, 5
    Ref<Transform> stopCheck;     ///< where the blue giant stops in the play phase

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// The opening; each run plays the phase `check` names.
    Routine DelayStart() override;
    /// The play phase; each run plays the phase `check` names.
    Routine DelayPlay() override;

  protected:
    bool HasCast() const override;
};

}  // namespace pelmora
