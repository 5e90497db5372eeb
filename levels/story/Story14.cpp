/*
 * Stages a short duel. Start fixes the axe in the hand and sets the delayed call that opens the
 * choice; Play starts the routine Delay, which runs the whole exchange. Delay fires through
 * Volley, swaps the held axe for a physics copy with its own velocity, then fires through Volley
 * again. Nothing here tests who was hit.
 */
#include "levels/story/Story14.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/GetGun.h"
#include "stage/Playerlv3.h"
#include "state/PelmoraData.h"

namespace pelmora {

Ref<Story14> Story14::instance;

void Story14::Fields(FieldVisitor& v) {
    v.Field("playerGun", playerGun);
    v.Field("player", player);
    v.Field("ax", ax);
    v.Field("hand", hand);
    v.Field("ax2D", ax2D);
    v.Field("ball", ball);
    v.Field("px", px);
}

void Story14::Messages(MessageTable& t) {
    t.On("DelayCall", [this] { DelayCall(); });
}

void Story14::Awake() {
    instance = this;
    lv::Trigger(player, "ax");
}

void Story14::Start() {
    if (ax && hand) {
        ax->transform().SetParent(hand.get(), false);
        ax->transform().SetLocalPosition({0, 0, 0});
        ax->transform().SetLocalEulerAngles({-17.716f, 15.903f, -172.496f});
    }
    Invoke("DelayCall", kOpening, [this] { DelayCall(); });
}

void Story14::DelayCall() {
    if (PelmoraData::mod == ModChose::story) lv::CompleteOpening();
}

void Story14::Play() {
    StartRoutine(Delay());
}

void Story14::Volley() {
    // Without a gun or an aim point no shot is fired, but the turn and the axe pose below still
    // happen.
    GetGun* gun = playerGun ? playerGun->gameObject().GetComponent<GetGun>() : nullptr;
    if (gun && px) {
        Vec3 at = px->position();
        gun->DirectionGun(at.x, at.y, at.z);
        gun->OnshootDirection(at.x, at.y, at.z, 1);
    }
    lv::TurnBy(player, -90);
    if (ax) ax->transform().SetLocalEulerAngles({6.419f, -246.168f, -18.837f});
}

Routine Story14::Delay() {
    lv::Blend(player, 0);
    co_await Wait(1);
    Volley();
    lv::Trigger(player, "nem");
    co_await Wait(0.6f);
    lv::Show(ax, false);
    if (ax2D && player) {
        Transform& from = player->transform();
        // The offset is added along the world axes, not turned with the axe man: standing at (4,
        // 0, 0) he throws from (5, 2, 0).
        Ref<GameObject> flying =
            engine().Instantiate(*ax2D, from.position() + kThrowFrom, from.rotation());
        if (auto* body = flying ? flying->GetComponent<Rigidbody2D>() : nullptr) {
            body->SetVelocity(kThrow);
            body->SetAngularVelocity(kSpin);
        }
        // Both branches wait 0.6 s, so the second volley comes 3.2 s into the routine with or
        // without an axe. The copy is tested again after the wait, since it may be gone by then.
        co_await Wait(0.6f);
        // Solid from now on: it can land on someone.
        if (auto* box = flying ? flying->GetComponent<BoxCollider2D>() : nullptr)
            box->SetTrigger(false);
    } else {
        co_await Wait(0.6f);
    }
    co_await Wait(1);
    Volley();
    co_await Wait(1);
    co_await Wait(1);
    if (player) player->OnWaking(false);
}

}  // namespace pelmora
