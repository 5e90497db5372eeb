// Story51: level 51, zombies.
//
// The two-storey set: a man walks along the upper floor, another along the lower one, and a
// third sits on the toilet downstairs. Zombies shuffle to and fro at the far end of the upper
// floor. In the play phase both doors open, the zombies charge the man upstairs and the
// first to reach him kills him; downstairs the man laughs, takes fright and walks away.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story51 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story51> instance;

    Ref<Playerlv3> playerUp;         ///< upstairs: the zombies' victim
    Ref<Playerlv3> playerDown;       ///< downstairs: watches and walks away
    Ref<Playerlv3> playerWC;         ///< on the toilet downstairs
    std::vector<Ref<Playerlv3>> zb;  ///< the zombies (filled in the scene)
    std::string mtZombie;            ///< the zombies' body material
    Ref<GameObject> patical;         ///< the effect shown when the man upstairs is bitten
    Ref<Transform> righT;            ///< right patrol bound
    Ref<Transform> lefT;             ///< left patrol bound
    Ref<GameObject> tagetdorup;      ///< the upper door: child 0 closed, child 1 open
    Ref<GameObject> tagetdordow;     ///< the lower door: child 0 closed, child 1 open
    Ref<Transform> checkP;           ///< the opening ends once the man downstairs reaches it
    Ref<GameObject> sound;           ///< the opening music, hidden when the choice opens
    int check = 0;                   ///< phase counter
    bool isacct = true;              ///< no zombie has reached the man upstairs yet

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// A zombie has reached its victim; only the first call kills him.
    void OnZomBieActtack();
    /// The opening; each run plays the phase `check` names.
    Routine DelayStart();
    /// The play phase.
    Routine DelayPlay();
};

}  // namespace pelmora
