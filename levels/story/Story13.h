// Story13: level 13, the woodcutters on the planks.
//
// Two woodcutters chop at the planks they work on, each at his own cut, with a thud and a
// chip effect every 1.9 s while `iscall` holds. In the play phase the far plank drops first
// (nobody stands on it); then the plank under the first woodcutter gives way, he goes limp
// and falls with it, and the per-frame rule kills him when his body crosses the `checkDie`
// line. Whether and when he crosses it is the planks' and his body's 2D physics.
//
// Levels 17 and 31 play the same design: the same fields, the same Hit and the same fall
// rule, with their own openings and play phases (DelayStart and DelayPlay are virtual, so
// Start and Play serve all three). Managerlv starts DelayPlay directly; Play() does the same.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story13 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story13> instance;

    Ref<Playerlv3> enamy1;    ///< first woodcutter, on wood1 (falls)
    Ref<Playerlv3> enamy2;    ///< second woodcutter
    Ref<GameObject> sword;    ///< enamy1's tool, put in his right hand on the first frame
    Ref<GameObject> sword1;   ///< enamy2's tool
    Ref<GameObject> wood1;    ///< the plank under enamy1; falls when it gets a 2D body
    Ref<GameObject> wood2;    ///< the far plank; falls first
    Ref<GameObject> efct;     ///< chip effect template, one copy per blow
    Ref<Transform> efctP1;    ///< where enamy1's blows land
    Ref<Transform> efctP2;    ///< where enamy2's blows land
    Ref<Transform> checkDie;  ///< the height line a falling woodcutter dies below
    Ref<GameObject> sound;    ///< level music
    int check = 0;            ///< phase counter: 1 while the fall rule watches
    bool iscall = true;       ///< the blows go on while set

    /// Seconds between blows once chopping.
    static constexpr float kBlowInterval = 1.9f;
    /// Seconds a chip effect stays.
    static constexpr float kEffectLife = 1;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase (the same as starting DelayPlay).
    void Play();
    /// The opening: the woodcutters start chopping.
    virtual Routine DelayStart();
    /// The play phase: the planks give way.
    virtual Routine DelayPlay();
    /// A blow `time` s from now at `point`; repeats every kBlowInterval while `iscall`.
    Routine Hit(float time, Ref<Transform> point);

  protected:
    /// The opening after its first turn: both woodcutters start chopping, a blow each, then
    /// the choice opens and the fall rule is armed (`check` 1).
    Routine Chop();
    /// Puts `tool` at the character's right-hand bone and parents it there.
    static void ToolInHand(Playerlv3* who, GameObject* tool);
    /// Gives `plank` a 2D body: it falls.
    static void Drop(GameObject* plank);
};

}  // namespace pelmora
