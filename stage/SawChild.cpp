/*
 * Kills a tagged character on contact, then keeps `call` down until the timer raises it; severing
 * runs on each tagged contact, armed or not.
 */
#include "stage/SawChild.h"

#include "stage/LevelKit.h"

namespace pelmora {

void SawChild::Fields(FieldVisitor& v) {
    v.Field("call", call);
    v.Field("so", so);
    v.Field("time", time);
}

void SawChild::Update() {
    // Qualified because the `time` field hides the inherited time().
    time += Component::time().deltaTime;
}

void SawChild::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* o = collision.gameObject;
    if (!o || !o->CompareTag("Player")) return;
    if (call) {
        call = false;
        if (kit::KillCharacter(*o) && !so) {
            so = 1;
            if (auto* audio = gameObject().GetComponent<AudioSource>()) audio->Play();
        }
        Invoke("Rearm", kRearm, [this] { call = true; });
    }
    kit::SeverLimb(*o, random());
}

}  // namespace pelmora
