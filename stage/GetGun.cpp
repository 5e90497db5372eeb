/*
 * Plays the enemy's gun scenes: the loose gun rises, is swapped for the one in hand, and is then
 * fired or thrown. Update does the lifting and picks the next step from the level's GunSnatchLink;
 * the other steps arrive as messages or direct calls. `gun` is the loose gun and `gunMain` the
 * held one, and the swaps show one while hiding the other.
 */
#include "stage/GetGun.h"

#include "stage/Bullet.h"
#include "stage/Enamy.h"
#include "stage/EnamyIK.h"
#include "stage/LevelKit.h"

namespace pelmora {

Ref<GetGun> GetGun::instance;

void GetGun::Fields(FieldVisitor& v) {
    v.Field("moveGun", moveGun);
    v.Field("tagetCheck", tagetCheck, kOptional);
    v.Field("gun", gun);
    v.Field("gunMain", gunMain);
    v.Field("speed", speed);
    v.Field("gun2D", gun2D);
    v.Field("postBullet", postBullet);
    v.Field("bullet", bullet);
    v.Field("tagets", tagets);
    v.Field("again", again);
}

void GetGun::Messages(MessageTable& t) {
    t.On("OnAnimationIdie", [this] { OnAnimationIdie(); });
    t.On("OnShoot", [this] { OnShoot(); });
    t.On("OnThrow", [this] { OnThrow(); });
    t.On("OnThrowGun", [this] { OnThrowGun(); });
    t.On("OnWalking", [this] { OnWalking(); });
    t.On("OnVictory", [this] { OnVictory(); });
}

void GetGun::Awake() {
    instance = this;
}

void GetGun::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

Animator* GetGun::animator() const {
    auto* enemy = gameObject().GetComponent<Enamy>();
    return enemy ? enemy->amin.get() : nullptr;
}

void GetGun::Update() {
    if (!moveGun || !gun || !tagetCheck) return;
    // The gun rises until it is less than 0.2 below the check point: with that point at y 2, it
    // moves while its y is 1.8 or lower.
    if (gun->transform().position().y <= tagetCheck->position().y - 0.2f) {
        gun->transform().Translate({0, speed * time().deltaTime, 0});
        return;
    }
    // Cleared before the choice, so the follow-up is scheduled once. A variant other than 1 or 2,
    // or no link, schedules nothing.
    moveGun = false;
    auto* snatch = FindLink<GunSnatchLink>(engine());
    int variant = snatch ? snatch->Script() : 0;
    if (variant == 1)
        Invoke("OnAnimationIdie", 0, [this] { OnAnimationIdie(); });
    else if (variant == 2)
        Invoke("OnShoot", 0.3f, [this] { OnShoot(); });
}

void GetGun::OnAnimationIdie() {
    kit::Fire(animator(), "idie");
    if (gunMain) gunMain->SetActive(true);
    if (gun) gun->SetActive(false);
}

void GetGun::OnShoot() {
    kit::Fire(animator(), "fire");
    if (gunMain) gunMain->SetActive(true);
    if (gun) gun->SetActive(false);
    if (bullet && postBullet)
        engine().Instantiate(*bullet, postBullet->position(), postBullet->rotation());
}

// The bullet is aimed by x and y alone; z is only stored for the repeats. Without postBullet no
// bullet appears, but the animation and the repeats still run.
void GetGun::OnshootDirection(float x, float y, float z, int Replay) {
    tagets = {x, y, z};
    kit::Fire(animator(), "fire");
    Vec2 dir;
    if (postBullet) {
        dir = kit::Unit(Vec2{x, y} - postBullet->position().xy());
        if (bullet) {
            GameObject* shot =
                engine().Instantiate(*bullet, postBullet->position(), postBullet->rotation());
            if (auto* b = shot ? shot->GetComponent<Bullet>() : nullptr) {
                b->isLine = false;
                b->direction = Vec3(dir * 20);
            }
        }
    }
    StartRoutine(Recoil(dir.x, Replay));
}

Routine GetGun::Recoil(float x, int replay) {
    // The count includes the shot just fired: Replay 3 comes back with 2, then 1, then stops after
    // three shots. Replay 0 still fires once.
    --replay;
    for (int i = 0; i < 10; ++i) {
        // Five steps out and five back: an x of 1 moves the gun by 0.1 five times, then by -0.1
        // five times, so it ends where it began if its rotation has not changed.
        float step = i < 5 ? x / 10 : -x / 10;
        if (gun) gun->transform().Translate(gun->transform().forward() * step);
        co_await Wait(0.01f);
    }
    co_await Wait(1.8f);
    // Reads the target again from `tagets`, so a call made during the wait changes where the
    // repeat aims.
    if (replay > 0) OnshootDirection(tagets.x, tagets.y, tagets.z, replay);
}

void GetGun::DirectionGun(float x, float y, float z) {
    if (gun)
        gun->transform().SetRotation(kit::LookRotation(gun->transform().position(), {x, y, z}));
}

void GetGun::OnThrow() {
    // Left enabled, EnamyIK would keep pulling the hands to their goals during the throw.
    if (Animator* a = animator())
        if (auto* ik = a->gameObject().GetComponent<EnamyIK>()) ik->SetEnabled(false);
    kit::Fire(animator(), "throw");
    if (gunMain) gunMain->SetActive(true);
    if (gun) gun->SetActive(false);
}

void GetGun::OnThrowGun() {
    if (!gunMain) return;
    // From here the held gun is only hidden, so its position can still place the thrown copy.
    // Without gun2D it just disappears.
    gunMain->SetActive(false);
    if (!gun2D) return;
    GameObject* thrown = engine().Instantiate(*gun2D, gunMain->transform().position(), Quat());
    if (auto* body = thrown ? thrown->GetComponent<Rigidbody2D>() : nullptr)
        body->SetVelocity({-5, 5});
}

void GetGun::OnWalking() {
    kit::Fire(animator(), "walk");
    // The walk lasts 4 s before the victory pose; OnVictory can also come as a message of its own.
    Invoke("OnVictory", 4, [this] { OnVictory(); });
}

void GetGun::OnVictory() {
    Animator* a = animator();
    if (!a) return;
    kit::Yaw(a->transform(), -90);
    a->SetTrigger("victory");
}

}  // namespace pelmora
