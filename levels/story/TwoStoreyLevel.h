// TwoStoreyLevel: what the levels on the two-storey set (49, 50 and 51) share.
//
// A man walks along the upper floor, another along the lower one, each towards his door
// (content/templates/two_storey.json). A level's DelayStart sets them off and sets `check` to
// 1; once the man downstairs reaches `checkP` (`check` 2) both freeze, the opening music is
// hidden a second later and the choice opens. The play phase, DelayPlay, starts from `check`
// 2 and unfreezes them. A door's child 0 is its closed leaf, child 1 its open leaf.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class TwoStoreyLevel : public Component {
  public:
    Ref<Playerlv3> playerUp;      ///< the man upstairs
    Ref<Playerlv3> playerDown;    ///< the man downstairs
    Ref<GameObject> tagetdorup;   ///< the upper door: child 0 closed, child 1 open
    Ref<GameObject> tagetdordow;  ///< the lower door: child 0 closed, child 1 open
    Ref<Transform> checkP;        ///< the opening ends once the man downstairs reaches it
    Ref<GameObject> sound;        ///< the opening music, hidden when the choice opens
    int check = 0;                ///< phase counter

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening: the men set off (`check` 1 once they walk).
    virtual Routine DelayStart() = 0;
    /// The play phase.
    virtual Routine DelayPlay() = 0;

  protected:
    /// The cast, props and marks the timeline needs. An empty one is logged once and the
    /// level's steps are skipped, so a scene with a hole plays on without its story instead
    /// of crashing.
    virtual bool HasCast() const;
    /// The end of the opening: both men freeze, 1 s later the music is hidden and the choice
    /// opens.
    Routine FreezeForChoice();
    /// Unfreezes (true) or freezes both men's animators.
    void AnimateBoth(bool on);
    /// Shows the door's open leaf (true) or its closed leaf (false).
    static void ShowDoor(const Ref<GameObject>& door, bool open);
    /// Opens the door, waits 1 s, closes it. Name it before awaiting it, or start it.
    static Routine DoorOpen(Ref<GameObject> door);
};

}  // namespace pelmora
