// The kick props: KickCheck, IsKickCheck, JumpCheck, Cicle, RotayBall, TriggerCheck,
// BallCheckSC5Lv4 and BollCheckOnMain.
#include "stage/BallCheckSC5Lv4.h"
#include "stage/BollCheckOnMain.h"
#include "stage/Cicle.h"
#include "stage/IsKickCheck.h"
#include "stage/JumpCheck.h"
#include "stage/KickCheck.h"
#include "stage/LevelKit.h"
#include "stage/Playerlv3.h"
#include "stage/RotayBall.h"
#include "stage/TriggerCheck.h"

namespace pelmora {

Ref<KickCheck> KickCheck::instance;

void KickCheck::Fields(FieldVisitor& v) {
    v.Field("player", player);
    v.Field("ball", ball);
    v.Field("focore", focore);
}

void KickCheck::Messages(MessageTable& t) {
    t.On("OnKickBall", [this] { OnKickBall(); });
}

// The ball is not launched here: OnKickBall does that, called by message or by IsKickCheck.
void KickCheck::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("ball") || !player) return;
    if (player->amin) player->amin->SetFloat("Blend", 0);
    player->OnKick(ball ? &ball->gameObject() : &other.gameObject());
}

void KickCheck::OnKickBall() {
    if (ball) ball->SetVelocity(focore);
}

void IsKickCheck::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("ball")) return;
    auto* kicker = gameObject().GetComponentInParent<Playerlv3>();
    // Contact alone is not enough: the foot must belong to a Playerlv3 whose iskick is set, so
    // brushing the ball at other times leaves it alone.
    if (!kicker || !kicker->iskick) return;
    auto level = [this](int n) {
        return kit::FindLinkWhere<KickBallLink>(
            engine(), [n](KickBallLink& l) { return l.KickLevel() == n; });
    };
    if (KickBallLink* troll3 = level(3)) troll3->OnKickBall();
    // Here the link only shows that level 7 is loaded; the launch goes through KickCheck's own
    // ball and focore. The foot is then switched off, with or without a KickCheck, so it kicks
    // once.
    if (level(7)) {
        if (KickCheck* kick = KickCheck::instance.get()) kick->OnKickBall();
        gameObject().SetActive(false);
    }
}

void JumpCheck::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("ball")) return;
    if (playerJump) {
        if (auto* c = playerJump->gameObject().GetComponent<CapsuleCollider2D>())
            c->SetEnabled(false);
        kit::Fire(playerJump->amin.get(), "jump");
    }
    if (auto* body = other.attachedRigidbody()) {
        // With linear drag at zero the ball keeps its new speed longer. The speed-up scales both
        // axes: (-4, 0) becomes (-4.6, 0).
        body->SetLinearDrag(0);
        body->SetVelocity(body->velocity() * 1.15f);
    }
    // Switching this object off keeps a second entry from speeding the ball up again.
    gameObject().SetActive(false);
}

static Playerlv3* TrollPlayer(const Engine& engine, int level) {
    auto* link = kit::FindLinkWhere<TrollPlayerLink>(
        engine, [level](TrollPlayerLink& l) { return l.TrollLevel() == level; });
    return link ? link->Player() : nullptr;
}

void Cicle::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("rotay")) return;
    if (auto* body = gameObject().GetComponent<Rigidbody2D>()) body->SetVelocity({10, 4});
    if (Playerlv3* p = TrollPlayer(engine(), 5)) {
        if (Transform* c = p->transform().GetChild(1)) c->gameObject().SetActive(false);
        p->isMainPlayer = false;
    }
    // Leaving trigger mode makes the circle solid, so it now collides instead of passing through.
    if (auto* c = gameObject().GetComponent<CircleCollider2D>()) c->SetTrigger(false);
}

void RotayBall::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("rotay") || !ballToKick) return;
    auto* body = ballToKick->GetComponent<Rigidbody2D>();
    if (isKickBall && body) body->SetVelocity({-10, 10});
    // This flag wins when both are set: the ball ends at (4, 15), not (-10, 10). As a trigger it
    // then passes through solid bodies.
    if (isKickBallDie) {
        if (auto* c = ballToKick->GetComponent<CircleCollider2D>()) c->SetTrigger(true);
        if (body) body->SetVelocity({4, 15});
        if (collision.rigidbody) collision.rigidbody->AddForceAtPosition({-30, 0}, {10, 0});
    }
}

void TriggerCheck::OnTriggerEnter2D(Collider2D& other) {
    auto* player = other.gameObject().GetComponent<Playerlv3>();
    if (!player) return;
    auto* capsule = player->gameObject().GetComponent<CapsuleCollider2D>();
    if (!capsule) return;
    capsule->SetEnabled(false);
    dataCall = player;
    // The handle is tested again a second later, because the character may have been destroyed by
    // then.
    Ref<CapsuleCollider2D> passing(capsule);
    Invoke("Restore", 1, [passing] {
        if (passing) passing->SetEnabled(true);
    });
}

void BallCheckSC5Lv4::OnEnable() {
    if (obJectUp) obJectUp->SetActive(false);
}

void BallCheckSC5Lv4::OnTriggerEnter2D(Collider2D& other) {
    Rigidbody2D* up = ballUp ? ballUp->GetComponent<Rigidbody2D>() : nullptr;
    if (!up || other.attachedRigidbody() != up) return;
    Rigidbody2D* down = ballDown ? ballDown->GetComponent<Rigidbody2D>() : nullptr;
    // The first contact throws ballUp upwards, makes it 100 times as heavy as ballDown and lowers
    // this trigger by 2; the return leaves the variant branch for the next contact.
    if (isUp) {
        up->SetVelocity({0, 10});
        up->SetMass(100);
        if (down) down->SetMass(1);
        transform().Translate({0, -2, 0});
        isUp = false;
        return;
    }
    // On the second contact variants 5 and 4 throw ballDown to opposite sides, (5, 10) and (-5,
    // 10); in other variants this object just switches off.
    int variant = kit::Variant();
    if (variant == 5) {
        if (down) down->SetVelocity({5, 10});
        if (Playerlv3* p = TrollPlayer(engine(), 4)) p->isMainPlayer = false;
    } else if (variant == 4) {
        if (down) down->SetVelocity({-5, 10});
    }
    gameObject().SetActive(false);
}

void BollCheckOnMain::OnTriggerEnter2D(Collider2D&) {
    if (!chek || !playerr) return;
    // Cleared first, so the exit runs once however many colliders enter; Destroy waits 3 s,
    // leaving time for the run.
    chek = false;
    if (playerr->amin) {
        kit::Yaw(playerr->amin->transform(), -90);
        playerr->amin->SetTrigger("run");
    }
    engine().Destroy(&playerr->gameObject(), 3);
}

}  // namespace pelmora
