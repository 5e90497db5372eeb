// ManagerTroll6: troll level 6, the man on the rope with the heavy ball.
//
// A man hangs on a rope above a wedge (`chop`) with a heavy ball tied below him; a bystander
// stands on either side. On Play the rope is cut, by variant (Managerlv.scriptsts) with the
// ball shoved or the man swung, or after one bystander has run in to drag the wedge aside.
// Where the ball comes down and rolls decides who it hits.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class ManagerTroll6 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll6> instance;

    Ref<Playerlv3> player;            ///< the man hanging on the rope
    Ref<GameObject> playerRight;      ///< the bystander on the right
    Ref<GameObject> playerLeft;       ///< the bystander on the left
    Ref<GameObject> ball;             ///< the heavy ball
    Ref<Transform> postDrag;          ///< where the right bystander takes hold of the wedge
    Ref<Transform> postDragLeft;      ///< where the left bystander takes hold of it
    Ref<Transform> postHandDrag;      ///< the right bystander's hand while dragging
    Ref<Transform> postHandDragLeft;  ///< the left bystander's hand while dragging
    Ref<GameObject> chop;             ///< the wedge, dragged along
    int script = 0;                   ///< the variant whose drag is still to begin (4, 5)
    int step = 0;                     ///< 1 or 2 while the wedge follows a hand
    float distinct = 0;               ///< hand-to-wedge distance when the drag began

    /// The bystanders' run before the rope is cut (variants 4, 5), seconds.
    static constexpr double kRunBeforeCut = 0.8;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Plays variant `kb` (1 to 5); any other value cuts nothing.
    void KichBan(int kb);
    /// Variants 4 and 5: a bystander runs in, then the rope is cut.
    Routine RunThenCut(Ref<GameObject> runner, float turn, float drag, float mass);

  private:
    void CutRope(bool clearDrag);
};

}  // namespace pelmora
