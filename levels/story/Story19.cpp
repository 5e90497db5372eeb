/*
 * Plays nine suitors trying to reach a girl on a wall, as a state machine on `check` shared by
 * Update and two coroutines. Update compares positions each frame, keeps held props and hanging or
 * climbing suitors in place, and on a passed mark sets the next value and starts DelayStart, which
 * plays the matching block. Some steps, such as 14 to 15 and 23 to 24, happen within Update alone.
 * The opening ends with `check` at 35, which DelayPlay needs on entry; it sends suitor 8 to the
 * wall, and Update starts it a second time at 38 for the ending.
 */
#include "levels/story/Story19.h"

#include "levels/LevelScript.h"
#include "levels/story/BalconySuitors.h"
#include "platform/physics2d.h"
#include "stage/EnamyIK.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<Story19> Story19::instance;

namespace {
constexpr int kSuitors = 9;

// Where a hanging suitor's model sits below the point his raised hands hold.
constexpr Vec3 kHangBelow{-0.1f, 1.9f, 0};

// Adds the hand component to the animator's object on first use and reuses it later. Both poles
// pass one grip for the two hands, while the girl gets a null left target because just her right
// hand is held out. Null comes back when there is no animator.
EnamyIK* HandsOn(Playerlv3* who, Transform* right, Transform* left) {
    Animator* a = lv::Anim(who);
    if (!a) return nullptr;
    auto* ik = lv::GetOrAdd<EnamyIK>(a->gameObject());
    ik->rightHand = right;
    ik->leftHand = left;
    ik->handValue = 1;
    return ik;
}

// Looks the component up without adding it, so calling this for someone who never held anything
// does nothing. The hand targets stay set; their weight alone drops to 0.
void LetGo(Playerlv3* who) {
    Animator* a = lv::Anim(who);
    if (auto* ik = a ? a->gameObject().GetComponent<EnamyIK>() : nullptr) ik->handValue = 0;
}
}  // namespace

void Story19::Fields(FieldVisitor& v) {
    BalconyLevel::Fields(v);
    v.Field("gach", gach);
    v.Field("xaDon", xaDon);
    v.Field("xaDu", xaDu);
    v.Field("xaCamDai", xaCamDai);
    v.Field("xaDonDai", xaDonDai);
    v.Field("bapBenh", bapBenh);
    v.Field("rock", rock);
    v.Field("byke", byke);
    v.Field("car", car);
    v.Field("cau", cau);
    v.Field("cauCam", cauCam);
    v.Field("love", love);
    v.Field("tagetStopClib", tagetStopClib);
    v.Field("girlStop", girlStop);
    v.Field("tagetIK", tagetIK);
}

void Story19::Awake() {
    instance = this;
}

// Expects `check` to be 0, so that the first run of DelayStart plays the setup block. The
// colliders are off before that run begins.
void Story19::Start() {
    lv::SetChoose(false);
    // The suitors never stand in each other's way, nor in the way of what is thrown.
    for (auto& s : boy)
        if (s) lv::EnableComponent<CapsuleCollider2D>(&s->gameObject(), false);
    StartRoutine(DelayStart());
}

// Prefers the model's child 1 and falls back to the model itself when there is none. ClimbStep
// uses the model's own x, so the two can disagree about how far along the same suitor is.
float Story19::SuitorX(int i) const {
    Transform* model = lv::AnimTransform(Suitor(i));
    Transform* point = model ? model->GetChild(1) : nullptr;
    return point ? point->position().x : lv::AnimX(Suitor(i));
}

// Without `tagetStopClib` the wall counts as standing at x 0, and the marks measured from it shift
// accordingly.
float Story19::WallX() const {
    return tagetStopClib ? tagetStopClib->position().x : 0.0f;
}

// Does nothing until the model has reached the wall's face, so it can be called while he is still
// running up. From then on x is pinned to the face each frame, which keeps a forward-moving
// animation from carrying him into the wall, and y grows with frame time, so the climb is equally
// fast at any frame rate.
void Story19::ClimbStep(int i) {
    Transform* model = lv::AnimTransform(Suitor(i));
    if (!model) return;
    Vec3 at = model->position();
    const float face = WallX() - kWallGap;
    if (at.x < face) return;
    at.x = face;
    at.y += kClimbSpeed * engine().time().deltaTime;
    model->SetPosition(at);
}

