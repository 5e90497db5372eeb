// Story12: level 12, the toilets.
//
// A girl goes into the girls' toilet, a boy into the boys'. A third boy finds the boys' toilet
// taken, waits, and walks into the girls' instead, grinning while she shouts. In the play
// phase she gets up and kicks him out through the door, which breaks apart: the script kills
// him.
//
// The opening is one routine written as blocks, each guarded by a value of `check` and run
// top to bottom in one pass; per-frame rules start a new run when someone reaches a door or
// a seat. Managerlv starts the routine DelayPlay directly; Play() does the same.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story12 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story12> instance;

    Ref<Playerlv3> girl;       ///< goes into the girls' toilet; kicks in the end
    Ref<Playerlv3> boy;        ///< goes into the boys' toilet
    Ref<Playerlv3> boyMain;    ///< walks into the girls' toilet (dies)
    Ref<GameObject> doorGirl;  ///< child 0 closed leaf (two parts that break loose), child 1 open
    Ref<GameObject> doorBoy;   ///< child 0 closed leaf, child 1 open leaf
    Ref<Transform> bcGirl;     ///< the girls' seat
    Ref<Transform> bcBoy;      ///< the boys' seat
    Ref<GameObject> sound;     ///< opening music, hidden when the choice opens
    int check = 0;             ///< phase counter

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase (the same as starting DelayPlay).
    void Play();
    /// The opening, in guarded blocks.
    Routine DelayStart();
    /// The play phase: the kick.
    Routine DelayPlay();
    /// The door opens for a second and closes again.
    Routine DoorOpen(Ref<GameObject> door);

  private:
    /// A character goes through `door`: his walk pauses while it opens.
    Routine ThroughDoor(Playerlv3* who, GameObject* door);
};

}  // namespace pelmora
