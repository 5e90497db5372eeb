/*
 * Plays ten scenes by passing control between Update and DelayStart through `check`. The even
 * values 0 to 16, and 20, each select a block of DelayStart; the odd values up to 17 are waits in
 * which Update watches the camera, an arriving vehicle or the convoy. When a rule holds, Next
 * stores the next block's value and starts DelayStart, and every block but the last ends by
 * storing the odd value of the next wait. The helpers take an index `k` for the suitor and his
 * vehicle, so Swap and the staging code work for each pair alike.
 */
#include "levels/story/TradeUpSuitors.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/EnamyIK.h"
#include "stage/Playerlv3.h"

namespace pelmora {

namespace {
// Where the girl's hand holds the walking boy's, from his model.
constexpr Vec3 kHandHold{-0.3f, 0.9f, 0};
// Seats on a vehicle body: the driver in front, the girl behind him.
constexpr Vec3 kDriverSeat{0.2f, 0, 0};
constexpr Vec3 kPillion{-0.6f, 0, 0};
// An arriving vehicle comes into the scene this far right of the waiting couple.
constexpr float kArriveFrom = 9;
}  // namespace

void TradeUpSuitors::Fields(FieldVisitor& v) {
    v.Field("playerGirl", playerGirl);
    v.Field("playerBoyWalk", playerBoyWalk);
    v.Field("playerBoyByke", playerBoyByke);
    v.Field("playerBoyMoto", playerBoyMoto);
    v.Field("playerBoyCar", playerBoyCar);
    v.Field("byke", byke);
    v.Field("moto", moto);
    v.Field("car", car);
    v.Field("tagetByke", tagetByke);
    v.Field("tagetMoto", tagetMoto);
    v.Field("tagetCar", tagetCar);
    v.Field("cau", cau);
    v.Field("tagetIK", tagetIK);
    v.Field("camCheck1", camCheck1);
    v.Field("camCheck2", camCheck2);
    v.Field("camCheck3", camCheck3);
    v.Field("camCheck4", camCheck4);
    v.Field("camCheck5", camCheck5);
    v.Field("check", check);
}

Playerlv3* TradeUpSuitors::Suitor(int k) const {
    switch (k) {
        case 0:
            return playerBoyWalk.get();
        case 1:
            return playerBoyByke.get();
        case 2:
            return playerBoyMoto.get();
        case 3:
            return playerBoyCar.get();
        default:
            return nullptr;
    }
}

GameObject* TradeUpSuitors::Body(int k) const {
    switch (k) {
        case 1:
            return lv::Child(byke, 0);
        case 2:
            return lv::Child(moto, 0);
        case 3:
            return lv::Child(car, 0);
        default:
            return nullptr;
    }
}

Rigidbody2D* TradeUpSuitors::BodyRb(int k) const {
    GameObject* b = Body(k);
    return b ? b->GetComponent<Rigidbody2D>() : nullptr;
}

// A missing body reads as 0, which is also a possible position. The bridge rule in Update
// therefore tests Body(k) first; an arrival rule does not, so with a stop mark at or right of 0 it
// holds at once and the story moves on.
float TradeUpSuitors::BodyX(int k) const {
    GameObject* b = Body(k);
    return b ? b->transform().position().x : 0.0f;
}

// The velocity is cleared as well as locked, so no old speed is left when Release or Arrive
// changes the constraints. Calling it again on a still vehicle changes nothing, which Update
// relies on at the bridge.
void TradeUpSuitors::Freeze(int k) {
    if (Rigidbody2D* rb = BodyRb(k)) {
        rb->SetVelocity({0, 0});
        rb->SetConstraints(kFreezeAll);
    }
}

// Undoes both Arrive's mirroring and Freeze's lock. The constraints go before the velocity is set,
// because a body that is still frozen would not drive off. With no constraints left the body may
// also tilt, which Arrive prevents.
void TradeUpSuitors::Release(int k, float v) {
    GameObject* b = Body(k);
    if (!b) return;
    b->transform().SetLocalScale({1, 1, 1});
    if (Rigidbody2D* rb = BodyRb(k)) {
        rb->SetConstraints(0);
        rb->WakeUp();
        rb->SetVelocity({v, 0});
    }
}

// Swap calls this while the vehicle is still mirrored from its arrival; Release turns it round a
// second later.
void TradeUpSuitors::SeatGirl(int k) {
    Playerlv3* her = playerGirl.get();
    if (!her) return;
    her->BackPlayerToPosAmin();
    her->Turning(90);
    lv::SeatRider(her, Body(k), kPillion);
}

void TradeUpSuitors::PlaceBody(int k, float x) {
    GameObject* b = Body(k);
    if (!b) return;
    // Start hides the whole prop, not just its body, so the body's parent has to be shown again
    // here.
    if (GameObject* root =
            b->transform().parent() ? &b->transform().parent()->gameObject() : nullptr)
        lv::Show(root, true);
    // A vehicle from the previous scene may still be driving, so it is stopped before it is moved.
    // It stays locked afterwards: a caller that wants it to move must follow with Release.
    Freeze(k);
    if (Rigidbody2D* rb = BodyRb(k))
        rb->SetPosition({x, rb->position().y});
    else
        b->transform().SetPosition({x, b->transform().position().y, b->transform().position().z});
}

void TradeUpSuitors::PlaceWalker(float x, bool run) {
    Playerlv3* w = playerBoyWalk.get();
    if (!w) return;
    w->BackPlayerToPosAmin();
    Vec3 p = w->transform().position();
    w->transform().SetPosition({x, p.y, p.z});
    if (run) {
        w->Run(true);
    } else {
        lv::Trigger(w, "idie");
        w->Turning(90);
    }
}

void TradeUpSuitors::Arrive(int k, float x) {
    PlaceBody(k, x);
    if (GameObject* b = Body(k)) b->transform().SetLocalScale({-1, 1, 1});
    if (Rigidbody2D* rb = BodyRb(k)) {
        // Replaces the full lock PlaceBody has just set, leaving only rotation frozen, so the
        // vehicle can drive left without tipping over.
        rb->SetConstraints(kFreezeRotation);
        rb->WakeUp();
        rb->SetVelocity({-kDriveSpeed, 0});
    }
}

void TradeUpSuitors::Start() {
    lv::SetChoose(false);
    // The boy on foot never stands in the way of a vehicle.
    if (playerBoyWalk) lv::EnableComponent<CapsuleCollider2D>(&playerBoyWalk->gameObject(), false);
    // Each suitor rides his own vehicle, hidden until he comes.
    for (int k = 1; k <= 3; ++k)
        if (Playerlv3* s = Suitor(k)) {
            s->Turning(90);
            lv::SeatRider(s, Body(k), kDriverSeat);
        }
    lv::Show(byke, false);
    lv::Show(moto, false);
    lv::Show(car, false);
    StartRoutine(DelayStart());
}

void TradeUpSuitors::Next(int value) {
    // The value is stored first because DelayStart reads `check` to choose its block. The new
    // value also stops the rule that called this from holding again on the next frame.
    check = value;
    StartRoutine(DelayStart());
}

// Each call moves the camera as well as testing it, so Update must reach it only in the matching
// wait; the `check` test in front of each call sees to that. From stop 20 to stop 50 the pan takes
// about 30 / 50 = 0.6 s.
bool TradeUpSuitors::PanTo(int stop) const {
    return lv::PanCameraX(kPanSpeed) > kCameraStops[stop];
}

void TradeUpSuitors::Update() {
    if (!playerGirl || !playerBoyWalk) return;
    // The hand goal follows the boy's model until the bike has stopped. From 4 on he stands still
    // and Swap soon lets go of her hand, so the goal can stay where it is.
    if (check <= 3 && tagetIK)
        if (Transform* model = lv::AnimTransform(playerBoyWalk))
            tagetIK->SetPosition(model->position() + kHandHold);
    if (check == 1 && PanTo(0)) Next(2);
    // Vehicles arrive from the right, hence the test for at or left of the mark. At 10 units per
    // second and 60 frames per second a vehicle can overshoot by up to about 0.17 units before
    // Freeze stops it.
    if (check == 3 && tagetByke && BodyX(1) <= tagetByke->position().x) Next(4);
    if (check == 5 && PanTo(1)) Next(6);
    if (check == 7 && tagetMoto && BodyX(2) <= tagetMoto->position().x) Next(8);
    if (check == 9 && PanTo(2)) Next(10);
    if (check == 11 && tagetCar && BodyX(3) <= tagetCar->position().x) Next(12);
    if (check == 13 && PanTo(3)) Next(14);
    if (check == 15 && PanTo(4)) Next(16);
    if (check == 17 && cau) {
        const float bridge = cau->position().x;
        // The difference turns negative once a vehicle is past the bridge mark, so a large step in
        // one frame cannot miss the stop. With `cau` at x 130 the car stops from 126.8, the
        // motorbike from 124 and the bike from 122.
        auto within = [&](int k, float d) { return Body(k) && bridge - BodyX(k) < d; };
        if (within(3, kCarStop)) Freeze(3);
        if (within(2, kMotoStop)) Freeze(2);
        if (within(1, kBykeStop)) Freeze(1);
        // Only the boy on foot ends this wait; the vehicles are not checked, which is why block 20
        // freezes all three again.
        if (bridge - lv::AnimChildX(playerBoyWalk, 0) < kWalkStop) {
            lv::Trigger(playerBoyWalk, "idie");
            Next(20);
        }
    }
    ExtraRules();
}

// Takes 4.1 s in all: she is seated after 2.1 s, the new vehicle leaves at 3.1 s and the one left
// behind sets off at 3.5 s. The caller must have frozen vehicle `to` already.
Routine TradeUpSuitors::Swap(int from, int to) {
    Playerlv3* her = playerGirl.get();
    Playerlv3* left = Suitor(from);
    Playerlv3* him = Suitor(to);
    // Only the newcomer can lack an icon: the boy on foot and the girl get theirs in block 0, and
    // each later `from` was the `to` of the swap before.
    if (him && !him->icon) him->CreateIcon();
    co_await Wait(0.1f);
    lv::ShowIcon(left, "0");
    lv::ShowIcon(him, "love1");
    co_await Wait(1);
    lv::ShowIcon(her, "love");
    co_await Wait(1);
    // She holds a hand only in the first swap, and it has to be let go before she is moved to the
    // seat, or her arm would still reach for the old goal.
    if (from == 0)
        if (Animator* a = lv::Anim(her))
            if (auto* ik = a->gameObject().GetComponent<EnamyIK>()) ik->handValue = 0;
    SeatGirl(to);
    lv::ShowIcon(left, "tuc");
    lv::ShowIcon(him, "cuoi");
    co_await Wait(1);
    lv::ShowIcon(her, "0");
    lv::ShowIcon(him, "0");
    Release(to, kDriveSpeed);
    co_await Wait(0.4f);
    // The one left behind follows them.
    lv::ShowIcon(left, "0");
    if (from == 0)
        playerBoyWalk->Run(true);
    else
        Release(from, kDriveSpeed);
    co_await Wait(0.6f);
}

Routine TradeUpSuitors::BeforeOpeningEnds() {
    co_return;
}

Routine TradeUpSuitors::DelayStart() {
    Playerlv3* her = playerGirl.get();
    Playerlv3* walker = playerBoyWalk.get();
    if (!her || !walker) co_return;
    // The copy fixes which block this run plays, although the block itself changes `check` before
    // the run is over.
    const int phase = check;
    if (phase == 0) {
        // The riders get their icons when they pull up, so none shows before they are seen.
        walker->CreateIcon();
        her->CreateIcon();
        her->IsGirl(true);
        if (Animator* a = lv::Anim(her)) {
            auto* ik = lv::GetOrAdd<EnamyIK>(a->gameObject());
            ik->leftHand = nullptr;
            ik->rightHand = tagetIK.get();
            ik->handValue = 1;
        }
        her->OnWaking(true);
        walker->OnWaking(true);
        co_await Wait(0.5f);
        lv::ShowIcon(her, "love");
        lv::ShowIcon(walker, "love");
        co_await Wait(1.5f);
        lv::ShowIcon(her, "0");
        lv::ShowIcon(walker, "0");
        check = 1;
    }
    // For scene 0 this comes after the opening beat, when `check` is already 1; for the other
    // values it comes before the scene's own block.
    OnScene(phase);
    if (phase == 2) {
        // The couple strolls on; the bike pulls up in front of them.
        const float x = camCheck1 ? camCheck1->position().x : 0.0f;
        PlaceWalker(x, false);
        walker->OnWaking(true);
        her->BackPlayerToPosAmin();
        Vec3 p = her->transform().position();
        // She stands 0.6 to the left of the boy, on the side where kHandHold puts the hand goal,
        // 0.3 from his model.
        her->transform().SetPosition({x - 0.6f, p.y, p.z});
        co_await Wait(1.2f);
        lv::Trigger(walker, "idie");
        lv::Trigger(her, "idie");
        Arrive(1, x + kArriveFrom);
        check = 3;
    }
    if (phase == 4) {
        Freeze(1);
        // The routine is kept in a named local so that it lives until the await is over.
        Routine swap = Swap(0, 1);
        co_await swap;
        check = 5;
    }
    if (phase == 6) {
        const float x = camCheck2 ? camCheck2->position().x : 0.0f;
        // The bike was left driving off when the last scene ended; this brings it to the new spot
        // and stops it, with the boy on foot 2.6 behind.
        PlaceBody(1, x);
        PlaceWalker(x - 2.6f, false);
        co_await Wait(0.5f);
        lv::ShowIcon(walker, "tuc");
        Arrive(2, x + kArriveFrom);
        check = 7;
    }
    if (phase == 8) {
        Freeze(2);
        Routine swap = Swap(1, 2);
        co_await swap;
        lv::ShowIcon(walker, "0");
        walker->Run(true);
        check = 9;
    }
    if (phase == 10) {
        const float x = camCheck3 ? camCheck3->position().x : 0.0f;
        PlaceBody(2, x);
        PlaceBody(1, x - 2.2f);
        PlaceWalker(x - 3.8f, false);
        co_await Wait(0.5f);
        lv::ShowIcon(playerBoyByke.get(), "tuc");
        Arrive(3, x + kArriveFrom);
        check = 11;
    }
    if (phase == 12) {
        Freeze(3);
        Routine swap = Swap(2, 3);
        co_await swap;
        lv::ShowIcon(walker, "0");
        lv::ShowIcon(playerBoyByke.get(), "0");
        // Swap has set only the car and the motorbike moving, so the bike and the boy on foot are
        // sent after them here.
        Release(1, kDriveSpeed);
        walker->Run(true);
        check = 13;
    }
    if (phase == 14 || phase == 16) {
        // The convoy on the road, then onto the bridge: the car in front, the others behind.
        Transform* at = phase == 14 ? camCheck4.get() : camCheck5.get();
        const float x = at ? at->position().x : 0.0f;
        const float speed = phase == 14 ? kDriveSpeed : kBridgeSpeed;
        // The gaps differ from those at the bridge, so the stops are staggered. At the shared
        // speed of 6 the car has the shortest way to its stop, the motorbike 0.6 units more (0.1
        // s) and the bike 0.8 more.
        PlaceBody(3, x);
        PlaceBody(2, x - 3.4f);
        PlaceBody(1, x - 5.6f);
        PlaceWalker(x - 8.4f, true);
        for (int k = 1; k <= 3; ++k) Release(k, speed);
        if (phase == 14) {
            // The moto boy glowers at the car as they drive through the shot.
            co_await Wait(0.3f);
            lv::ShowIcon(playerBoyMoto.get(), "tuc");
            co_await Wait(0.5f);
            lv::ShowIcon(playerBoyMoto.get(), "0");
            co_await Wait(0.8f);
            // The shot has lasted 1.6 s by now, about 16 units of driving at speed 10, before the
            // camera moves on.
            check = 15;
        } else {
            check = 17;
        }
    }
    if (phase == 20) {
        // The boy on foot may reach his mark before a vehicle reaches its own, and Update no
        // longer stops vehicles once `check` is 20.
        for (int k = 1; k <= 3; ++k) Freeze(k);
        Routine last = BeforeOpeningEnds();
        co_await last;
        lv::CompleteOpening();
    }
}

}  // namespace pelmora
