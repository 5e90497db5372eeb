// Story50: level 50, fire upstairs.
//
// The two-storey set: a man walks along the upper floor, another along the lower one, each
// towards his door. In the play phase both doors open; the man downstairs collapses at once
// (his death is registered 1.1 s later), while upstairs a fire catches the other man, who
// runs to and fro crying for help and burns 3.5 s after the first death. The script kills
// both.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story50 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story50> instance;

    Ref<Playerlv3> playerUp;      ///< upstairs: catches fire, burns second
    Ref<Playerlv3> playerDown;    ///< downstairs: collapses, the first death
    Ref<GameObject> tagetdorup;   ///< the upper door: child 0 closed, child 1 open
    Ref<GameObject> tagetdordow;  ///< the lower door: child 0 closed, child 1 open
    Ref<Transform> checkP;        ///< the opening ends once the man downstairs reaches it
    Ref<GameObject> sound;        ///< the opening music, hidden when the choice opens
    Ref<GameObject> lua;          ///< the fire, kept on the man upstairs while it burns
    int check = 0;                ///< phase counter

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase `check` names.
    Routine DelayStart();
    /// The play phase.
    Routine DelayPlay();
};

}  // namespace pelmora
