/*
 * Plays a scene as a relay between Update and one routine, with `check` as the baton. Update waits
 * until a vehicle or a model reaches its mark, raises `check` and starts DelayScrpt1, which plays
 * the matching block and raises `check` again for Update's next test. The opening comes to rest at
 * 6, and nothing moves on until Play starts Delay, which sets 7. The last step, at 12, is the
 * double death.
 */
#include "levels/story/Story3.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"

namespace pelmora {

namespace {

// Gives nullptr when the vehicle has no child 0 or that child has no 2D body, so callers test the
// result before they use it.
Rigidbody2D* BodyOf(const Ref<GameObject>& vehicle) {
    GameObject* body = lv::Child(vehicle, 0);
    return body ? body->GetComponent<Rigidbody2D>() : nullptr;
}

float BodyX(Rigidbody2D* body) {
    return body ? body->transform().position().x : 0.0f;
}

// The vehicle body a rider sits on (lv::Seat), nullptr without one.
Transform* SeatOf(Rigidbody2D* body) {
    return body ? &body->transform() : nullptr;
}

}  // namespace

Ref<Story3> Story3::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story3& s) {
    return s.Need(s.playerBoy, "playerBoy") && s.Need(s.playerBoyCar, "playerBoyCar") &&
           s.Need(s.playerGirl, "playerGirl") && s.Need(s.byke, "byke") && s.Need(s.car, "car") &&
           s.Need(s.tagetByke, "tagetByke") && s.Need(s.tagetCar, "tagetCar") &&
           s.Need(s.cau, "cau") && s.Need(s.box, "box") && s.Need(s.sound, "sound") &&
           s.Need(s.sky, "sky") && s.Need(s.rain, "rain");
}
}  // namespace

void Story3::Fields(FieldVisitor& v) {
    v.Field("playerBoy", playerBoy);
    v.Field("playerBoyCar", playerBoyCar);
    v.Field("playerGirl", playerGirl);
    v.Field("byke", byke);
    v.Field("car", car);
    v.Field("tagetByke", tagetByke);
    v.Field("tagetCar", tagetCar);
    v.Field("cau", cau);
    v.Field("box", box);
    v.Field("sound", sound);
    v.Field("sky", sky);
    v.Field("rain", rain);
    v.Field("mtGirl", mtGirl);
    v.Field("check", check);
}

void Story3::Awake() {
    instance = this;
    // The opening's clock starts with the scene, not with the first frame.
    StartRoutine(DelayStart());
}

Rigidbody2D* Story3::BikeBody() const {
    return BodyOf(byke);
}
Rigidbody2D* Story3::CarBody() const {
    return BodyOf(car);
}

// The source on the car's body comes first, then one on the car object itself; with neither, the
// car stays silent.
void Story3::PlayCarAudio() const {
    GameObject* body = lv::Child(car, 0);
    AudioSource* audio = body ? body->GetComponent<AudioSource>() : nullptr;
    if (!audio && car) audio = car->GetComponent<AudioSource>();
    if (audio) audio->Play();
}

void Story3::Start() {
    if (!HasCast(*this)) return;
    lv::SetChoose(false);
    playerBoy->CreateIcon();
    playerBoyCar->CreateIcon();
    playerGirl->CreateIcon();

    lv::Trigger(playerBoy, "sitdown");
    lv::Blend(playerBoy, 0.25f);
    lv::TurnBy(playerBoy, -90);
    lv::Seat(*playerBoy, SeatOf(BikeBody()), kBikeSeat);
    // This tilt belongs to the seat only; DelayScrpt1 sets the angles back to 0 when he gets off.
    playerBoy->transform().SetLocalEulerAngles({0, 0, kBikeSeatTilt});

    lv::Trigger(playerBoyCar, "sitdown");
    lv::TurnBy(playerBoyCar, 90);
    lv::Seat(*playerBoyCar, SeatOf(CarBody()), {0, 0, 0});
    playerBoyCar->transform().Translate({-0.3f, 0, 0});

    lv::Blend(playerGirl, 0.5f);
    lv::Trigger(playerGirl, "sitdown");
    lv::Show(playerGirl->vay, true);
    playerGirl->IsGirl(true);
}

