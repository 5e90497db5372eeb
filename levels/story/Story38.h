// Story38: level 38, the thug and the couple.
//
// A boy and a girl walk along hand in hand and stop. A thug in a boxer's stance picks a fight:
// he knocks the boy down, the girl fights back, the thug tires, reads a message and comes
// back, and when the girl walks up to him he strikes her dead (an opening death: she carries
// no marker). In the play phase the boy gets up in a fury and fights the thug: he knocks him
// back, trades blows with him, walks off, turns and strikes him dead from a run-up; then he
// runs to the girl and carries her away.
//
// The opening fight and the play phase run at time scale 1.5 until the boy reaches the girl.
// The verdict comes 11 s after the thug's death (Uimanager.timedelay). Fight moves are picked
// with the animator's integer "17check". The script makes sure the main camera carries the
// camera brain.
#pragma once

#include <string>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story38 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story38> instance;

    Ref<Playerlv3> boy;          ///< the boy
    Ref<Playerlv3> girl;         ///< the girl (dies in the opening; not choosable)
    Ref<Playerlv3> enamy;        ///< the thug
    std::string mtBlue;          ///< the thug's material
    Ref<Transform> tagetIK;      ///< the held hand: the couple's hands, later the girl he carries
    Ref<Transform> tagetStop;    ///< the floor's height for FixPosition
    Ref<Transform> tagetStopP1;  ///< where the couple stops walking
    Ref<GameObject> animator17;  ///< kept for the scene; nothing in the story reads it
    Ref<GameObject> effct;       ///< the couple's hearts
    Ref<GameObject> sound;       ///< opening music
    Ref<GameObject> sound1;      ///< fight music of the play phase
    int check = 0;               ///< phase counter

    /// Time scale of the fight.
    static constexpr float kFightTimeScale = 1.5f;
    /// Seconds from the thug's death to the verdict.
    static constexpr float kVerdictDelay = 11;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The play phase; each run plays the phase of the `check` it finds.
    Routine DelayPlay();

    /// Sets the fight move "17check" of `c` to `v`.
    void SetTriger(Playerlv3* c, int v);
    /// Puts the fight move of `c` back to 0 after 0.3 s.
    Routine DelayAni(Ref<Playerlv3> c);
    /// `c` faces right (true) or left and runs.
    void OnRun(Playerlv3* c, bool right);
    /// Puts the animator of `c` on the floor (tagetStop.y) at depth 0.
    void FixPosition(Playerlv3* c);

  private:
    /// A blow of `c`: move `v`, the hit sound, the move back to 0 after 0.3 s.
    void Blow(Playerlv3* c, int v);
    /// True when `a` is closer than `m` to `b` from the right: x of b > x of a - m.
    static bool Closer(const Ref<Playerlv3>& a, const Ref<Playerlv3>& b, float m);
};

}  // namespace pelmora