// Copies the position for this one frame and leaves the rotation alone. The prop is not attached,
// so it follows the hand just as long as Update keeps calling this.
void Story19::Hold(const Ref<GameObject>& prop, Transform* hand) {
    if (prop && hand) prop->transform().SetPosition(hand->position());
}

// Subtracting the offset puts the model 0.1 right of the grip and 1.9 below it: a grip at (5, 4)
// gives a model at (5.1, 2.1). It must be repeated each frame, since the pole moves under physics.
void Story19::HangFrom(int i, GameObject* grip) {
    Transform* model = lv::AnimTransform(Suitor(i));
    if (model && grip) model->SetPosition(grip->transform().position() - kHangBelow);
}

// The rider sits on the vehicle's child 0, the same object that later gets the speed, so he
// travels with it. Callers play the driving pose after this.
void Story19::Ride(int i, const Ref<GameObject>& vehicle) {
    Playerlv3* s = Suitor(i);
    if (!s) return;
    s->Turning(90);
    if (Transform* t = lv::AnimTransform(s)) t->gameObject().SetActive(true);
    lv::SeatRider(s, lv::Child(vehicle, 0), {0, 0, 0});
    s->CreateIcon();
}

// The body becomes dynamic before it gets its velocity, because a static body would not move and a
// kinematic one would fly without gravity. The body is returned so that callers can add spin, and
// null means there is none.
Rigidbody2D* Story19::Launch(GameObject* prop, Vec2 v) {
    Rigidbody2D* body = lv::Body2D(prop);
    if (!body) return nullptr;
    body->SetBodyType(RigidbodyType2D::Dynamic);
    body->SetVelocity(v);
    return body;
}

