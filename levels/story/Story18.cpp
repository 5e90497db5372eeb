/*
 * Plays a chain of suitors who fail one after another, all driven by the counter `check`. Start
 * launches DelayStart, whose block for the current value stages a scene and leaves `check` at a
 * value that Update watches each frame. When a position passes its mark, Update sets the next
 * value and starts DelayStart afresh, so the coroutine is entered many times and plays one block
 * per entry. Up to 16 the played values are even; 16 is also a watched value, and from 17 on the
 * played ones are odd. Block 23 ends the opening and leaves the rich man and his car ready for
 * DelayPlay.
 */
#include "levels/story/Story18.h"

#include "levels/LevelScript.h"
#include "levels/story/BalconySuitors.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<Story18> Story18::instance;

void Story18::Fields(FieldVisitor& v) {
    BalconyLevel::Fields(v);
    v.Field("tagetday", tagetday);
    v.Field("neo", neo);
    v.Field("dayIk", dayIk);
    v.Field("cauCam", cauCam);
    v.Field("cau", cau);
    v.Field("cauGay", cauGay);
    v.Field("car", car);
    v.Field("monetPatical", monetPatical);
}

void Story18::Awake() {
    instance = this;
}

// Relies on `check` being 0 at this point: with any other value DelayStart would skip the setup
// block that sets the time scale and hides the suitors.
void Story18::Start() {
    lv::SetChoose(false);
    StartRoutine(DelayStart());
}

// The leaps and falls below translate the animator's object, not the player's own transform, so
// its x is the one to compare with the marks.
float Story18::SuitorX(int i) const {
    return lv::AnimX(Suitor(i));
}

// Null when the rope has no child 1. Callers test for that, and Update looks the end up again on
// each frame that needs it.
Transform* Story18::RopeEnd() const {
    GameObject* end = lv::Child(dayIk, 1);
    return end ? &end->transform() : nullptr;
}

// Looks for the body on child 0, not on `car` itself, because that child is what drives and what
// the rich man is seated on.
Rigidbody2D* Story18::CarBody() const {
    GameObject* body = lv::Child(car, 0);
    return body ? body->GetComponent<Rigidbody2D>() : nullptr;
}

// The run-in sets its own blend and makes the icon, so a caller that wants other values must set
// them after this call, as block 10 does with blend 0 for suitor 4.
void Story18::RunEnamy(int i) {
    balcony::RunIn(Suitor(i), "Run 18");
}

// `dy` is applied once, as a small jump when the climb starts. Nothing here raises him frame by
// frame; the callers just wait (7, 4 and 5 seconds) while "walking" plays.
void Story18::Climb(int i, float dy) {
    Playerlv3* s = Suitor(i);
    lv::Blend(s, 3);
    lv::SetSpeed(s, 1.5f);
    lv::Trigger(s, "walking");
    if (Transform* t = lv::AnimTransform(s)) t->Translate({0, dy, 0});
}

// The order matters: the player is first brought to where his animator has been moved, then dies,
// then the ragdoll (child 2) is lifted 1.14, and the push comes last so that it acts on a ragdoll
// already in place.
void Story18::Fall(int i, float fx, float fy) {
    Playerlv3* s = Suitor(i);
    if (!s) return;
    s->BackPlayerToPosAminXY();
    s->Ondie();
    if (Transform* ragdoll = s->transform().GetChild(2)) ragdoll->SetLocalPosition({0, 1.14f, 0});
    s->OnDieFocore2D(fx, fy);
}

void Story18::Die3D(int i, Vec3 push) {
    balcony::DieOnSpot(Suitor(i), push);
}

// Seats him at the body's origin, then shifts him 0.3 back in x. The opening and the end of
// DelayPlay both use it, so the seat is the same on arrival and departure.
void Story18::SeatInCar() {
    Playerlv3* rich = Suitor(7);
    GameObject* body = lv::Child(car, 0);
    lv::SeatRider(rich, body, {0, 0, 0});
    if (rich) rich->transform().Translate({-0.3f, 0, 0});
}

