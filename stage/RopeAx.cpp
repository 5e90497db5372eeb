/*
 * Redraws the rope as a two-point line every frame and turns contacts into kills. The collision
 * and trigger handlers share `call`, so a kill through either one spends it for both.
 */
#include "stage/RopeAx.h"

#include "platform/render.h"
#include "stage/Enamy.h"
#include "stage/LevelKit.h"

namespace pelmora {

void RopeAx::Fields(FieldVisitor& v) {
    v.Field("linerd", linerd);
    v.Field("start", start);
    v.Field("end", end);
    v.Field("call", call);
}

void RopeAx::Update() {
    if (!linerd || !start || !end) return;
    if (linerd->positionCount() != 2) linerd->SetPositionCount(2);
    linerd->SetPosition(0, start->position());
    linerd->SetPosition(1, end->position());
}

void RopeAx::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* o = collision.gameObject;
    if (!o || !o->CompareTag("Player")) return;
    if (call) {
        call = false;
        kit::KillCharacter(*o);
    }
    // Outside the `call` test, so a tagged character that collides after the kill is spent still
    // goes through the severing step.
    kit::SeverLimb(*o, random());
}

void RopeAx::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (!call) return;
    if (o.CompareTag("Player")) {
        call = false;
        kit::KillCharacter(o);
    } else if (o.CompareTag("PlayerGun")) {
        call = false;
        if (auto* enemy = o.GetComponent<Enamy>()) {
            enemy->OnDie();
            enemy->OnDieFocore2D(0, 0);
        }
    }
}

}  // namespace pelmora
