/*
 * Carries a shot from launch to impact. Start takes the body and sets the lifetime, FixedUpdate
 * renews the velocity every physics step, and a trigger contact with a rope, character, wall or
 * ball ends the flight through Impact. `impacted_` makes later contacts do nothing. HitBall holds
 * the damage that depends on the level, found by which link object the scene contains.
 */
#include "stage/Bullet.h"

#include "stage/LevelKit.h"
#include "stage/Playerlv3.h"
#include "stage/Rope.h"

namespace pelmora {

void Bullet::Fields(FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("rigi", rigi);
    v.Field("isLine", isLine);
    v.Field("direction", direction);
    v.Field("bullet", bullet);
}

void Bullet::Start() {
    if (auto* body = gameObject().GetComponent<Rigidbody2D>()) rigi = body;
    kit::PlaySound(&SoundManager::shoot);
    engine().Destroy(&gameObject(), kLifetime);
}

void Bullet::FixedUpdate() {
    if (!rigi) return;
    // Renewed every step, so gravity or a push from elsewhere does not bend the path for long.
    rigi->SetVelocity(isLine ? Vec2{speed, 0} : direction.xy());
}

void Bullet::Reflect() {
    // Both fields are negated because FixedUpdate reads just one of them, chosen by `isLine`. The
    // body is turned as well so that the reversal does not wait for the next step.
    direction = -direction;
    speed = -speed;
    if (rigi) rigi->SetVelocity(-rigi->velocity());
}

void Bullet::SpawnImpact() {
    if (!bullet) return;
    if (GameObject* fx = engine().Instantiate(*bullet, transform().position(), Quat()))
        engine().Destroy(fx, kImpactLifetime);
}

void Bullet::Impact() {
    if (impacted_) return;
    impacted_ = true;
    SpawnImpact();
    engine().Destroy(&gameObject());
}

// Whatever removes the bullet (an impact, its lifetime) leaves one more effect behind.
void Bullet::OnDestroy() {
    SpawnImpact();
}

void Bullet::OnTriggerEnter2D(Collider2D& other) {
    if (impacted_) return;
    GameObject& o = other.gameObject();
    if (o.CompareTag("rope")) {
        if (auto* troll9 = FindLink<RopeTrollLink>(engine()))
            if (Playerlv3* hanging = troll9->PlayerRope())
                if (hanging->amin) hanging->amin->SetBool("drag", false);
        Impact();
        if (Rope* rope = Rope::instance.get()) rope->OnRope();
    } else if (o.CompareTag("Player")) {
        auto* player = o.GetComponent<Playerlv3>();
        if (!player) return;  // not a character: the bullet flies on
        player->Ondie();
        player->OnDieFocore2D(direction.x, direction.y);
        Impact();
        if (Rope* rope = Rope::instance.get()) rope->OnRope();
    } else if (o.CompareTag("wall")) {
        Impact();
    } else if (o.CompareTag("ball")) {
        Impact();
        HitBall(o);
    }
}

void Bullet::HitBall(GameObject& ball) {
    auto* body = ball.GetComponent<Rigidbody2D>();
    Vec2 dir = direction.xy();
    if (FindLink<RopeTrollLink>(engine()) && body) body->SetVelocity(dir * 1.8f);
    auto* car = FindLink<CarTrollLink>(engine());
    if (!car) return;
    // In a car level this replaces any velocity set above: a direction of (6, 0) pushes the ball
    // at (2, 0). Variant 1 stops at this push.
    if (body) body->SetVelocity(dir * (1.0f / 3));
    int variant = car->Scrpt();
    if (variant == 1) return;
    if (variant == 4) {
        if (GameObject* part = kit::ChildObject(ball.transform(), 5))
            if (auto* c = part->GetComponent<CapsuleCollider2D>()) c->SetEnabled(true);
        return;
    }
    Transform* w1 = ball.transform().Find("well (1)");
    Transform* w2 = ball.transform().Find("well (2)");
    auto* joint1 = w1 ? w1->gameObject().GetComponent<WheelJoint2D>() : nullptr;
    auto flyOff = [](Transform* wheel) {
        if (auto* b = wheel->gameObject().GetComponent<Rigidbody2D>()) b->SetVelocity({4, 4});
    };
    // An enabled joint means the first wheel is still attached. The first hit therefore knocks off
    // wheel 1, and a later hit falls through to wheel 2.
    if (joint1 && joint1->enabled()) {
        joint1->SetEnabled(false);
        if (variant == 2)
            if (auto* c = w1->gameObject().GetComponent<CircleCollider2D>()) c->SetEnabled(false);
        flyOff(w1);
        return;
    }
    if (!w2) return;
    if (auto* joint2 = w2->gameObject().GetComponent<WheelJoint2D>()) joint2->SetEnabled(false);
    if (variant != 2) {
        // Outside variant 2 the second hit throws the ball backwards, (6, 0) giving (-2, 0), and
        // wheel 2 is released without being flung.
        if (body) body->SetVelocity(dir * (-1.0f / 3));
        return;
    }
    // In variant 2 the second hit drives the ball on at the full direction, flings wheel 2 and
    // reports the car's death.
    if (body) body->SetVelocity(dir);
    if (auto* c = w2->gameObject().GetComponent<CircleCollider2D>()) c->SetEnabled(false);
    flyOff(w2);
    car->EnamyCarDie();
}

}  // namespace pelmora