void Story3::Update() {
    if (!HasCast(*this)) return;
    // The bike rides towards larger x, so >= also catches a frame that oversteps: at 10 units/s a
    // 0.02 s frame covers 0.2 units. `check` must be raised before the routine starts, since
    // DelayScrpt1 picks its block by it and this test must not pass again.
    if (check == 1 && BodyX(BikeBody()) >= tagetByke->position().x) {
        check = 2;
        StartRoutine(DelayScrpt1());
    }
    // The mirror case: the car comes from the right at -10, hence <=.
    if (check == 3 && BodyX(CarBody()) <= tagetCar->position().x) {
        check = 4;
        StartRoutine(DelayScrpt1());
    }
    if (check == 5 && lv::AnimX(playerGirl) >= tagetCar->position().x) {
        check = 6;
        lv::Show(sound, false);
        lv::Trigger(playerGirl, "sitdown");
        lv::TurnBy(playerGirl, 180);
        Transform* model = lv::AnimTransform(playerGirl);
        // Her walk is measured on the model, not on her root object. The model goes back to the
        // root's origin before the root is seated, or the distance walked would be added to the
        // seat.
        model->SetLocalPosition({0, 0, 0});
        model->Translate({0.5f, -0.5f, 0});
        lv::Seat(*playerGirl, SeatOf(CarBody()), {0, 0, 0});
        lv::CompleteOpening();
    }
    // He stops 0.9 short of the car's mark: with the mark at x 5, this passes from 4.1 on.
    if (check == 8 && lv::AnimX(playerBoy) >= tagetCar->position().x - 0.9f) {
        check = 9;
        StartRoutine(DelayScrpt1());
    }
    // From the grab to the throw the thing rides in the boy's left hand.
    if (check == 10 && cau && playerBoy->amin)
        cau->transform().SetPosition(playerBoy->amin->BonePosition(Bone::LeftHand));
    // She sits in the car, so her x follows it. When `check` becomes 11 the car has been driving
    // right at 10 units/s for at least 3.5 s, some 35 units if nothing slows it, so this passes
    // only on the way back, 2 units before the mark.
    if (check == 11 && lv::AnimX(playerGirl) <= tagetCar->position().x + 2) {
        check = 12;
        // Both die in this step; the girl's hook runs first, so hers is the registered death.
        playerGirl->Ondie();
        playerBoyCar->Ondie();
        playerGirl->OnDieFocore2D(-10, 0);
        playerBoyCar->OnDieFocore2D(-10, 0);
    }
}

void Story3::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(Delay());
}

// Awake starts this without a cast test, so the bike is tested here. With a hole in the cast
// `check` still becomes 1, but Update returns early and the story goes no further.
Routine Story3::DelayStart() {
    co_await Wait(3);
    check = 1;
    if (Rigidbody2D* bike = BikeBody()) bike->SetVelocity({10, 0});
}

Routine Story3::Delay() {
    co_await Wait(1);
    check = 7;
    StartRoutine(DelayScrpt1());
}

