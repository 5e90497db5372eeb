// Story16: level 16, the peeper next door.
//
// A girl and a boy each go into one of two toilet cubicles side by side. The boy peeps over
// the partition at her; she sees him. In the play phase she tears her toilet out, runs out
// of her cubicle and hurls it through the partition, which breaks apart, and the boy is
// struck dead (the script kills him as the toilet reaches him).
//
// The whole level runs at time scale 1.5. DelayStart is one routine of blocks guarded by the
// phase counter `check`, run top to bottom; per-frame rules advance `check` and start it.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story16 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story16> instance;

    Ref<Playerlv3> enamyGirl;      ///< the girl; throws her toilet in the end
    Ref<Playerlv3> enamyBoy;       ///< the peeper (dies)
    Ref<GameObject> tagetdorGirl;  ///< her door: child 0 closed leaf, child 1 open leaf
    Ref<GameObject> tagetdorBoy;   ///< his door: child 0 closed leaf, child 1 open leaf
    Ref<GameObject> tagetBCGirl;   ///< her toilet, torn out and thrown
    Ref<Transform> tagetBCBoyl;    ///< his seat
    Ref<Transform> tagetNem;       ///< where she turns and throws
    Ref<GameObject> boxRb;         ///< the partition; its parts break loose
    Ref<GameObject> sound;         ///< the opening music
    int check = 0;                 ///< phase counter
    int checkNem = 0;              ///< 1 while she carries the toilet, 2 once it flies

    /// Time scale of the whole level.
    static constexpr float kTimeScale = 1.5f;
    /// The toilet's flight (units/s), spin (degrees/s) and mass.
    static constexpr Vec2 kThrow{20, 2.5f};
    static constexpr float kSpin = 500, kMass = 3;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase: the routine DelayPlay.
    void Play();
    /// The opening: the blocks of the phases it finds, top to bottom.
    Routine DelayStart();
    /// The play phase: her anger, the run out of her cubicle.
    Routine DelayPlay();
    /// The throw (from check 8).
    Routine Throw();
    /// Open leaf shown for 1 s, then the closed leaf again.
    Routine DoorOpen(Ref<GameObject> door);

  private:
    /// Her or his animator off while the door opens, on again 0.3 s later.
    Routine ThroughDoor(Playerlv3* who, Ref<GameObject> door);
    /// The partition breaks: its loose parts get bodies.
    void BreakWall();
};

}  // namespace pelmora