// Each test sets `check` before it starts DelayStart, so the same test fails on the next frame and
// a block is not started twice. For example, suitor 0 passing the mark at 1 makes it 2, and block
// 2 later leaves it at 3 for the next test.
void Story18::Update() {
    const float stop = StopX();
    if (check == 1 && SuitorX(0) > stop) {
        check = 2;
        StartRoutine(DelayStart());
    }
    if (check == 3 && SuitorX(0) > stop) {
        check = 4;
        StartRoutine(DelayStart());
    }
    if (check == 5 && SuitorX(1) > stop) {
        check = 6;
        StartRoutine(DelayStart());
    }
    if (check == 7 && SuitorX(2) > stop) {
        check = 8;
        StartRoutine(DelayStart());
    }
    if (check == 9 && SuitorX(3) > stop) {
        check = 10;
        StartRoutine(DelayStart());
    }
    // The rope end stays in the hand through 12 as well, because block 12 spends 1.1 seconds on
    // the throw before it sets 13 and lets the end fly.
    if (check == 11 || check == 12) {
        Transform* hand = balcony::LeftHand(Suitor(4));
        if (Transform* end = RopeEnd(); end && hand) end->SetPosition(hand->position());
    }
    if (check == 11 && SuitorX(4) > stop - 0.3f) {
        check = 12;
        StartRoutine(DelayStart());
    }
    if (check == 13) {
        Transform* end = RopeEnd();
        if (end && tagetday) {
            Vec3 to = tagetday->position() - end->position();
            float left = to.Length();
            float step = kRopeSpeed * engine().time().deltaTime;
            // Snapping when the rest of the way fits in one step prevents overshooting, and also
            // covers a distance of 0, which would otherwise divide by zero below. At 20 units per
            // second and a 0.02 second frame the step is 0.4: with 10 left the end moves 4% of the
            // way, with 0.3 left it lands.
            if (left <= step) {
                end->SetPosition(tagetday->position());
                check = 14;
                StartRoutine(DelayStart());
            } else {
                end->SetPosition(end->position() + to * (step / left));
            }
        }
    }
    // Stands after the flight step so that the line is drawn to this frame's end position. Points
    // 0 and 1 exist because block 12 sets the count to 2 before it sets 13.
    if (check >= 13 && check <= 19) {
        GameObject* anchor = lv::Child(dayIk, 0);
        Transform* end = RopeEnd();
        LineRenderer* line = dayIk ? dayIk->GetComponent<LineRenderer>() : nullptr;
        if (line && anchor && end) {
            line->SetPosition(0, anchor->transform().position());
            line->SetPosition(1, end->position());
        }
    }
    // The carried ladder is not attached to suitor 5; its position is copied from his left hand
    // each frame, which stops once `check` leaves 15.
    if (check == 15) {
        Transform* hand = balcony::LeftHand(Suitor(5));
        if (cauCam && hand) cauCam->transform().SetPosition(hand->position());
        if (SuitorX(5) > stop - 0.3f) {
            check = 16;
            StartRoutine(DelayStart());
        }
    }
    // Block 16 sets no following value; this tilt test moves the story on. The active test keeps
    // the ladder's resting angle from counting before the block has shown it.
    if (check == 16 && cau && cau->activeInHierarchy()) {
        float tilt = cau->transform().localEulerAngles().z;
        if (tilt < kLadderUp) {
            check = 17;
            StartRoutine(DelayStart());
        }
    }
    if (check == 18 && SuitorX(6) > stop - 0.3f) {
        check = 19;
        StartRoutine(DelayStart());
    }
    // The mark is taken 5 units early because he is sitting in the moving car; at 22 he is on foot
    // and goes on to the mark itself.
    if (check == 20 && SuitorX(7) > stop - 5) {
        check = 21;
        StartRoutine(DelayStart());
    }
    if (check == 22 && SuitorX(7) > stop) {
        check = 23;
        StartRoutine(DelayStart());
    }
}

