/*
 * Plays a scene in two cubicles through one phase counter shared by Update and the routines.
 * Update moves `check` on when a character or the thrown toilet passes a mark, and usually starts
 * a routine for the new phase. The opening stops at 6, and only Play, through DelayPlay, takes it
 * to 7. Throw then sets 9, and once the toilet is near the seat Update starts DelayPlay a second
 * time for the ending.
 */
#include "levels/story/Story16.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<Story16> Story16::instance;

void Story16::Fields(FieldVisitor& v) {
    v.Field("enamyGirl", enamyGirl);
    v.Field("enamyBoy", enamyBoy);
    v.Field("tagetdorGirl", tagetdorGirl);
    v.Field("tagetdorBoy", tagetdorBoy);
    v.Field("tagetBCGirl", tagetBCGirl);
    v.Field("tagetBCBoyl", tagetBCBoyl);
    v.Field("tagetNem", tagetNem);
    v.Field("boxRb", boxRb);
    v.Field("sound", sound);
    v.Field("check", check);
    v.Field("checkNem", checkNem);
}

void Story16::Awake() {
    instance = this;
}

void Story16::Start() {
    engine().time().timeScale = kTimeScale;
    lv::SetChoose(false);
    StartRoutine(DelayStart());
}

void Story16::Update() {
    // A missing object reads as x 0, so the tests check the reference first where 0 could pass for
    // a real position.
    auto x = [](const Ref<GameObject>& o) { return o ? o->transform().position().x : 0.0f; };
    if (check == 0 && tagetdorGirl && lv::AnimX(enamyGirl) > x(tagetdorGirl) - 0.3f) {
        check = 1;
        StartRoutine(DelayStart());
    }
    // This step needs no routine: she sits down and he sets off in the same frame, so he starts
    // walking only when she has arrived.
    if (check == 2 && tagetBCGirl && lv::AnimX(enamyGirl) > x(tagetBCGirl) - 0.4f) {
        check = 3;
        if (enamyGirl) enamyGirl->OnSitDown(false);
        if (enamyBoy) enamyBoy->OnWaking(false);
    }
    if (check == 3 && tagetdorBoy && lv::AnimX(enamyBoy) < x(tagetdorBoy) + 0.3f) {
        check = 4;
        StartRoutine(DelayStart());
    }
    if (check == 5 && tagetBCBoyl && lv::AnimX(enamyBoy) < tagetBCBoyl->position().x + 0.4f) {
        check = 6;
        StartRoutine(DelayStart());
    }
    // She carries the torn-out toilet in her right hand.
    if (checkNem == 1 && tagetBCGirl)
        if (Animator* a = lv::Anim(enamyGirl))
            if (Transform* hand = a->GetBoneTransform(Bone::RightHand))
                tagetBCGirl->transform().SetPosition(hand->position());
    // `check` 7 is set by DelayPlay as she starts to run, so this mark is not tested during the
    // opening.
    if (check == 7 && tagetNem && lv::AnimX(enamyGirl) < tagetNem->position().x) {
        check = 8;
        StartRoutine(Throw());
    }
    // Fires 2 units short of the seat: with the seat at x 12, once the toilet is past 10.
    // DelayPlay finds `check` at 10 and goes straight to its second branch.
    if (check == 9 && tagetBCBoyl && x(tagetBCGirl) > tagetBCBoyl->position().x - 2) {
        check = 10;
        StartRoutine(DelayPlay());
    }
}

void Story16::Play() {
    StartRoutine(DelayPlay());
}

Routine Story16::DoorOpen(Ref<GameObject> door) {
    lv::ShowChild(door, 0, false);
    lv::ShowChild(door, 1, true);
    co_await Wait(1);
    lv::ShowChild(door, 0, true);
    lv::ShowChild(door, 1, false);
}

Routine Story16::ThroughDoor(Playerlv3* who, Ref<GameObject> door) {
    Animator* a = lv::Anim(who);
    if (a) a->SetEnabled(false);
    // Started on its own, not awaited, so the character walks on after 0.3 s while the door stays
    // open for its full second.
    StartRoutine(DoorOpen(door));
    co_await Wait(0.3f);
    if (a) a->SetEnabled(true);
}

