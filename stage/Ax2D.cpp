#include "stage/Ax2D.h"

#include "platform/physics2d.h"

namespace pelmora {

void Ax2D::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("bullet")) return;
    if (auto* body = gameObject().GetComponent<Rigidbody2D>()) body->SetVelocity(-body->velocity());
}

}  // namespace pelmora
