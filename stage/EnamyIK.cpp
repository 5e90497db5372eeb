/*
 * Gives the animator its hand goals on each IK pass, so a moved goal or a changed handValue counts
 * from the next pass. It also forwards the "OnThrow" event to the scene's GetGun.
 */
#include "stage/EnamyIK.h"

#include "platform/animator.h"
#include "stage/GetGun.h"

namespace pelmora {

void EnamyIK::Fields(FieldVisitor& v) {
    v.Field("amin", amin);
    v.Field("handValue", handValue);
    v.Field("rightHand", rightHand);
    v.Field("leftHand", leftHand);
}

void EnamyIK::Messages(MessageTable& t) {
    t.On("OnThrow", [this] { OnThrow(); });
}

void EnamyIK::Awake() {
    // An animator on this object replaces the one in `amin`; without one, the field keeps its
    // value.
    if (auto* a = gameObject().GetComponent<Animator>()) amin = a;
}

void EnamyIK::OnAnimatorIK(int) {
    if (!amin) return;
    if (rightHand) {
        amin->SetIKPosition(IKGoal::RightHand, rightHand->position());
        amin->SetIKPositionWeight(IKGoal::RightHand, handValue);
    }
    if (leftHand) {
        amin->SetIKPosition(IKGoal::LeftHand, leftHand->position());
        amin->SetIKPositionWeight(IKGoal::LeftHand, handValue);
    }
}

void EnamyIK::OnThrow() {
    if (GetGun* g = GetGun::instance.get()) g->OnThrowGun();
}

}  // namespace pelmora