void Story19::Update() {
    // The tests below use suitors up to index 8. DelayStart has the same guard, so an incomplete
    // cast leaves both idle.
    if (!girl || int(boy.size()) < kSuitors) return;
    const float stop = StopX();
    const float wall = WallX();
    // Sets `check` before starting the coroutine, so the test that called it no longer holds on
    // the next frame and the block is started once.
    auto next = [this](int value) {
        check = value;
        StartRoutine(DelayStart());
    };
    if (check == 1 && SuitorX(0) > stop) next(2);
    if (check == 3 && SuitorX(0) > wall - 0.6f) next(4);
    // Value 4 is played and watched at once: block 4 drops the brick, and this sees it come within
    // 1.8 above the suitor's model. With the model at y 0, that is a brick below 1.8.
    if (check == 4 && gach && gach->transform().position().y < lv::AnimY(Suitor(0)) + 1.8f) next(5);
    if (check >= 5 && check <= 7) Hold(xaDon, balcony::LeftHand(Suitor(1)));
    if (check == 6 && SuitorX(1) > stop) next(7);
    // The pole flies under physics and he is carried along by its grip; the grip's x, not his,
    // decides when he hits the wall.
    if (check == 8) {
        GameObject* grip = lv::Child(xaDu, 0);
        HangFrom(1, grip);
        if (grip && grip->transform().position().x > wall - 0.6f) next(9);
    }
    // Covers 11 too, because block 11 waits 0.3 seconds before it swaps the carried pole for the
    // planted one.
    if (check == 10 || check == 11) Hold(xaCamDai, balcony::LeftHand(Suitor(2)));
    if (check == 10 && SuitorX(2) > stop) next(11);
    if (check == 12) {
        GameObject* top = lv::Child(xaDonDai, 0);
        HangFrom(2, top);
        if (top && top->transform().position().x > wall - 0.6f) next(13);
    }
    // Only the blend changes here, so no block is started. The climb test below can already run on
    // the same frame, and ClimbStep holds off until he is at the wall.
    if (check == 14 && SuitorX(3) > wall - 2) {
        lv::Blend(Suitor(3), 2);
        check = 15;
    }
    if (check == 15) {
        ClimbStep(3);
        const float foot = tagetStopClib ? tagetStopClib->position().y : 0.0f;
        if (lv::AnimY(Suitor(3)) > foot + kGripLost) next(16);
    }
    if (check == 17) {
        Hold(bapBenh, balcony::LeftHand(Suitor(4)));
        if (SuitorX(4) > stop - 1.5f) next(18);
    }
    // The rock leaves the hand rising, so a downward velocity is required before its height
    // counts. It starts 1.6 above the model and has to come back to less than 0.6 above it.
    if (check == 19 && rock) {
        auto* body = rock->GetComponent<Rigidbody2D>();
        if (body && body->velocity().y < 0 &&
            rock->transform().position().y < lv::AnimY(Suitor(4)) + 0.6f)
            next(20);
    }
    if (check == 21) {
        GameObject* bike = lv::Child(byke, 0);
        if (bike && bike->transform().position().x > wall - 2.4f) next(22);
    }
    // The crash sound starts while the car is still 20 short of the mark, ahead of the hit that 24
    // waits for. The extra value also keeps the sound from being started again each frame.
    if (check == 23) {
        GameObject* body = lv::Child(car, 0);
        if (body && body->transform().position().x > stop - 20) {
            lv::PlayEffect(&SoundManager::CarCrash);
            check = 24;
        }
    }
    if (check == 24) {
        GameObject* body = lv::Child(car, 0);
        if (body && body->transform().position().x > wall - 3.2f) next(25);
    }
    if (check == 26) {
        Hold(cauCam, balcony::LeftHand(Suitor(7)));
        if (SuitorX(7) > wall - 1.5f) next(27);
    }
    if (check == 28) {
        ClimbStep(7);
        if (girlStop && lv::AnimY(Suitor(7)) >= girlStop->position().y) next(29);
    }
    // Keeps the girl's hand target beside suitor 7 while they hold hands. From 34 on the target
    // stays where it was last put, until block 35 lets go.
    if (check >= 31 && check <= 33 && tagetIK) {
        Transform* model = lv::AnimTransform(Suitor(7));
        if (model) tagetIK->SetPosition(model->position() + Vec3{0.35f, 1, 0});
    }
    if (check == 32) {
        Hold(rock, balcony::RightHand(Suitor(8)));
        if (SuitorX(8) > stop - 2) next(33);
    }
    // The rock stays in the hand while block 33 winds up. That block sets 34 right after the
    // launch with no wait between, so this line cannot pull the flying rock back.
    if (check == 33) Hold(rock, balcony::RightHand(Suitor(8)));
    if (check == 34 && rock && rock->transform().position().x >= lv::AnimX(Suitor(7)) - 0.1f)
        next(35);
    if (check == 36 && SuitorX(8) > wall - 4.5f) {
        lv::Blend(Suitor(8), 2);
        check = 37;
    }
    // The one test that starts DelayPlay instead of DelayStart; at 38 that coroutine goes straight
    // to its second half.
    if (check == 37) {
        ClimbStep(8);
        if (girlStop && lv::AnimY(Suitor(8)) >= girlStop->position().y) {
            check = 38;
            StartRoutine(DelayPlay());
        }
    }
}

