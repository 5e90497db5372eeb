/*
 * Runs a timed stage scene as a state machine held in check. Update compares character positions
 * with the two bench marks, and at each mark raises check and starts a routine; the routine plays
 * the branch for that value and can hand back a new value for Update to wait on. Start begins the
 * chain at 0, and Play takes it up again at 8 for the second half. Start, Update and Play test
 * HasCast first, which is what lets the routines use the references without checks.
 */
#include "levels/story/Story36.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "platform/render.h"

namespace pelmora {

Ref<Story36> Story36::instance;

namespace {

// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story36& s) {
    // The chain stops at the first empty reference, so one call reports a single name; the next
    // hole shows up once that one is filled.
    return s.Need(s.mainPlayer, "mainPlayer") && s.Need(s.dBoy1, "dBoy1") &&
           s.Need(s.dGirl1, "dGirl1") && s.Need(s.dGirl2, "dGirl2") && s.Need(s.dBoy2, "dBoy2") &&
           s.Need(s.tagetGhe1, "tagetGhe1") && s.Need(s.tagetGhe2, "tagetGhe2") &&
           s.Need(s.loveEffct1, "loveEffct1") && s.Need(s.loveEffct2, "loveEffct2") &&
           s.Need(s.ghe, "ghe");
}

// Where a character is: the x of its animator object's second child (its reference point).
float X(const Ref<Playerlv3>& who) {
    return lv::AnimChildX(who, 1);
}

}  // namespace

void Story36::Fields(FieldVisitor& v) {
    v.Field("mainPlayer", mainPlayer);
    v.Field("dBoy1", dBoy1);
    v.Field("dGirl1", dGirl1);
    v.Field("dGirl2", dGirl2);
    v.Field("dBoy2", dBoy2);
    v.Field("tagetGhe1", tagetGhe1);
    v.Field("tagetGhe2", tagetGhe2);
    v.Field("loveEffct1", loveEffct1);
    v.Field("loveEffct2", loveEffct2);
    v.Field("ghe", ghe);
    v.Field("check", check);
}

void Story36::Start() {
    instance = this;
    if (!HasCast(*this)) return;
    if (Camera* cam = Camera::main(engine())) cam->orthographicSize -= kZoomIn;
    StartRoutine(DelayStart());
}

void Story36::SitDown(Playerlv3& who, float dx) {
    lv::Trigger(&who, "sitdown");
    lv::SetRotation(&who, {0, 180, 0});
    lv::Model(who).Translate({dx, -0.1f, 0});
}

void Story36::Update() {
    if (!HasCast(*this)) return;
    const float bench1 = tagetGhe1->position().x;
    const float bench2 = tagetGhe2->position().x;
    if (check == 0 && X(dBoy1) <= bench1 + 0.2f) {
        // check is raised before the routine starts: the routine picks its branch from it, and the
        // next frame no longer passes this test, so the step runs once.
        check = 1;
        StartRoutine(DelayStart());
    }
    if (check == 2 && X(mainPlayer) <= bench2) {
        check = 3;
        StartRoutine(DelayStart());
    }
    // The marks seat three people on bench 2: with the bench at x 2, the man stops at 2, she goes
    // on to 3.6, and the boyfriend halts between them at 2.5.
    if (check == 4 && X(dGirl2) >= bench2 + 1.6f) {
        check = 5;
        StartRoutine(DelayStart());
    }
    if (check == 6 && X(dBoy2) >= bench2 + 0.5f) {
        check = 7;
        StartRoutine(DelayStart());
    }
    // The play phase: the chair is in his right hand until the throw.
    if (check == 9 || check == 10) {
        Animator* a = lv::Anim(mainPlayer);
        if (Transform* hand = a ? a->GetBoneTransform(Bone::RightHand) : nullptr)
            ghe->transform().SetPosition(hand->position());
    }
    if (check == 9 && X(mainPlayer) <= bench2 - 5) {
        check = 10;
        StartRoutine(DelayPlay());
    }
    // The chair is flying right at 15 units per second, about 0.25 units in a 60 fps frame, so the
    // test is for having passed the point 0.3 short of him, not for being near it.
    if (check == 11 && ghe->transform().position().x >= X(dBoy2) - 0.3f) {
        check = 12;
        StartRoutine(DelayPlay());
    }
}

void Story36::Play() {
    if (!HasCast(*this)) return;
    // Update has no test for 8, so the phase waits for DelayPlay to set 9.
    check = 8;
    StartRoutine(DelayPlay());
}

