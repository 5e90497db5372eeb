// Story48: level 48, the sword duel on rope bridges.
//
// Two swordsmen walk out towards each other over a chasm and cross swords twice; every clash
// cuts one of the ropes that hold each side's bridge. In the play phase the last ropes go:
// the left bridge rests on a rock and stays, the right one hangs on its ropes only and swings
// down, and the right fighter falls with it onto the rocks below, where his body's contact
// registers his death. The phase counter `check` chains the steps: DelayPlay plays the phase
// it finds (0, 2 or 4); PlayDelay cuts the last ropes.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rope;

class Story48 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story48> instance;

    Ref<Playerlv3> playerLeft;   ///< walks in from the left (survives)
    Ref<Playerlv3> playerRight;  ///< walks in from the right (falls with his bridge)
    Ref<GameObject> sword;       ///< the left fighter's sword
    Ref<GameObject> sword1;      ///< the right fighter's sword
    Ref<Rope> left1, left2;      ///< the ropes holding the left bridge
    Ref<Rope> right1, right2;    ///< the ropes holding the right bridge
    Ref<GameObject> effct;       ///< hit effect template, copied where a rope snaps
    Ref<Transform> dayLeft1;     ///< the first clash comes as the left fighter nears it
    Ref<Transform> dayRight1;    ///< the second clash comes as the right fighter nears it
    int check = 0;               ///< phase counter

    /// How far short of its point a fighter is when the clash comes, units.
    static constexpr float kClashReach = 1.6f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds (0, 2 or 4).
    Routine DelayPlay();
    /// The play phase: the last ropes snap.
    Routine PlayDelay();
    /// One crossing of the swords: both turn side-on and swing.
    Routine Clash();

  private:
    /// Cuts `rope` and plays the hit effect at its first segment.
    void Snap(Rope* rope);
    void BothAnimators(bool on);
};

}  // namespace pelmora
