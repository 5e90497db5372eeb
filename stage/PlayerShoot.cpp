/*
 * Fires the shooter's bullets in the rhythm of each variant and keeps the target's reactions in
 * step. Every shot goes through FireBullet and GunToHand, after which animator states and timed
 * calls lead back to idle. The two script routines repeat by starting themselves again, and
 * checkCount and callScript4 carry their progress from one round to the next. PlayerIdie reads
 * checkCount to decide whether a bullet kills.
 */
#include "stage/PlayerShoot.h"

#include "stage/Balance.h"
#include "stage/EnamyIK.h"
#include "stage/LevelKit.h"
#include "stage/PlayerIdie.h"
#include "stage/SetPosition.h"

namespace pelmora {

Ref<PlayerShoot> PlayerShoot::instance;

void PlayerShoot::Fields(FieldVisitor& v) {
    v.Field("postBullet", postBullet);
    v.Field("bullet", bullet);
    v.Field("amin", amin);
    v.Field("gun", gun);
    v.Field("gun3D", gun3D);
    v.Field("moveGun", moveGun);
    v.Field("checkCount", checkCount);
    v.Field("callScript4", callScript4);
    v.Field("isLife", isLife);
}

void PlayerShoot::Messages(MessageTable& t) {
    t.On("OnShoot", [this] { OnShoot(); });
    t.On("OnAnimationIdie", [this] { OnAnimationIdie(); });
    t.On("OnFall", [this] { StartRoutine(OnFall()); });
    t.On("ShootOnScript3", [this] { StartRoutine(ShootOnScript3()); });
    t.On("ShootOnScript4", [this] { StartRoutine(ShootOnScript4()); });
    t.On("OnDie", [this] { OnDie(); });
}

void PlayerShoot::Awake() {
    instance = this;
}

void PlayerShoot::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void PlayerShoot::FireBullet() {
    // Without a template or a muzzle no bullet appears, but the shot sound is still played.
    if (bullet && postBullet)
        engine().Instantiate(*bullet, postBullet->position(), postBullet->rotation());
    kit::PlaySound(&SoundManager::shoot);
}

// The aim ends: hand IK off, the raised gun swapped for the one in hand.
void PlayerShoot::GunToHand() {
    if (amin)
        if (auto* ik = amin->gameObject().GetComponent<EnamyIK>()) ik->SetEnabled(false);
    if (gun) gun->SetActive(false);
    if (gun3D) gun3D->SetActive(true);
}

void PlayerShoot::OnShoot() {
    FireBullet();
    GunToHand();
    kit::Fire(amin.get(), "fire");
    Invoke("OnAnimationIdie", 0.5f, [this] { OnAnimationIdie(); });
}

void PlayerShoot::OnAnimationIdie() {
    kit::Fire(amin.get(), "idie");
}

Routine PlayerShoot::OnFall() {
    co_await Wait(0.5f);
    GunToHand();
    Invoke("OnAnimationIdie", 0.1f, [this] { OnAnimationIdie(); });
}

// One round per shot. From checkCount 0 the rounds run with 0, 1, 2 and 3, and the fourth raises
// it to 4, which ends the chain. The first round waits 0.2 s longer before the target reacts.
Routine PlayerShoot::ShootOnScript3() {
    FireBullet();
    GunToHand();
    if (amin) amin->Play("ban");
    if (checkCount == 0) co_await Wait(0.2f);
    Animator* target = PlayerIdie::instance ? PlayerIdie::instance->amin.get() : nullptr;
    if (target) target->SetInteger("ne", checkCount);
    co_await Wait(0.2f);
    // The target is looked up again because it may have been destroyed during the wait; 10 then
    // replaces the shot number set above.
    if (target = PlayerIdie::instance ? PlayerIdie::instance->amin.get() : nullptr; target)
        target->SetInteger("ne", 10);
    if (checkCount == 1 && amin) amin->Play("ngam");
    // The count rises at least 0.2 s after the bullet is fired, so a bullet that lands sooner is
    // judged by the old count.
    ++checkCount;
    co_await Wait(1.5f);
    if (checkCount < 4) {
        StartRoutine(ShootOnScript3());
        co_return;
    }
    // After the last shot the beam gets a body, unless it has one, and is handed over to physics.
    if (Balance* beam = Balance::instance.get())
        if (!beam->gameObject().GetComponent<Rigidbody2D>())
            beam->gameObject().AddComponent<Rigidbody2D>();
    if (auto* duel = FindLink<DuelPlayLink>(engine())) duel->SetPlay();
    Invoke("OnAnimationIdie", 0.5f, [this] { OnAnimationIdie(); });
}

// Runs twice. The first round sends the target running, clears callScript4 and starts the second
// after 2 s; the second finds the flag cleared and stops after its shot.
Routine PlayerShoot::ShootOnScript4() {
    FireBullet();
    if (PlayerIdie* target = PlayerIdie::instance.get())
        if (target->amin) target->amin->applyRootMotion = true;
    GunToHand();
    if (amin) {
        amin->Play("ban");
        if (!callScript4) amin->Play("ngam");
    }
    co_await Wait(0.2f);
    if (!callScript4) co_return;
    if (PlayerIdie* target = PlayerIdie::instance.get()) target->OnScript4();
    callScript4 = false;
    co_await Wait(2);
    StartRoutine(ShootOnScript4());
}

void PlayerShoot::OnDie() {
    kit::PlaySound(&SoundManager::die);
    kit::Fire(amin.get(), "die");
    if (auto* marks = gameObject().GetComponent<SetPosition>()) marks->OnDie();
    // In variant 4 the dying shooter is also thrown up and towards positive x.
    if (kit::Variant() == 4)
        if (auto* body = gameObject().GetComponent<Rigidbody2D>()) body->SetVelocity({3, 3});
}

void PlayerShoot::Update() {
    if (!moveGun || !gun || !postBullet) return;
    gun->transform().Translate(gun->transform().up() * (0.7f * time().deltaTime));
    // The raise ends within 0.2 below the muzzle's height: with the muzzle at y = 1.5, once the
    // gun passes 1.3.
    if (gun->transform().position().y > postBullet->position().y - 0.2f) moveGun = false;
}

void PlayerShoot::OnTriggerEnter2D(Collider2D& other) {
    // isLife lets just the first diecheck contact cause a death; later ones are ignored.
    if (!isLife || !other.gameObject().CompareTag("diecheck")) return;
    OnDie();
    isLife = false;
}

}  // namespace pelmora