Routine Story36::DelayStart() {
    Playerlv3& main = *mainPlayer;
    if (check == 0) {
        // Just the pose: SitDown would also turn and lower his model.
        lv::Trigger(&main, "sitdown");
        dBoy1->OnWaking(false);
        dGirl1->IsGirl(true);
        dGirl2->IsGirl(true);
        dGirl1->OnWaking(false);
        co_await Wait(0.5);
        main.CreateIcon();
    } else if (check == 1) {
        SitDown(*dBoy1);
        SitDown(*dGirl1, -0.4f);
        co_await Wait(1);
        lv::Blend(dGirl1, 0.5f);
        lv::SetRotation(dGirl1, {0, 180, -11});  // leaning together
        lv::SetRotation(dBoy1, {0, 180, 8});
        lv::Show(loveEffct1, true);
        co_await Wait(1.5);
        lv::ShowIcon(&main, "liec");
        co_await Wait(2);
        // This lift of 0.1 is taken back by the drop in SitDown when he reaches bench 2.
        lv::Model(main).Translate({0, 0.1f, 0});
        main.OnWaking(false);
        check = 2;
    } else if (check == 3) {
        SitDown(main);
        co_await Wait(1);
        lv::ShowIcon(&main, "fa");
        co_await Wait(1.5);
        dGirl2->OnWaking(true);
        check = 4;
    } else if (check == 5) {
        SitDown(*dGirl2);
        co_await Wait(1.5);
        lv::ShowIcon(&main, "cuoi");
        co_await Wait(1.5);
        lv::ShowIcon(&main, "love");
        dGirl2->CreateIcon();
        lv::Blend(dGirl2, 0.5f);
        co_await Wait(1.5);
        lv::ShowIcon(dGirl2.get(), "loveone");
        dBoy2->OnWaking(true);
        check = 6;
    } else if (check == 7) {
        SitDown(*dBoy2);
        co_await Wait(1.5);
        dBoy2->CreateIcon();
        lv::ShowIcon(&main, "liec");
        co_await Wait(1.5);
        lv::ShowIcon(dGirl2.get(), "cuoi");
        co_await Wait(1.5);
        lv::ShowIcon(dBoy2.get(), "love");
        lv::SetRotation(dBoy2, {0, 165, 0});  // turned to her
        co_await Wait(1.5);
        lv::Model(*dGirl2).Translate({-0.2f, 0, 0});
        lv::Model(*dBoy2).Translate({0.2f, 0, 0});
        lv::ShowIcon(dGirl2.get(), "loveone");
        co_await Wait(1.5);
        lv::ShowIcon(&main, "tucgian");
        lv::Show(loveEffct2, true);
        co_await Wait(1.5);
        lv::ShowIcon(dGirl2.get(), "0");
        lv::ShowIcon(dBoy2.get(), "0");
        // check stays at 7, which Update ignores, until Play sets 8.
        lv::CompleteOpening();
    }
}

Routine Story36::DelayPlay() {
    Playerlv3& main = *mainPlayer;
    if (check == 8) {
        co_await Wait(1);
        check = 9;  // the chair is in his hand from now on
        main.OnWaking(false);
    } else if (check == 10) {
        main.Turning(90);
        lv::Blend(&main, 1);
        lv::Trigger(&main, "nem");
        co_await Wait(1);
        // No wait separates the launch from check 11, so Update stops pinning the chair to the
        // hand before it can pull it back in flight.
        lv::Launch(ghe.get(), kChairVelocity, kChairSpin);  // its collider goes on as it flies
        check = 11;
    } else if (check == 12) {
        lv::EnableComponent<CapsuleCollider2D>(&main.gameObject(), false);
        dBoy2->BackPlayerToPosAminXY();
        lv::PlayEffect(&SoundManager::hitFight);
        dBoy2->Ondie();
        dBoy2->OnDieFocore2D(20, 0);
        lv::ShowIcon(dGirl2.get(), "het");
        co_await Wait(1);
        for (Playerlv3* p : {dBoy1.get(), dGirl1.get(), dGirl2.get()}) lv::Blend(p, 0);
        // Counted from the hit, the three leave after 1, 1.5 and 2 seconds.
        dBoy1->Run(true);
        co_await Wait(0.5);
        dGirl1->Run(false);
        co_await Wait(0.5);
        dGirl2->Run(true);
        lv::Show(loveEffct1, false);
        lv::Show(loveEffct2, false);
    }
}

}  // namespace pelmora
