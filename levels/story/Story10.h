// Story10: level 10, the smoker.
//
// A man works at his laptop while the man at the next table smokes; the smoke annoys him more
// and more. In the play phase he throws the laptop, then his chair, then the table at the
// smoker, whose own chair breaks apart. The thrown things are tagged "ball": whoever they hit
// first dies by the character's contact rule, not by the script.
//
// Managerlv starts the routine DelayPlay directly; Play() does the same.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story10 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story10> instance;

    Ref<Playerlv3> playerMain;          ///< the non-smoker who throws
    Ref<Playerlv3> playerSmoke;         ///< the smoker
    Ref<GameObject> lap;                ///< the laptop (throw 1)
    Ref<GameObject> ghe;                ///< the thrower's chair (throw 2)
    Ref<GameObject> ban;                ///< the table (throw 3)
    Ref<Transform> taynem;              ///< the throwing hand: the prop in hand is held here
    Ref<Transform> tagetSmoke;          ///< the smoking hand's target
    Ref<Transform> tagetSmokeHand;      ///< where the smoke comes out
    Ref<GameObject> smoke;              ///< the smoke effect, kept at tagetSmokeHand
    Ref<GameObject> posghecuasmokeboy;  ///< the smoker's chair; its children break loose
    int check = 0;                      ///< phase counter

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase (the same as starting DelayPlay).
    void Play();
    /// The opening: the smoke, the glances, then the choice.
    Routine DelayStart();
    /// The play phase: three throws.
    Routine DelayPlay();
};

}  // namespace pelmora