// `check` is read once, on entry, so the caller must set it first. A block that raises it doesn't
// run on into the next one; that waits for Update. A value without a block does nothing.
Routine Story3::DelayScrpt1() {
    if (check == 2) {
        // Freezing holds the bike and its rider on the mark, whatever pushes them, until the last
        // block lifts it.
        if (Rigidbody2D* bike = BikeBody()) bike->SetConstraints(kFreezeAll);
        lv::ShowIcon(playerBoy.get(), "love");
        co_await Wait(1);
        lv::TurnBy(playerGirl, 40);
        lv::ShowIcon(playerGirl.get(), "loveone");
        co_await Wait(1);
        lv::ShowIcon(playerGirl.get(), "love");
        if (Rigidbody2D* body = CarBody()) body->SetVelocity({-10, 0});
        check = 3;
    } else if (check == 4) {
        if (Rigidbody2D* body = CarBody()) body->SetConstraints(kFreezeAll);
        lv::ShowIcon(playerBoyCar.get(), "love");
        co_await Wait(1);
        lv::ShowIcon(playerGirl.get(), "cuoi");
        co_await Wait(1);
        lv::TurnBy(playerGirl, -80);
        co_await Wait(1);
        lv::ShowIcon(playerGirl.get(), "money");
        co_await Wait(1);
        lv::ShowIcon(playerGirl.get(), "love");
        co_await Wait(1);
        lv::ShowIcon(playerBoy.get(), "buon");
        co_await Wait(1);
        co_await Wait(1);
        lv::Trigger(playerGirl, "walking");
        lv::Blend(playerGirl, 0.125f);
        // With the earlier turns this makes 40 - 80 - 50 = -90 from her first heading; the 180 at
        // the car then brings her to +90.
        lv::TurnBy(playerGirl, -50);
        check = 5;
    } else if (check == 7) {
        PlayCarAudio();
        co_await Wait(1);
        if (Rigidbody2D* body = CarBody()) {
            body->transform().SetLocalScale({-1, 1, 1});
            // The car has been frozen since it arrived, so the constraints must go before a
            // velocity can move it.
            body->SetConstraints(kConstraintNone);
            body->SetVelocity({10, 0});
        }
        co_await Wait(1.5f);
        playerBoy->transform().SetLocalEulerAngles({0, 0, 0});
        playerBoy->Turning(90);
        lv::AnimTransform(playerBoy)->Translate({0, -0.4f, 0});
        // Off the bike he walks on his own: the car that rams the bike later must not carry
        // him away with it.
        playerBoy->transform().SetParent(nullptr);
        lv::Blend(playerBoy, 0.25f);
        lv::Trigger(playerBoy, "walking");
        check = 8;
    } else if (check == 9) {
        lv::Trigger(playerBoy, "idie");
        lv::ShowIcon(playerBoy.get(), "tuc");
        co_await Wait(0.5f);
        // From here Update keeps `cau` at his left hand, for the 1.5 s until `check` becomes 11.
        check = 10;
        co_await Wait(1);
        lv::Blend(playerBoy, 0);
        lv::Trigger(playerBoy, "nem");
        co_await Wait(0.5f);
        // Ends the hold in Update before the thrown child is let go, and arms the test for the
        // girl's return.
        check = 11;
        if (GameObject* thrown = lv::Child(cau, 0)) {
            lv::EnableComponent<BoxCollider2D>(thrown, true);
            // The body is added only now, so physics has no hold on the thing while it is still
            // carried. Once detached, it no longer follows `cau`.
            auto* rb = thrown->AddComponent<Rigidbody2D>();
            rb->SetVelocity({1, 0});
            thrown->transform().SetParent(nullptr);
        }
        lv::Show(box, false);
        co_await Wait(0.5f);
        lv::ShowIcon(playerBoy.get(), "cuoi");
        lv::Trigger(playerBoy, "walking");
        playerBoy->Turning(-90);
        co_await Wait(0.5f);
        PlayCarAudio();
        co_await Wait(0.5f);
        if (Rigidbody2D* body = CarBody()) {
            body->transform().SetLocalScale({1, 1, 1});
            // Three times the speed it left with. Its constraints were already lifted when it
            // drove off, so the velocity is enough.
            body->SetVelocity({-30, 0});
        }
        // Freed so that the returning car can knock the bike away instead of hitting a fixed
        // obstacle.
        if (Rigidbody2D* bike = BikeBody()) bike->SetConstraints(kConstraintNone);
    }
}

}  // namespace pelmora
