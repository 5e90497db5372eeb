// Story1: level 1, the dance and the TNT.
//
// A dancer plays loud music in his house; the neighbour (the slipper) has had enough. The
// opening only shows them; on Play the neighbour fetches a TNT, runs it over to the dancer's
// house, puts it down beside the dancer, runs back to his place and slips; two seconds later
// the TNT goes off and wrecks the house. The script kills nobody itself: whoever the blast
// reaches dies.
//
// Two per-frame rules chain the run, tested in this order every frame: while `checkrun` is 1
// the carried TNT follows the hand and, once it reaches the floor TNT, is put down (the
// runner turns about, `checkrun` 2); while `checkrun` is 2, once the hand is back within
// 0.5 of the runner's root he turns again, slips and the fuse starts (`checkrun` 3).
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story1 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story1> instance;

    Ref<Playerlv3> playerDance;   ///< the dancer
    Ref<Playerlv3> playerSlip;    ///< the neighbour who fetches the TNT
    Ref<GameObject> tnt;          ///< the TNT put down by the house; child 0 carries the TNT
    Ref<GameObject> tntTake;      ///< the TNT while carried
    Ref<Transform> hand;          ///< the runner's hand, which the carried TNT follows
    Ref<GameObject> loa;          ///< the loudspeaker with the music's audio source
    Ref<GameObject> paticcal;     ///< music effect, hidden as the fuse starts
    Ref<GameObject> paticcalloa;  ///< loudspeaker effect, hidden after the blast
    Ref<GameObject> home;         ///< the house: child 0 intact, child 1 wrecked
    int checkrun = 0;             ///< phase of the run: 1 carrying, 2 running back, 3 home

    /// Seconds from Play to the start of the run.
    static constexpr float kPlayDelay = 2;
    /// How near the hand must come to the runner's root for him to be back, world units.
    static constexpr float kBackMargin = 0.5f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase (Managerlv starts Delay itself; nothing calls this).
    void Play();
    /// The opening: 4 s, then the choice opens.
    Routine DelayStart();
    /// The play phase: the runner takes the TNT and runs.
    Routine Delay();
    /// The fuse: the blast 2 s after the runner is back, then the wrecked house.
    Routine BackDelay();
};

}  // namespace pelmora
