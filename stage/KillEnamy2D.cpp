/*
 * Kills a Playerlv3 that this body hits: a solid collision flings the ragdoll along the body's
 * motion, while a trigger contact gives no fling and switches the capsule off.
 */
#include "stage/KillEnamy2D.h"

#include "stage/LevelKit.h"
#include "stage/Playerlv3.h"

namespace pelmora {

void KillEnamy2D::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
    auto* player = collision.gameObject->GetComponent<Playerlv3>();
    if (!player) return;
    player->Ondie();
    if (auto* body = gameObject().GetComponent<Rigidbody2D>()) {
        // At the default speed of 10, a velocity of (3, 4) becomes a fling of (6, 8).
        Vec2 fling = kit::Unit(body->velocity()) * speed;
        player->OnDieFocore2D(fling.x, fling.y);
    } else {
        player->OnDieFocore2D(0, 0);
    }
    if (isVbCam) kit::StrongShake();
}

void KillEnamy2D::OnTriggerEnter2D(Collider2D& other) {
    auto* player = other.gameObject().GetComponent<Playerlv3>();
    if (!player) return;
    player->OnDieFocore2D(0, 0);
    player->Ondie();
    if (auto* c = other.gameObject().GetComponent<CapsuleCollider2D>()) c->SetEnabled(false);
}

}  // namespace pelmora
