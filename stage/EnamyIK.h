// EnamyIK: holds an actor's hands on their goals during the animator's IK pass.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;

class EnamyIK : public Component {
  public:
    Ref<Animator> amin;        ///< the animator on this object, taken when created
    float handValue = 1;       ///< hand goal weight, 0..1
    Ref<Transform> rightHand;  ///< right-hand goal (empty: free)
    Ref<Transform> leftHand;   ///< left-hand goal (empty: free)

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnAnimatorIK(int layer) override;

    /// Animation event: the armed enemy lets go of its gun.
    void OnThrow();
};

}  // namespace pelmora
