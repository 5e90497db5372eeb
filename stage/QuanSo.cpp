/*
 * Kills its character once it has passed a point along x: Update watches the animator's object,
 * and OnDie runs the death hook, then the ragdoll throw.
 */
#include "stage/QuanSo.h"

#include "platform/animator.h"
#include "stage/Playerlv3.h"

namespace pelmora {

void QuanSo::Fields(FieldVisitor& v) {
    v.Field("tageDie", tageDie);
    v.Field("am", am);
    v.Field("call", call);
}

void QuanSo::Start() {
    call = true;
    if (auto* p = gameObject().GetComponent<Playerlv3>()) am = p->amin;
}

void QuanSo::Update() {
    if (!call || !am || !tageDie) return;
    float r = random().Range(1.0f, 3.0f);
    // With tageDie at x 10, the character may fall from 11 on and surely beyond 13, since the
    // margin is drawn anew each frame.
    if (am->transform().position().x <= tageDie->position().x + r) return;
    call = false;
    OnDie();
}

void QuanSo::OnDie() {
    if (auto* p = gameObject().GetComponent<Playerlv3>()) {
        p->Ondie();
        // Drawn in this order, so a seed always gives the same fall.
        float x = random().Range(-5.0f, 5.0f);
        float y = random().Range(1.0f, 5.0f);
        p->OnDieFocore3D(x, y, 0);
    }
    engine().Destroy(&gameObject(), 8);
}

}  // namespace pelmora
