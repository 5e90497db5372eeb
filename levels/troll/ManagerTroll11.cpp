/*
 * Stages a duel between a gunman and an axe thrower with a ball as a further target. The axe in
 * the hand is only a prop: ThrowAxe plays the throw, and Release hides the prop and spawns a
 * physical copy, kept in `flying_` so that later steps can change its colliders or shoot at it.
 * Play orders shots and throws differently for each variant, after a shared wait of one second.
 */
#include "levels/troll/ManagerTroll11.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/GetGun.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<ManagerTroll11> ManagerTroll11::instance;

void ManagerTroll11::Fields(FieldVisitor& v) {
    v.Field("playerGun", playerGun);
    v.Field("player", player);
    v.Field("ball", ball);
    v.Field("ax", ax);
    v.Field("hand", hand);
    v.Field("ax2D", ax2D);
    v.Field("px", px);
}

void ManagerTroll11::Awake() {
    instance = this;
    lv::Trigger(player, "ax");
}

void ManagerTroll11::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void ManagerTroll11::Start() {
    if (ax && hand) {
        // Parented without keeping the world pose, so the position and angles set next are
        // relative to the hand.
        ax->transform().SetParent(hand.get(), false);
        ax->transform().SetLocalPosition({0, 0, 0});
        ax->transform().SetLocalEulerAngles({-17.716f, 15.903f, -172.496f});
    }
    Invoke("OnOnCompleteStartStory", kOpening, [] { lv::CompleteOpening(); });
}

void ManagerTroll11::KichBan(int kb) {
    StartRoutine(Play(kb));
}

void ManagerTroll11::FaceGunman() {
    // TurnBy is relative, so a second call would turn him by -180 in all. The flag lets a variant
    // ask for the turn without knowing whether a throw has already made it.
    if (turned_) return;
    turned_ = true;
    lv::TurnBy(player, -90);
}

void ManagerTroll11::FireAt(Vec3 at) {
    GetGun* gun = playerGun ? playerGun->gameObject().GetComponent<GetGun>() : nullptr;
    if (!gun) return;
    gun->DirectionGun(at.x, at.y, at.z);
    gun->OnshootDirection(at.x, at.y, at.z, 1);
}

// The gun turns to the ball itself; the shot goes to the point over it.
void ManagerTroll11::FireAtBall() {
    GetGun* gun = playerGun ? playerGun->gameObject().GetComponent<GetGun>() : nullptr;
    if (!gun || !ball) return;
    const Vec3 at = ball->transform().position(), over = at + kOverBall;
    gun->DirectionGun(at.x, at.y, at.z);
    gun->OnshootDirection(over.x, over.y, over.z, 1);
}

void ManagerTroll11::Release() {
    // The prop disappears even if no copy can be spawned.
    lv::Show(ax, false);
    if (!ax2D || !player) return;
    Transform& from = player->transform();
    flying_ = engine().Instantiate(*ax2D, from.position() + kThrowFrom, from.rotation());
    if (auto* body = flying_ ? flying_->GetComponent<Rigidbody2D>() : nullptr) {
        body->SetVelocity(kThrow);
        body->SetAngularVelocity(kSpin);
    }
}

// Lasts 1.2 s: the axe leaves the hand at 0.6 s, to match the throwing motion, and its colliders
// change at 1.2 s. `turn` is false when he already faces the gunman.
Routine ManagerTroll11::ThrowAxe(bool circle, bool turn) {
    if (turn) {
        FaceGunman();
        if (ax) ax->transform().SetLocalEulerAngles({6.419f, -246.168f, -18.837f});
    }
    lv::Trigger(player, "nem");
    co_await Wait(0.6f);
    Release();
    co_await Wait(0.6f);
    // Solid from now on: it can land on someone, and a bullet can strike it.
    if (GameObject* axe = flying_.get()) {
        if (auto* box = axe->GetComponent<BoxCollider2D>()) box->SetTrigger(false);
        if (circle) lv::EnableComponent<CircleCollider2D>(axe, true);
    }
}

Routine ManagerTroll11::Play(int kb) {
    lv::Blend(player, 0);
    co_await Wait(1);
    switch (kb) {
        case 1: {
            FireAtBall();
            Routine toss = ThrowAxe(false, true);
            co_await toss;
            break;
        }
        case 2: {
            if (px) FireAt(px->position());
            Routine toss = ThrowAxe(false, true);
            co_await toss;
            co_await Wait(1);
            FireAtBall();
            // Does nothing if the throw above has turned him. The motion that follows is an empty
            // throw, as Release is not called again.
            FaceGunman();
            lv::Trigger(player, "nem");
            break;
        }
        case 3: {
            Routine toss = ThrowAxe(true, true);
            co_await toss;
            // The axe has been in the air for 0.6 s and is still moving, so the shot goes to a
            // point offset from where it is now.
            if (flying_) FireAt(flying_->transform().position() + kLead);
            co_await Wait(2);
            FireAtBall();
            break;
        }
        case 4: {
            FireAtBall();
            Routine toss = ThrowAxe(true, true);
            co_await toss;
            break;
        }
        case 5:
        case 6: {
            FireAtBall();
            co_await Wait(1.2f);
            FaceGunman();
            lv::Trigger(player, "nem");
            co_await Wait(0.5f);
            // The ball is flung 0.5 s into the motion, 2.7 s after KichBan. The axe itself stays
            // in his hand here.
            if (auto* body = lv::Body2D(ball)) body->SetVelocity(kFling);
            // Variant 5 ends with the fling. Variant 6 goes on to a real throw that starts 2.2 s
            // later, with no turn because he has already made it.
            if (kb == 5) break;
            co_await Wait(0.2f);
            lv::Trigger(player, "ax");
            co_await Wait(2);
            Routine toss = ThrowAxe(false, false);
            co_await toss;
            break;
        }
        default:
            break;
    }
}

}  // namespace pelmora
