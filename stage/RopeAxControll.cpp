/*
 * A trigger touch by an object named FireBox schedules OnDown `timess` seconds later, which lifts
 * the body's constraints before the circle collider turns solid.
 */
#include "stage/RopeAxControll.h"

#include "platform/physics2d.h"

namespace pelmora {

Ref<RopeAxControll> RopeAxControll::instance;

void RopeAxControll::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().name() == "FireBox") Invoke("OnDown", timess, [this] { OnDown(); });
}

void RopeAxControll::OnDown() {
    if (auto* body = gameObject().GetComponent<Rigidbody2D>())
        body->SetConstraints(kConstraintNone);
    if (auto* c = gameObject().GetComponent<CircleCollider2D>()) c->SetTrigger(false);
}

}  // namespace pelmora
