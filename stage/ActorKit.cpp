/*
 * Applies a hazard's blow: one function kills a whole character, the other cuts a single limb
 * loose.
 */
#include "stage/ActorKit.h"

#include "stage/Playerlv3.h"

namespace pelmora::kit {

bool KillCharacter(GameObject& victim) {
    auto* player = victim.GetComponent<Playerlv3>();
    if (!player) return false;
    player->Ondie();
    player->OnDieFocore2D(0, 0);
    return true;
}

void SeverLimb(GameObject& limb, Random& random) {
    auto* joint = limb.GetComponent<HingeJoint2D>();
    if (!joint) return;
    // Disabling the hinge frees the limb; the random throw happens only if it has a body.
    joint->SetEnabled(false);
    if (auto* body = limb.GetComponent<Rigidbody2D>())
        body->SetVelocity({float(random.Range(-5, 5)), float(random.Range(-5, 5))});
}

}  // namespace pelmora::kit
