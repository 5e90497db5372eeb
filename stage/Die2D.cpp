/*
 * Passes its own velocity to a "Player" character's ragdoll on trigger contact, and turns its body
 * dynamic when a "ball" collides with it.
 */
#include "stage/Die2D.h"

#include "platform/physics2d.h"
#include "stage/Playerlv3.h"

namespace pelmora {

void Die2D::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    auto* player = other.gameObject().GetComponent<Playerlv3>();
    if (!player) return;
    auto* body = gameObject().GetComponent<Rigidbody2D>();
    // Without a body the default Vec2 is passed on.
    Vec2 v = body ? body->velocity() : Vec2{};
    player->OnDieFocore2D(v.x, v.y);
}

void Die2D::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("ball")) return;
    if (auto* body = gameObject().GetComponent<Rigidbody2D>())
        body->SetBodyType(RigidbodyType2D::Dynamic);
}

}  // namespace pelmora
