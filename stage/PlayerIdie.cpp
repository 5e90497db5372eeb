/*
 * Moves and kills the target of the duel. OnScript2 starts a run that FixedUpdate carries on and
 * ends, while OnScript4 only turns the model and fires its trigger. Deaths come through trigger
 * contacts, sorted by the other object's tag and by the variant, with the shot count read from
 * PlayerShoot.
 */
#include "stage/PlayerIdie.h"

#include "stage/LevelKit.h"
#include "stage/PlayerShoot.h"
#include "stage/SetPosition.h"

namespace pelmora {

Ref<PlayerIdie> PlayerIdie::instance;

void PlayerIdie::Fields(FieldVisitor& v) {
    v.Field("amin", amin);
    v.Field("moveOnScript2", moveOnScript2);
    v.Field("script4", script4);
}

void PlayerIdie::Messages(MessageTable& t) {
    t.On("OnScript2", [this] { OnScript2(); });
    t.On("OnScript4", [this] { OnScript4(); });
    t.On("DelayToDie", [this] { DelayToDie(); });
}

void PlayerIdie::Awake() {
    instance = this;
}

void PlayerIdie::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

// In variant 3 the count must exceed 3: with 3 the bullet is ignored, with 4 it kills.
bool PlayerIdie::BulletKills(int variant, int level, int shotsFired) {
    return variant == 1 || (variant == 3 && shotsFired > 3) || level == 23;
}

void PlayerIdie::OnScript2() {
    moveOnScript2 = true;
    kit::Fire(amin.get(), "run");
    if (amin) kit::Yaw(amin->transform(), -90);
}

void PlayerIdie::OnScript4() {
    if (amin) kit::Yaw(amin->transform(), -140);
    kit::Fire(amin.get(), "rundow");
    script4 = true;
}

void PlayerIdie::DelayToDie() {
    if (auto* c = gameObject().GetComponent<CapsuleCollider2D>()) c->SetTrigger(true);
}

void PlayerIdie::FixedUpdate() {
    if (!moveOnScript2) return;
    auto* body = gameObject().GetComponent<Rigidbody2D>();
    // Only x is driven; y is kept so that falling goes on during the run.
    if (body) body->SetVelocity({kRunSpeed, body->velocity().y});
    // The run goes towards positive x and ends on the first physics step that finds x at 0 or
    // above.
    if (transform().position().x < 0) return;
    if (amin) kit::Yaw(amin->transform(), 90);
    kit::Fire(amin.get(), "idie");
    if (body) body->SetVelocity({0, 0});
    moveOnScript2 = false;
}

void PlayerIdie::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    auto dieHere = [this] {
        if (amin) amin->applyRootMotion = true;
        kit::Fire(amin.get(), "die");
        if (auto* marks = gameObject().GetComponent<SetPosition>()) marks->OnDie();
    };
    if (o.CompareTag("bullet")) {
        log().Info("trungs");
        // Without a shooter the count is 0, which rules out a variant 3 kill but not the other
        // cases.
        int shots = PlayerShoot::instance ? PlayerShoot::instance->checkCount : 0;
        // Leaves before the sound and the Destroy, so a bullet that does not kill is left in the
        // scene.
        if (!BulletKills(kit::Variant(), kit::LevelNumber(), shots)) return;
        kit::PlaySound(&SoundManager::hit);
        engine().Destroy(&o, 0.1f);
        dieHere();
        // The collider becomes a trigger two seconds after the hit, leaving time for the death
        // animation first.
        Invoke("DelayToDie", 2, [this] { DelayToDie(); });
    } else if (o.CompareTag("die")) {
        if (auto* c = gameObject().GetComponent<CapsuleCollider2D>()) c->SetTrigger(false);
    } else if (o.CompareTag("diecheck")) {
        int variant = kit::Variant();
        if (variant == 4 || variant == 2) dieHere();
    }
}

}  // namespace pelmora
