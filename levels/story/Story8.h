// Story8: level 8, the benches and the bus.
//
// A lonely man walks along a park where two couples take the benches from him, one after the
// other. In the play phase he runs off, comes back driving the bus and runs the lovers over;
// the bus body is tagged "ball", so the characters' own contact rule kills whoever it hits.
// The opening routine DelayStat is a set of blocks guarded by `check`, run top to bottom in
// one pass: a block that changes `check` lets a later block run in the same pass. The opening
// runs at time scale 1.5 and puts it back to 1 as it ends.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story8 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story8> instance;

    Ref<Playerlv3> playerMain;      ///< the lonely one, later the bus driver
    Ref<Playerlv3> girld1, boyd1;   ///< couple 1, takes bench 1
    Ref<Playerlv3> girld2, boyd2;   ///< couple 2, takes bench 2
    Ref<GameObject> loveEffct1;     ///< love effect over bench 1
    Ref<GameObject> loveEffct2;     ///< love effect over bench 2
    Ref<GameObject> xeUi;           ///< the bus; child 0 is its body
    Ref<Transform> chekShiDowGhe1;  ///< bench 1
    Ref<Transform> chekShiDowGhe2;  ///< bench 2
    bool runXe = false;             ///< while set the bus body is driven left
    int check = 0;                  ///< phase counter

    /// Time scale of the opening.
    static constexpr float kOpeningTimeScale = 1.5f;
    /// Speed the camera pans back to the park at, units per second.
    static constexpr float kPanSpeed = 30;
    /// Horizontal velocity the bus is held at, units per second.
    static constexpr float kBusSpeed = -5;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    /// Starts the play phase.
    void Play();
    /// The opening, as blocks guarded by `check`.
    Routine DelayStat();
    /// The play phase: the run, the bus, the crash.
    Routine DelayPlay();

  private:
    void SitOnBench(Playerlv3& p);
};

}  // namespace pelmora