Routine Story18::DelayStart() {
    // The blocks below use suitors 0 to 7 by index, so with fewer than eight the whole opening is
    // left unplayed and `check` stays where it was.
    if (!girl || boy.size() < 8) co_return;
    Playerlv3* s0 = Suitor(0);
    if (check == 0) {
        co_await Wait(0.1f);
        engine().time().timeScale = kTimeScale;
        girl->IsGirl(true);
        lv::PlayState(girl, "idie hello18");
        // Hides the models, not the player objects. Suitor 0 is shown again just below, suitors 1
        // to 6 by RunEnamy, and suitor 7 in block 19.
        for (auto& s : boy)
            if (Transform* t = lv::AnimTransform(s)) t->gameObject().SetActive(false);
        s0->Turning(90);
        if (Transform* t = lv::AnimTransform(s0)) t->gameObject().SetActive(true);
        lv::PlayState(s0, "walking18");
        check = 1;
    }
    if (check == 2) {
        lv::Blend(s0, 1);
        lv::Trigger(s0, "idie");
        s0->CreateIcon();
        girl->CreateIcon();
        co_await Wait(0.1f);
        lv::ShowIcon(s0, "love");
        co_await Wait(1.5f);
        lv::ShowIcon(girl.get(), "loveone");
        co_await Wait(1);
        co_await balcony::IconRepeat(s0, "love1", 3);
        co_await Wait(1.5f);
        lv::ShowIcon(s0, "0");
        lv::Blend(s0, 1);
        lv::Trigger(s0, "walking");
        co_await Wait(2.5f);
        lv::Blend(s0, 0);
        lv::Trigger(s0, "run");
        check = 3;
    }
    // Rotation alone is frozen, replacing the earlier constraints, so the velocity of 2 forward
    // and 3 down can carry him off while he stays upright.
    if (check == 4) {
        // The first suitor runs on past the mark and drops into the canal.
        lv::SetInt(s0, "check", 0);
        co_await Wait(0.5f);
        s0->BackPlayerToPosAminXY();
        if (Transform* t = lv::AnimTransform(s0)) t->Translate({0, 1, 0});
        if (auto* body = s0->gameObject().GetComponent<Rigidbody2D>()) {
            body->SetConstraints(kFreezeRotation);
            body->SetVelocity({2, -3});
        }
        co_await Wait(1);
        lv::ShowIcon(girl.get(), "buon");
        co_await Wait(1);
        RunEnamy(1);
        co_await Wait(0.01f);
        lv::ShowIcon(Suitor(1), "love1");
        check = 5;
    }
    if (check == 6) {
        // Suitor 1 leaps for the wall and falls short.
        Playerlv3* s = Suitor(1);
        lv::ShowIcon(girl.get(), "loveone");
        lv::ShowIcon(s, "0");
        lv::SetSpeed(s, 1);
        lv::SetInt(s, "check", 0);
        co_await Wait(0.15f);
        Transform* body = lv::AnimTransform(s);
        // The leap is scripted, not simulated: 16 level steps give 3.04 in x, then 12 falling
        // steps add 2.28 in x and take 1.2 off y. The distance depends on the step counts, so
        // changing a count changes where he dies.
        for (int n = 0; n < 16; ++n) {
            if (body) body->Translate({0.19f, 0, 0});
            co_await Wait(0.012f);
        }
        for (int n = 0; n < 12; ++n) {
            if (body) body->Translate({0.19f, -0.1f, 0});
            co_await Wait(0.012f);
        }
        Die3D(1, {5, 0, 0});
        RunEnamy(2);
        lv::ShowIcon(Suitor(2), "love1");
        check = 7;
    }
    if (check == 8) {
        // Suitor 2 scrambles up and slams into the wall.
        Playerlv3* s = Suitor(2);
        lv::ShowIcon(s, "0");
        lv::SetSpeed(s, 1);
        lv::SetInt(s, "check", 0);
        co_await Wait(0.15f);
        Transform* body = lv::AnimTransform(s);
        // Twelve diagonal steps make 2.16 in x and 2.16 in y, which is where the hit sound and the
        // ragdoll start.
        for (int n = 0; n < 12; ++n) {
            if (body) body->Translate({0.18f, 0.18f, 0});
            co_await Wait(0.012f);
        }
        lv::PlayEffect(&SoundManager::hitFight);
        s->Ondie();
        if (Transform* ragdoll = s->transform().GetChild(2))
            ragdoll->SetLocalPosition({0, 1.14f, 0});
        lv::EnableComponent<CapsuleCollider2D>(&s->gameObject(), false);
        s->OnDieFocore3D(10, 5, 0);
        s->ShowDP3D();
        RunEnamy(3);
        lv::ShowIcon(Suitor(3), "0");
        check = 9;
    }
    if (check == 10) {
        // Suitor 3 hangs from the hook; it gives way.
        Playerlv3* s = Suitor(3);
        lv::SetInt(s, "check", 0);
        co_await Wait(0.15f);
        Transform* body = lv::AnimTransform(s);
        // Nine diagonal steps and the single lift after them bring him 1.62 across and 1.8 up to
        // the hook.
        for (int n = 0; n < 9; ++n) {
            if (body) body->Translate({0.18f, 0.18f, 0});
            co_await Wait(0.012f);
        }
        if (body) body->Translate({0, 0.18f, 0});
        lv::SetInt(s, "check", 1);
        co_await Wait(0.5f);
        // The hook starts to spin 0.2 seconds before he begins to drop, so it is seen to give way
        // first.
        if (Rigidbody2D* hook = lv::Body2D(neo)) hook->SetAngularVelocity(200);
        co_await Wait(0.2f);
        // Forty steps of 0.2 take him 8 down, well below the 1.8 he had climbed, before Fall turns
        // him into a ragdoll.
        for (int n = 0; n < 40; ++n) {
            if (body) body->Translate({0, -0.2f, 0});
            co_await Wait(0.025f);
        }
        lv::PlayEffect(&SoundManager::hitFight);
        Fall(3, 0, 2);
        lv::EnableComponent<CapsuleCollider2D>(&s->gameObject(), false);
        RunEnamy(4);
        lv::ShowIcon(Suitor(4), "0");
        // Must follow RunEnamy, which sets blend 1.
        lv::Blend(Suitor(4), 0);
        lv::Show(lv::Child(dayIk, 1), true);
        check = 11;
    }
    if (check == 12) {
        // Suitor 4 throws the rope up to the balcony.
        Playerlv3* s = Suitor(4);
        lv::Trigger(s, "idie");
        co_await Wait(0.1f);
        lv::SetInt(s, "check", 2);
        co_await Wait(1);
        lv::Show(lv::Child(dayIk, 0), true);
        // The line is enabled and given its two points before `check` becomes 13, the value at
        // which Update starts to write them.
        if (LineRenderer* line = dayIk ? dayIk->GetComponent<LineRenderer>() : nullptr) {
            line->SetEnabled(true);
            line->SetPositionCount(2);
        }
        check = 13;
    }
    // Suitor 4 is left climbing when the block ends; he stays on the rope through 15 and 16 until
    // block 17 kills him.
    if (check == 14) {
        Climb(4, 0.1f);
        co_await Wait(7);
        RunEnamy(5);
        lv::Blend(Suitor(5), 0);
        lv::ShowIcon(Suitor(5), "0");
        lv::Show(cauCam, true);
        check = 15;
    }
    if (check == 16) {
        // Suitor 5 stands his ladder up; it swings against the rope climber.
        lv::Trigger(Suitor(5), "idie");
        lv::Show(cauCam, false);
        lv::Show(cau, true);
        if (Rigidbody2D* ladder = cau ? cau->GetComponent<Rigidbody2D>() : nullptr)
            ladder->SetVelocity({3, 0});
    }
    // Played by a new run of DelayStart: the run that played block 16 reached this test with
    // `check` still at 16 and ended.
    if (check == 17) {
        Playerlv3* s4 = Suitor(4);
        lv::PlayEffect(&SoundManager::hitFight);
        s4->Ondie();
        lv::EnableComponent<CapsuleCollider2D>(&s4->gameObject(), false);
        s4->OnDieFocore3D(0, 0, 0);
        s4->ShowDP3D();
        co_await Wait(0.5f);
        // The ladder climbers' pose: the climb plays in place.
        lv::SetInt(Suitor(5), "check", 1);
        Climb(5, 0.2f);
        co_await Wait(4);
        RunEnamy(6);
        lv::ShowIcon(Suitor(6), "0");
        lv::Blend(Suitor(6), 0);
        check = 18;
    }
    if (check == 19) {
        lv::SetInt(Suitor(6), "check", 1);
        Climb(6, 0.2f);
        co_await Wait(5);
        // Two on the ladder is one too many.
        lv::Show(cau, false);
        lv::Show(cauGay, true);
        Transform* t5 = lv::AnimTransform(Suitor(5));
        Transform* t6 = lv::AnimTransform(Suitor(6));
        // Both climbers drop together, 30 steps of 0.18 or 5.4 in all, while the broken ladder is
        // already showing. The Fall calls after the loop push them to opposite sides.
        for (int n = 0; n < 30; ++n) {
            if (t5) t5->Translate({0, -0.18f, 0});
            if (t6) t6->Translate({0, -0.18f, 0});
            co_await Wait(0.025f);
        }
        lv::PlayEffect(&SoundManager::hitFight);
        Fall(5, -3, 0);
        Fall(6, 3, 0);
        co_await Wait(1);
        lv::Show(car, true);
        Playerlv3* rich = Suitor(7);
        rich->Turning(90);
        if (Transform* t = lv::AnimTransform(rich)) t->gameObject().SetActive(true);
        lv::PlayState(rich, "idie hello18");
        co_await Wait(0.01f);
        // He is seated before the car gets its speed, so he rides in with it from the start.
        SeatInCar();
        if (Rigidbody2D* body = CarBody()) body->SetVelocity({10, 0});
        check = 20;
    }
    if (check == 21) {
        Playerlv3* rich = Suitor(7);
        // Freezing stops the car at once and holds it while he courts her. DelayPlay has to lift
        // the constraints before it can drive off.
        if (Rigidbody2D* body = CarBody()) body->SetConstraints(kFreezeAll);
        rich->CreateIcon();
        co_await Wait(0.1f);
        lv::ShowIcon(rich, "love");
        co_await Wait(1.5f);
        lv::ShowIcon(girl.get(), "loveone");
        co_await Wait(1);
        co_await balcony::IconRepeat(rich, "love1", 3);
        lv::Trigger(rich, "walking");
        check = 22;
    }
    if (check == 23) {
        Playerlv3* rich = Suitor(7);
        // Switching the animator off holds his pose from the end of the opening until DelayPlay
        // switches it on again. `check` stays at 23, which no test in Update matches, so Update
        // starts nothing more.
        if (Animator* a = lv::Anim(rich)) a->SetEnabled(false);
        lv::ShowIcon(rich, "het");
        co_await Wait(1.5f);
        lv::CompleteOpening();
        lv::Show(sound, false);
    }
}