Routine Story19::DelayStart() {
    if (!girl || int(boy.size()) < kSuitors) co_return;
    Playerlv3* her = girl.get();
    // Suitors are hidden by their models, and suitor 0 is shown again at once. The others appear
    // through RunIn or Ride when their turn comes.
    if (check == 0) {
        co_await Wait(0.1f);
        her->IsGirl(true);
        lv::PlayState(her, "idie hello19");
        for (auto& s : boy)
            if (Transform* t = lv::AnimTransform(s)) t->gameObject().SetActive(false);
        Playerlv3* s0 = Suitor(0);
        s0->Turning(90);
        if (Transform* t = lv::AnimTransform(s0)) t->gameObject().SetActive(true);
        lv::PlayState(s0, "walking19");
        check = 1;
    }
    if (check == 2) {
        // Suitor 0 courts her from the mark, then runs for the wall.
        Playerlv3* s0 = Suitor(0);
        lv::Blend(s0, 1);
        lv::Trigger(s0, "idie");
        s0->CreateIcon();
        her->CreateIcon();
        co_await Wait(0.1f);
        lv::ShowIcon(s0, "love");
        co_await Wait(1.5f);
        lv::ShowIcon(her, "love");
        co_await Wait(1);
        co_await balcony::IconRepeat(s0, "love1", 3);
        lv::ShowIcon(s0, "0");
        lv::ShowIcon(her, "0");
        lv::Blend(s0, 1);
        lv::PlayState(s0, "Run 19");
        check = 3;
    }
    if (check == 4) {
        // At the foot of the wall he looks up; the brick on the edge comes down.
        lv::Trigger(Suitor(0), "idie");
        co_await Wait(0.3f);
        // Zero velocity makes the brick simply drop, and the spin of 200 turns it as it falls.
        // `check` is left at 4 for Update to advance.
        if (Rigidbody2D* brick = Launch(gach.get(), {0, 0})) brick->SetAngularVelocity(200);
    }
    if (check == 5) {
        balcony::DieOnSpot(Suitor(0), {0, 0, 0});
        co_await Wait(1);
        lv::ShowIcon(her, "buon");
        co_await Wait(1);
        lv::ShowIcon(her, "0");
        balcony::RunIn(Suitor(1), "Run 19");
        lv::Show(xaDon, true);
        co_await Wait(0.01f);
        lv::ShowIcon(Suitor(1), "love1");
        check = 6;
    }
    if (check == 7) {
        // Suitor 1 plants his pole and swings up on it.
        Playerlv3* s = Suitor(1);
        lv::ShowIcon(s, "0");
        lv::Trigger(s, "idie");
        co_await Wait(0.3f);
        lv::Show(xaDon, false);
        lv::Show(xaDu, true);
        GameObject* grip = lv::Child(xaDu, 0);
        Transform* hold = grip ? &grip->transform() : nullptr;
        // Both hands are put on the grip before the launch. Once `check` is 8, Update hangs him
        // from that same grip each frame.
        HandsOn(s, hold, hold);
        Launch(xaDu.get(), {10, 5});
        check = 8;
    }
    // The hands are released before he dies, so that the grip no longer pulls on them.
    if (check == 9) {
        LetGo(Suitor(1));
        balcony::DieOnSpot(Suitor(1), {10, 0, 0});
        co_await Wait(1.5f);
        balcony::RunIn(Suitor(2), "Run 19");
        lv::ShowIcon(Suitor(2), "love1");
        lv::Show(xaCamDai, true);
        check = 10;
    }
    if (check == 11) {
        // Suitor 2 vaults with the long pole.
        Playerlv3* s = Suitor(2);
        lv::ShowIcon(s, "0");
        lv::Trigger(s, "idie");
        co_await Wait(0.3f);
        lv::Show(xaCamDai, false);
        lv::Show(xaDonDai, true);
        GameObject* top = lv::Child(xaDonDai, 0);
        Transform* hold = top ? &top->transform() : nullptr;
        HandsOn(s, hold, hold);
        // The negative spin turns the pole clockwise, so it tips over forward in the direction it
        // is thrown.
        if (Rigidbody2D* pole = Launch(xaDonDai.get(), {10, 8})) pole->SetAngularVelocity(-40);
        check = 12;
    }
    if (check == 13) {
        LetGo(Suitor(2));
        balcony::DieOnSpot(Suitor(2), {10, 0, 0});
        co_await Wait(1.5f);
        balcony::RunIn(Suitor(3), "Run 19");
        lv::ShowIcon(Suitor(3), "love1");
        check = 14;
    }
    if (check == 16) {
        // Suitor 3 climbs the bare wall and loses his grip half-way.
        balcony::DieOnSpot(Suitor(3), {0, -5, 0});
        co_await Wait(1.5f);
        balcony::RunIn(Suitor(4), "Run 19");
        lv::ShowIcon(Suitor(4), "love1");
        lv::Show(bapBenh, true);
        check = 17;
    }
    if (check == 18) {
        // Suitor 4 lays the seesaw down, stands on its low end and throws the rock up to come
        // down on the other.
        Playerlv3* s = Suitor(4);
        lv::ShowIcon(s, "0");
        lv::Trigger(s, "idie");
        Transform* model = lv::AnimTransform(s);
        if (bapBenh && model) {
            // This placement holds because `check` is already 18; at 17 Update would put the
            // seesaw back in his hand on the next frame.
            bapBenh->transform().SetPosition(model->position() + Vec3{1.2f, 0.1f, 0});
            bapBenh->transform().SetEulerAngles({0, 0, 0});
        }
        co_await Wait(0.5f);
        lv::Trigger(s, "nem");
        co_await Wait(0.3f);
        // The rock is moved to his raised hand before it is shown and launched, so it does not
        // appear at its old place first.
        if (rock && model) rock->transform().SetPosition(model->position() + Vec3{0.4f, 1.6f, 0});
        lv::Show(rock, true);
        Launch(rock.get(), {1.5f, 10});
        check = 19;
    }
    if (check == 20) {
        // The rock lands on the far end and flings him against the wall.
        Playerlv3* s = Suitor(4);
        // Sending the rock backwards at 4 clears it out of his path before the scripted flight
        // starts.
        if (rock)
            if (auto* body = rock->GetComponent<Rigidbody2D>()) body->SetVelocity({-4, 0});
        Transform* model = lv::AnimTransform(s);
        // Twenty steps add up to 4.4 across and 4 up. The ragdoll then starts from that point with
        // a push straight down.
        for (int n = 0; n < 20; ++n) {
            if (model) model->Translate({0.22f, 0.2f, 0});
            co_await Wait(0.02f);
        }
        balcony::DieOnSpot(s, {0, -5, 0});
        co_await Wait(1.5f);
        lv::Show(bapBenh, false);
        lv::Show(byke, true);
        Ride(5, byke);
        lv::PlayState(Suitor(5), "sitingDriving 19");
        co_await Wait(0.01f);
        lv::ShowIcon(Suitor(5), "love1");
        // The speed comes last, after he is seated and in his driving pose, so he is on the bike
        // from its first movement.
        if (Rigidbody2D* bike = lv::Body2D(lv::Child(byke, 0))) bike->SetVelocity({20, 0});
        check = 21;
    }
    if (check == 22) {
        // The bike stays where it hit the wall.
        if (Rigidbody2D* bike = lv::Body2D(lv::Child(byke, 0))) bike->SetConstraints(kFreezeAll);
        lv::PlayEffect(&SoundManager::bikeCrash);
        balcony::DieOnSpot(Suitor(5), {15, 0, 0});
        co_await Wait(1.5f);
        lv::Show(car, true);
        Ride(6, car);
        lv::PlayState(Suitor(6), "sitingDriving 19");
        co_await Wait(0.01f);
        lv::ShowIcon(Suitor(6), "love1");
        if (Rigidbody2D* body = lv::Body2D(lv::Child(car, 0))) body->SetVelocity({30, 0});
        check = 23;
    }
    if (check == 25) {
        // The car hits the wall and stays there: its loose parts fly and the driver dies.
        GameObject* carBody = lv::Child(car, 0);
        if (Rigidbody2D* body = lv::Body2D(carBody)) body->SetConstraints(kFreezeAll);
        // The loose parts are moved to the wreck, 1 ahead and 0.2 up, before they are shown. Each
        // direction is close to length 1, so times 15 each part leaves at a speed of about 15:
        // (-0.6, 0.8) becomes (-9, 12).
        if (GameObject* parts = lv::Child(car, 2); parts && carBody) {
            parts->transform().SetPosition(carBody->transform().position() + Vec3{1, 0.2f, 0});
            lv::Show(parts, true);
            static constexpr Vec2 kFling[] = {
                {-0.6f, 0.8f}, {0.3f, 0.95f}, {-0.9f, 0.45f}, {0.6f, 0.8f}};
            for (int n = 0; n < 4; ++n)
                if (GameObject* part = lv::Child(parts, n)) Launch(part, kFling[n] * 15.0f);
        }
        balcony::DieOnSpot(Suitor(6), {15, 0, 0});
        co_await Wait(1.5f);
        balcony::RunIn(Suitor(7), "Run 19");
        lv::ShowIcon(Suitor(7), "love1");
        lv::Show(cauCam, true);
        check = 26;
    }
    if (check == 27) {
        // Suitor 7 stands his ladder against the wall and climbs it.
        Playerlv3* s = Suitor(7);
        lv::ShowIcon(s, "0");
        lv::Trigger(s, "idie");
        lv::Show(cauCam, false);
        lv::Show(cau, true);
        // He starts climbing half a second after the ladder stands. Later ClimbStep raises him;
        // the blend and "walking" give just the look of it.
        co_await Wait(0.5f);
        lv::Blend(s, 3);
        lv::Trigger(s, "walking");
        check = 28;
    }
    if (check == 29) {
        // Up at last: he takes her hand.
        Playerlv3* s = Suitor(7);
        lv::Blend(s, 0);
        lv::Trigger(s, "idie");
        lv::Show(cau, false);
        lv::ShowIcon(s, "love");
        co_await Wait(1);
        HandsOn(her, tagetIK.get(), nullptr);
        // Set in the middle of the block so that Update starts moving the hand target right away.
        // No test advances from 31, so the rest of the block plays out undisturbed.
        check = 31;
        lv::ShowIcon(her, "love");
        lv::Show(love, true);
        co_await Wait(1.5f);
        co_await balcony::IconRepeat(s, "love1", 3);
        co_await Wait(1);
        balcony::RunIn(Suitor(8), "Run 19");
        lv::Show(rock, true);
        // While suitor 8 carries the rock its position is copied from his hand, so it is made
        // kinematic to keep gravity from working on it. The throw in block 33 makes it dynamic
        // again.
        if (Rigidbody2D* body = lv::Body2D(rock)) body->SetBodyType(RigidbodyType2D::Kinematic);
        check = 32;
    }
    if (check == 33) {
        // Suitor 8 will have none of it and throws the rock at him.
        Playerlv3* s8 = Suitor(8);
        lv::Trigger(s8, "idie");
        lv::ShowIcon(s8, "tuc");
        co_await Wait(1);
        StartRoutine(lv::ZoomCamera(-1, 2, 8));
        lv::Trigger(s8, "nem");
        co_await Wait(0.4f);
        lv::ShowIcon(s8, "0");
        if (Rigidbody2D* stone = Launch(rock.get(), {6, 10})) stone->SetAngularVelocity(-300);
        check = 34;
    }
    // Reached when the rock's x comes within 0.1 of suitor 7. It bounces back at 4 and half a
    // second later is slowed to 2.5. `check` is not moved on, since DelayPlay tests for 35.
    if (check == 35) {
        if (rock)
            if (auto* body = rock->GetComponent<Rigidbody2D>()) body->SetVelocity({-4, 0});
        LetGo(her);
        lv::Show(love, false);
        balcony::DieOnSpot(Suitor(7), {0, 0, 0});
        co_await Wait(0.5f);
        if (rock)
            if (auto* body = rock->GetComponent<Rigidbody2D>()) body->SetVelocity({-2.5f, 0});
        co_await Wait(0.5f);
        lv::ShowIcon(her, "buon");
        lv::ShowIcon(Suitor(8), "love");
        co_await Wait(1.5f);
        lv::CompleteOpening();
        lv::Show(sound, false);
    }
}

