// Story42: level 42, two on ropes.
//
// Two characters hang on two ropes over the ground, the ball below them. There is no
// opening: the choice opens 0.5 s after the first frame, in story mode only (in another
// mode the scene never leaves its opening). In the play phase both ropes let go at once and
// the hangers drop; who dies is physics: a character dies when it lands on the ball (the
// character's own contact rule).
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rope;

class Story42 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story42> instance;

    Ref<GameObject> playerRope;  ///< the first hanger (an object with a Playerlv3)
    Ref<Playerlv3> playerRope1;  ///< the second hanger
    Ref<GameObject> ball;        ///< the ball below them
    Ref<Rope> rop1;              ///< playerRope's rope
    Ref<Rope> rop2;              ///< playerRope1's rope

    /// Seconds from the first frame to the choice.
    static constexpr float kOpening = 0.5f;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;

    /// Starts the play phase.
    void Play();
    /// Ends the opening, in story mode only (a delayed call kOpening s after the first frame).
    void DelayCall();
    /// The play phase: both ropes let go.
    Routine Delay();
};

}  // namespace pelmora
