// Story4: level 4, the toilet queue.
//
// One man sits in the toilet and mocks the one waiting outside. In the play phase the waiting
// one walks off, strains and lets out a fart that blows the cabin apart: the bomb's blast
// kills the man inside, while the farter's own collider is off so the blast cannot touch him.
// The phase counter `check` chains the steps: DelayStart opens (check 0, then 2), DelayPlay
// plays the phase it finds (2, then 4).
#pragma once

#include <vector>

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Playerlv3;

class Story4 : public Component, public BombStoryLink {
  public:
    /// The level's script, set when it is created.
    static Ref<Story4> instance;

    Ref<Playerlv3> wcBoy;              ///< sits in the toilet (dies)
    Ref<Playerlv3> wcBoyTuc;           ///< waits outside, angry
    Ref<Transform> checkRun;           ///< where the waiting one stops at the door
    Ref<GameObject> fart;              ///< fart effect
    Ref<GameObject> bom;               ///< the blast: its own sprite, child 0 carries the TNT
    Ref<GameObject> WC;                ///< the toilet cabin; its children fall apart
    Ref<GameObject> sound;             ///< opening music, hidden when the opening ends
    std::vector<Ref<Transform>> cam1;  ///< camera points 0 (opening) and 1 (play)
    int check = 0;                     ///< phase counter

    /// How far the waiting one walks back from the door before he strains (units).
    static constexpr float kWalkBack = 4;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    int BombLevel() const override { return 4; }

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds (0 or 2).
    Routine DelayStart();
    /// The play phase; each run plays the phase of the `check` it finds (2 or 4).
    Routine DelayPlay();

  private:
};

}  // namespace pelmora