// Runs on waits alone and never touches `check`. It counts on the car standing frozen and the rich
// man's animator being off, as block 23 left them.
Routine Story18::DelayPlay() {
    Playerlv3* rich = Suitor(7);
    if (!girl || !rich) co_return;
    co_await Wait(0.5f);
    lv::Blend(rich, 1);
    if (Animator* a = lv::Anim(rich)) a->SetEnabled(true);
    co_await Wait(2);
    StartRoutine(lv::ZoomCamera(-3, 1, 3));
    lv::Trigger(rich, "idie");
    co_await Wait(1.5f);
    lv::Say(rich, WordIDs::MESS_LV_18_hey);
    co_await Wait(1);
    lv::Show(monetPatical, true);
    lv::Say(rich, WordIDs::MESS_LV_18_IhavemoneyID);
    co_await Wait(2.5f);
    StartRoutine(lv::ZoomCamera(3, 0, 15));
    co_await Wait(2.5f);
    StartRoutine(lv::ZoomCamera(-3, 2, 15));
    co_await Wait(2);
    lv::ShowIcon(girl.get(), "love");
    co_await Wait(2);
    // She hurries along the balcony to go down to him.
    girl->Turning(-90);
    lv::Blend(girl, 3);
    if (Transform* t = lv::AnimTransform(girl)) t->Translate({0, 0.1f, 0});
    lv::SetSpeed(girl, 1.5f);
    lv::Trigger(girl, "walking");
    co_await Wait(2);
    StartRoutine(lv::ZoomCamera(3, 0, 5));
    co_await Wait(6);
    lv::SetSpeed(girl, 1);
    lv::SetInt(girl, "check", 3);
    co_await Wait(1);
    Transform* her = lv::AnimTransform(girl);
    // Fifteen steps of 0.18 lower her 2.7 before the ragdoll takes over.
    for (int n = 0; n < 15; ++n) {
        if (her) her->Translate({0, -0.18f, 0});
        co_await Wait(0.025f);
    }
    lv::PlayEffect(&SoundManager::hitFight);
    // Switched off before Ondie, so that her death finds the die sound already disabled.
    if (AudioSource* die = lv::Effect(&SoundManager::die)) die->SetEnabled(false);
    girl->BackPlayerToPosAminXY();
    girl->Ondie();
    if (Transform* ragdoll = girl->transform().GetChild(2)) {
        // Set after Ondie and before the push, as in Fall, but lower and tilted by -60 degrees
        // instead of lifted by 1.14.
        ragdoll->SetLocalPosition({0, -1.7f, 0});
        ragdoll->SetLocalEulerAngles({0, 0, -60});
    }
    girl->OnDieFocore2D(-3, 0);
    co_await Wait(1);
    lv::Say(rich, WordIDs::MESS_SorryID);
    co_await Wait(2);
    lv::ShowIcon(rich, "cuoi");
    lv::Blend(rich, 0);
    rich->Turning(-90);
    lv::Trigger(rich, "walking");
    co_await Wait(1.5f);
    // Back in the car where he visibly is, then off the way he came.
    rich->BackPlayerToPosAmin();
    SeatInCar();
    if (Rigidbody2D* body = CarBody()) {
        // The constraints from block 21 go first, or the new velocity would not move the car.
        // Scale -1 in x mirrors the body, and he is turned once more afterwards because he sits on
        // the mirrored part.
        body->SetConstraints(kConstraintNone);
        if (GameObject* b = lv::Child(car, 0)) b->transform().SetLocalScale({-1, 1, 1});
        body->SetVelocity({-10, 0});
    }
    rich->Turning(90);
}

}  // namespace pelmora
