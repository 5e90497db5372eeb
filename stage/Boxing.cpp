/*
 * Strikes along one direction, fixed in Start from the two marker points. Solid collisions fire
 * the animation and, once, the sound; trigger contacts kill a character or launch a body along
 * that direction.
 */
#include "stage/Boxing.h"

#include "stage/LevelKit.h"
#include "stage/Playerlv3.h"

namespace pelmora {

void Boxing::Fields(FieldVisitor& v) {
    v.Field("chot", chot);
    v.Field("chan", chan);
    v.Field("force", force);
    v.Field("DAY", DAY);
    v.Field("sound", sound);
    v.Field("call", call);
}

void Boxing::Start() {
    force = (chot && chan) ? kit::Unit(chot->position() - chan->position()).xy() : Vec2{};
}

void Boxing::OnCollisionEnter2D(const Collision2D&) {
    kit::Fire(gameObject().GetComponent<Animator>(), "kill");
    if (sound) return;
    sound = 1;
    Invoke("Sound", 0.1f, [this] {
        if (auto* audio = gameObject().GetComponent<AudioSource>()) audio->Play();
    });
}

void Boxing::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Player")) {
        // Once the kill is spent this returns before the camera shake, so later players cause
        // none.
        if (!call) return;
        call = false;
        if (auto* player = o.GetComponent<Playerlv3>()) {
            player->Ondie();
            player->OnDieFocore2D(20 * force.x, 20 * force.y);
        }
    } else {
        auto* body = o.GetComponent<Rigidbody2D>();
        if (!body || !DAY) return;
        // The one-second window opens with the first launch, so until then the glove stays ready
        // however long it waits.
        Invoke("DAY", 1, [this] { DAY = false; });
        body->SetVelocity(force * 50);
    }
    kit::StrongShake();
}

}  // namespace pelmora