// The blocks are separate ifs, and `check` is read afresh after each wait. The two door blocks
// move it on before they wait, so Update can already look for the next mark.
Routine Story16::DelayStart() {
    Playerlv3* girl = enamyGirl.get();
    Playerlv3* boy = enamyBoy.get();
    if (!girl || !boy) co_return;
    if (check == 0) {
        co_await Wait(0.1f);
        girl->IsGirl(true);
        lv::Blend(girl, 0.125f);
        girl->OnWaking(true);
    }
    if (check == 1) {
        check = 2;
        co_await ThroughDoor(girl, tagetdorGirl);
    }
    if (check == 4) {
        check = 5;
        StartRoutine(lv::ZoomCamera(-2.5f, 1, 1));
        co_await ThroughDoor(boy, tagetdorBoy);
    }
    if (check == 6) {
        // He sits, glances at the partition, climbs up to peep over it; she sees him.
        boy->OnSitDown(true);
        co_await Wait(1);
        boy->CreateIcon();
        co_await Wait(1.5f);
        lv::PlayState(boy, "SittingMain");
        lv::ShowIcon(boy, "liec");
        co_await Wait(1.5f);
        lv::ShowIcon(boy, "0");
        if (Animator* a = lv::Anim(boy)) a->SetInteger("16check", 1);
        boy->Turning(-90);
        co_await Wait(1.5f);
        lv::ShowIcon(boy, "love");
        co_await Wait(1.5f);
        lv::Trigger(girl, "idie");
        co_await Wait(0.5f);
        if (Transform* t = lv::AnimTransform(girl)) t->Translate({-0.2f, 0, 0});
        girl->CreateIcon();
        co_await Wait(0.1f);
        lv::ShowIcon(girl, "het");
        lv::ShowIcon(boy, "het");
        girl->Turning(90);
        co_await Wait(0.5f);
        // Both hold their pose through the choice. DelayPlay switches her animator on again, but
        // his stays off until Throw.
        for (Playerlv3* p : {girl, boy})
            if (Animator* a = lv::Anim(p)) a->SetEnabled(false);
        co_await Wait(1);
        // Reached about 9 s into this block. `check` is still 6 here, which is the value DelayPlay
        // needs for its first branch.
        lv::CompleteOpening();
        lv::Show(sound, false);
    }
}

// Serves two moments, told apart by `check`: 6 when Play calls it, 10 when the toilet arrives. At
// any other value it does nothing.
Routine Story16::DelayPlay() {
    Playerlv3* girl = enamyGirl.get();
    Playerlv3* boy = enamyBoy.get();
    if (!girl || !boy) co_return;
    if (check == 6) {
        co_await Wait(1);
        lv::ShowIcon(girl, "tuc");
        co_await Wait(1.5f);
        lv::ShowIcon(girl, "0");
        if (Animator* a = lv::Anim(girl)) a->SetEnabled(true);
        check = 7;
        checkNem = 1;
        girl->Run(false);
        co_await Wait(0.2f);
        // Switches the leaves directly instead of through DoorOpen, which would close the door
        // again after 1 s.
        lv::ShowChild(tagetdorGirl, 0, false);
        lv::ShowChild(tagetdorGirl, 1, true);
        StartRoutine(lv::ZoomCamera(2.5f, 0, 5));
    } else if (check == 10) {
        lv::PlayEffect(&SoundManager::hitFight);
        BreakWall();
        // At 20 units/s the toilet covers about 0.8 units in this wait, so he falls slightly after
        // the partition breaks.
        co_await Wait(0.04f);
        boy->BackPlayerToPosAminXY();
        boy->Ondie();
        boy->OnDieFocore2D(5, 0);
    }
}

Routine Story16::Throw() {
    Playerlv3* girl = enamyGirl.get();
    if (!girl) co_return;
    girl->Turning(90);
    lv::Blend(girl, 1);
    lv::Trigger(girl, "nem");
    if (Animator* a = lv::Anim(enamyBoy)) {
        a->SetEnabled(true);
        a->SetInteger("16check", 2);
    }
    co_await Wait(1);
    if (Rigidbody2D* body = lv::Body2D(tagetBCGirl)) {
        body->SetMass(kMass);
        body->SetVelocity(kThrow);
        body->SetAngularVelocity(kSpin);
    }
    // Both counters change in the same step as the velocity, with no wait between. While
    // `checkNem` is 1 Update puts the toilet back in her hand every frame, which would undo the
    // flight.
    check = 9;
    checkNem = 2;
}

// Body2D is called for its effect on each part and its result is dropped. The four parts are found
// by child index, so the order of children under `boxRb` has to stay as it is.
void Story16::BreakWall() {
    GameObject* board = lv::Child(lv::Child(boxRb, 0), 0);
    for (GameObject* part :
         {lv::Child(board, 0), lv::Child(board, 1), lv::Child(boxRb, 1), lv::Child(boxRb, 2)})
        lv::Body2D(part);
}

}  // namespace pelmora
