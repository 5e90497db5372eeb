/*
 * Lifts the balloons when a car touches them by stepping the gravity scale: -0.9 on contact, -0.8
 * after 2.5 s and 0 one second later.
 */
#include "stage/Balloons.h"

#include "stage/LevelKit.h"

namespace pelmora {

Ref<Balloons> Balloons::instance;

void Balloons::Messages(MessageTable& t) {
    t.On("Roi", [this] { Roi(); });
    t.On("Roi1", [this] { Roi1(); });
}

void Balloons::Gravity(float scale) {
    if (auto* body = gameObject().GetComponent<Rigidbody2D>()) body->SetGravityScale(scale);
}

void Balloons::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("car")) return;
    Gravity(-0.9f);
    if (auto* animator = gameObject().GetComponent<Animator>()) animator->SetEnabled(true);
    kit::PlaySound(&SoundManager::balloon);
    Invoke("Roi", 2.5f, [this] { Roi(); });
}

void Balloons::Roi() {
    Gravity(-0.8f);
    Invoke("Roi1", 1, [this] { Roi1(); });
}

void Balloons::Roi1() {
    // Zero gravity only ends the acceleration; the speed gained so far is not reset here.
    Gravity(0);
}

}  // namespace pelmora
