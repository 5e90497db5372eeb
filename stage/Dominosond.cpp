/*
 * Spends `ison` on the first qualifying hit, before the speed is known, then decides whether to
 * click.
 */
#include "stage/Dominosond.h"

#include <cmath>

#include "platform/physics2d.h"
#include "stage/SoundManager.h"

namespace pelmora {

void Dominosond::OnCollisionEnter2D(const Collision2D& collision) {
    if (!ison || !collision.gameObject) return;
    if (!collision.gameObject->CompareTag("domino") && !collision.gameObject->CompareTag("ball"))
        return;
    ison = false;
    auto* body = gameObject().GetComponent<Rigidbody2D>();
    if (!body) return;
    Vec2 v = body->velocity();
    // One axis must reach the limit alone: (0.25, 0) clicks, (0.15, 0.15) does not.
    if (std::fabs(v.x) >= kMinSpeed || std::fabs(v.y) >= kMinSpeed)
        if (SoundManager::instance) SoundManager::instance->OnHitDomino();
}

}  // namespace pelmora
