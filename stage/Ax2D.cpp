#include "stage/Ax2D.h"

#include <algorithm>

#include "platform/physics2d.h"
#include "stage/Bullet.h"

namespace pelmora {

void Ax2D::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (!o.CompareTag("bullet")) return;
    // A fast bullet is reported after the step that brought it in, often already past the
    // axe's middle; sent back, it re-enters on its way out. Each bullet is struck only once.
    auto seen = std::find_if(struck_.begin(), struck_.end(),
                             [&o](const Ref<GameObject>& s) { return s.get() == &o; });
    if (seen != struck_.end()) return;
    struck_.emplace_back(&o);
    if (auto* body = gameObject().GetComponent<Rigidbody2D>()) body->SetVelocity(-body->velocity());
    // The bullet steers itself every physics step, so turning its body alone would not last:
    // its own flight is reversed.
    if (auto* shot = o.GetComponent<Bullet>()) shot->Reflect();
}

}  // namespace pelmora
