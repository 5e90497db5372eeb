/*
 * Plays the snatch as one coroutine, started by the PlayGame message. The variant comes from the
 * scene's GunSnatchLink and picks either the jump that knocks the gun away or the walk up to the
 * enemy; other values, including the 0 used when there is no link, do nothing. Objects are tested
 * again after waits because they may vanish meanwhile.
 */
#include "stage/PlayerNogun.h"

#include "stage/EnamyIK.h"
#include "stage/GetGun.h"
#include "stage/LevelKit.h"

namespace pelmora {

Ref<PlayerNogun> PlayerNogun::instance;

void PlayerNogun::Fields(FieldVisitor& v) {
    v.Field("amin", amin);
    v.Field("gunActtack", gunActtack);
    v.Field("gun", gun);
    v.Field("enamy", enamy);
}

void PlayerNogun::Messages(MessageTable& t) {
    t.On("PlayGame", [this] { StartRoutine(PlayGame()); });
}

void PlayerNogun::Awake() {
    instance = this;
}

void PlayerNogun::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void PlayerNogun::Start() {
    // Replaces whatever Fields loaded into enamy, so the lookup by name decides.
    enamy = engine().Find("EnamyGun");
}

Routine PlayerNogun::PlayGame() {
    auto* snatch = FindLink<GunSnatchLink>(engine());
    int variant = snatch ? snatch->Script() : 0;
    if (!amin) co_return;
    if (variant == 1) {
        // Thirty steps of 3 turn the model by 90 over at least 0.15 s; the matching loop of -3
        // below turns it back.
        for (int i = 0; i < 30; ++i) {
            if (amin) kit::Yaw(amin->transform(), 3);
            co_await Wait(0.005f);
        }
        kit::Fire(amin.get(), "jump");
        co_await Wait(0.5f);
        if (amin) amin->transform().Translate({0, 0.3f, 0});
        if (enamy) {
            // The enemy's IK is switched off before the gun leaves its hand.
            if (auto* ik = enamy->GetComponentInChildren<EnamyIK>(true)) ik->SetEnabled(false);
            auto* hand = enamy->GetComponent<GetGun>();
            if (GameObject* held = hand ? hand->gunMain.get() : nullptr) {
                auto* body = held->GetComponent<Rigidbody2D>();
                if (!body) body = held->AddComponent<Rigidbody2D>();
                body->SetAngularVelocity(400);
                // With no parent the gun moves by its own body and no longer follows the hand.
                held->transform().SetParent(nullptr);
            }
        }
        if (gun && !gun->GetComponent<Rigidbody2D>()) gun->AddComponent<Rigidbody2D>();
        if (auto* c = gameObject().GetComponent<CapsuleCollider2D>()) c->SetEnabled(false);
        co_await Wait(1);
        for (int i = 0; i < 30; ++i) {
            if (amin) kit::Yaw(amin->transform(), -3);
            co_await Wait(0.005f);
        }
    } else if (variant == 3) {
        kit::Yaw(amin->transform(), -90);
        amin->SetTrigger("walk");
        auto reachedEnemy = [this] {
            // Also true when either object is gone, so the wait cannot hang on a destroyed one.
            // With the enemy at x = 4 the walk ends once x reaches 2.5.
            return !amin || !enamy ||
                   amin->transform().position().x >= enamy->transform().position().x - 1.5f;
        };
        co_await WaitUntil(reachedEnemy);
        kit::Fire(amin.get(), "take");
    }
}

}  // namespace pelmora