// Entered twice. The first run finds 35, sends suitor 8 running and ends with 36; Update then
// walks him to the wall and up, and starts the second run at 38. Called at any other value it does
// nothing.
Routine Story19::DelayPlay() {
    Playerlv3* s8 = Suitor(8);
    Playerlv3* her = girl.get();
    if (!her || !s8) co_return;
    if (check == 35) {
        lv::SetInt(s8, "check", -11);
        co_await Wait(1);
        lv::Trigger(s8, "run");
        check = 36;
        lv::ShowIcon(her, "tucgian");
        StartRoutine(lv::ZoomCamera(-1.5f, 1, 1.5f));
    }
    // `check` stays at 38 from here, and Update has no test for it, so the ending cannot be
    // started again.
    if (check == 38) {
        // He is up; she pushes him off.
        lv::Blend(s8, 0);
        lv::PlayState(s8, "idie hello19");
        Transform* model = lv::AnimTransform(her);
        if (model) model->Translate({0.2f, 0, 0});
        co_await Wait(0.5f);
        her->Turning(180);
        lv::SetInt(her, "check", 9);
        co_await Wait(0.3f);
        if (model) model->Translate({0, 0.3f, 0});
        lv::PlayEffect(&SoundManager::hitFight);
        StartRoutine(lv::ZoomCamera(2, 0, 10));
        s8->Ondie();
        s8->ShowDP3D();
        s8->OnDieFocore3D(0, 0, 0);
        // Follows Ondie and the zero push, so he is already a ragdoll when this stronger push,
        // -150 in x and 100 in y, throws him back off the wall.
        s8->OnDieFocore3DTaget(-150, 100, 0, 9);
        co_await Wait(1.5f);
        her->Turning(90);
        lv::SetInt(her, "check", -11);
        lv::Blend(her, 3);
        lv::PlayState(her, "walking19");
        lv::ShowIcon(her, "buon");
    }
}

}  // namespace pelmora
