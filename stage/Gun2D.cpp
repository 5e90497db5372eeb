/*
 * Spins a thrown gun each frame and, when it touches a character tagged "playernogun", bounces it
 * off, fells that character and has the scene's GetGun walk off.
 */
#include "stage/Gun2D.h"

#include "stage/Enamy.h"
#include "stage/GetGun.h"
#include "stage/LevelKit.h"

namespace pelmora {

void Gun2D::Update() {
    transform().Rotate({0, 0, speed * time().deltaTime});
}

void Gun2D::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (!o.CompareTag("playernogun")) return;
    if (auto* body = gameObject().GetComponent<Rigidbody2D>())
        body->SetVelocity({float(random().Range(-5, 5)), 5});
    // With the box off, the gun makes no second hit through it while flying away.
    if (auto* box = gameObject().GetComponent<BoxCollider2D>()) box->SetEnabled(false);
    if (auto* enemy = o.GetComponent<Enamy>()) {
        enemy->OnDie();
        kit::Fire(enemy->amin.get(), "die");
    }
    if (auto* c = o.GetComponent<CapsuleCollider2D>()) c->SetEnabled(false);
    if (GetGun* hand = GetGun::instance.get()) hand->OnWalking();
}

}  // namespace pelmora
