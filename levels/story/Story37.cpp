/*
 * Drives a chain of fights from Update, with check as the main phase counter and a separate
 * counter for each of four later runners. Update moves the runners through ClimbUp, watches their
 * positions and starts a routine at each mark; DelayStart picks its branch by check, while
 * Black1Up, Blue1Up and Black2Up follow from the side counters. From 13 it is Black2Up that moves
 * the main counter on, to 14, which brings up the last fighter. DelayPlay closes the crash by
 * setting 18, and Play runs DelayPlay1 outside the counter.
 */
#include "levels/story/Story37.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"

namespace pelmora {

Ref<Story37> Story37::instance;

namespace {

// Copies the bone's position alone, so the prop keeps its own rotation; without an animator or
// bone it stays where it is.
void HoldAt(GameObject* prop, Playerlv3* who, Bone bone) {
    Animator* a = lv::Anim(who);
    Transform* hand = a ? a->GetBoneTransform(bone) : nullptr;
    if (prop && hand) prop->transform().SetPosition(hand->position());
}

// The two fighters face each other: `left` turns right, `right` turns left.
void FaceOff(Playerlv3* left, Playerlv3* right) {
    if (left) left->Turning(90);
    if (right) right->Turning(-90);
}

}  // namespace

void Story37::Fields(FieldVisitor& v) {
    v.Field("enamyBlack", enamyBlack);
    v.Field("enamyBlue", enamyBlue);
    v.Field("mtBlue", mtBlue);
    v.Field("coBlack", coBlack);
    v.Field("coBlue", coBlue);
    v.Field("tagetUpRed", tagetUpRed);
    v.Field("tagetUpBlue", tagetUpBlue);
    v.Field("tagetFight", tagetFight);
    v.Field("tagetCo", tagetCo);
    v.Field("handCo", handCo);
    v.Field("sound", sound);
    v.Field("check", check);
    v.Field("CheckEnamyBlack1", CheckEnamyBlack1);
    v.Field("checkd2", checkd2);
    v.Field("checkEnamyBlue2", checkEnamyBlue2);
    v.Field("checkEnamyBlake2", checkEnamyBlake2);
}

void Story37::Awake() {
    instance = this;
}

void Story37::Start() {
    engine().time().timeScale = kTimeScale;
    StartRoutine(DelayStart());
}

Playerlv3* Story37::Black(int i) const {
    // A slot past the end of a short list gives null like an empty reference, so callers handle
    // both with one check. The index must not be negative.
    return i < int(enamyBlack.size()) ? enamyBlack[size_t(i)].get() : nullptr;
}

Playerlv3* Story37::Blue(int i) const {
    return i < int(enamyBlue.size()) ? enamyBlue[size_t(i)].get() : nullptr;
}

void Story37::SetCo(bool black) {
    lv::Show(coBlack, black);
    lv::Show(coBlue, !black);
}

void Story37::FixPosition(Playerlv3* c) {
    Transform* t = lv::AnimTransform(c);
    if (!t || !tagetFight) return;
    Vec3 p = t->position();
    t->SetPosition({p.x, tagetFight->position().y, p.z});
}

void Story37::OndieEnamy(Playerlv3* c, float fx, float fy) {
    if (!c) return;
    lv::PlayEffect(&SoundManager::hitFight);
    c->BackPlayerToPosAminXY();
    c->Ondie();
    // The ragdoll is set in place before the throw below; a character without child 2 skips this
    // and is still thrown.
    if (GameObject* ragdoll = lv::ChildObject(c->transform(), 2))
        ragdoll->transform().SetLocalPosition({0.15f, 0.843f, 0});
    c->OnDieFocore2D(fx, fy);
}

bool Story37::ClimbUp(Playerlv3* who, int& phase, bool fromLeft) {
    const Transform* climb = fromLeft ? tagetUpRed.get() : tagetUpBlue.get();
    if (!who || !climb || !tagetFight) return false;
    if (phase == 1) {
        float x = lv::AnimX(who);
        // Runners from the left pass the mark with rising x, those from the right with falling x:
        // for marks at -4 and 4, -3.9 and 3.9 both count as reached.
        if (fromLeft ? x >= climb->position().x : x <= climb->position().x) {
            phase = 2;
            lv::Blend(who, 2);  // up the stairs
        }
    }
    // Tested after the block above, so the climb starts in the frame the mark is reached. Phase 3
    // matches neither test, which makes the call return true once per climb; FixPosition then sets
    // the exact floor height.
    if (phase == 2 && lv::ClimbTo(who, tagetFight->position().y, kClimbRise)) {
        phase = 3;
        FixPosition(who);
        return true;
    }
    return false;
}

void Story37::Update() {
    if (!tagetCo) return;
    const float pole = tagetCo->position().x;
    // The black flag must leave his hand at 4, because the planting branch keeps that value for
    // half a second after PlaceAt and Update would pull the flag back. The blue one can follow up
    // to 12, as its branch sets 13 right after PlaceAt.
    if (check <= 3) HoldAt(coBlack.get(), Black(0), Bone::LeftHand);
    if (check <= 12) HoldAt(coBlue.get(), Blue(0), Bone::RightHand);

    // Black 0 carries the flag up to the pole.
    if (check == 1) {
        // ClimbUp gets a local phase, since check numbers the whole chain: 1 goes in, and the 2
        // that comes out at the climb point is turned into check 2.
        int phase = 1;
        ClimbUp(Black(0), phase, true);
        if (phase == 2) check = 2;
    }
    if (check == 2) {
        int phase = 2;
        if (ClimbUp(Black(0), phase, true)) {
            check = 3;
            lv::Blend(Black(0), 0);
            if (Playerlv3* b = Black(0)) b->OnWaking(true);
        }
    }
    if (check == 3 && lv::AnimX(Black(0)) >= pole - 0.5f) {
        check = 4;
        StartRoutine(DelayStart());
    }
    // The && also holds back the pan itself: this call is made only while check is 5.
    if (check == 5 && lv::PanCameraX(kPanSpeed) >= kPanTo) {
        check = 6;
        StartRoutine(DelayStart());
    }
    // Blue 0 comes up the other side.
    if (check == 6) {
        int phase = 1;
        ClimbUp(Blue(0), phase, false);
        if (phase == 2) {
            check = 7;
            CheckEnamyBlack1 = 1;
            lv::Blend(Black(1), 0);
            if (Playerlv3* b = Black(1)) b->Run(true);
        }
    }
    if (check == 7) {
        int phase = 2;
        if (ClimbUp(Blue(0), phase, false)) {
            // 8 lasts only inside this block; at its end check is 9, so the distance test below
            // can already pass in this frame.
            check = 8;
            lv::Blend(Blue(0), 0);
            checkd2 = 1;
            lv::Blend(Blue(1), 0);
            if (Playerlv3* b = Blue(1)) b->Run(false);
            check = 9;
        }
    }
    if (check == 9 && lv::AnimX(Blue(0)) < lv::AnimX(Black(0)) + 3) {
        check = 10;
        StartRoutine(DelayStart());
    }
    if (check == 11 && lv::AnimX(Blue(0)) <= pole + 0.5f) {
        check = 12;
        StartRoutine(DelayStart());
    }

    // The later runners, each on its own counter.
    if (CheckEnamyBlack1 == 1 || CheckEnamyBlack1 == 2)
        if (ClimbUp(Black(1), CheckEnamyBlack1, true)) StartRoutine(Black1Up());
    if (checkd2 == 1 || checkd2 == 2)
        if (ClimbUp(Blue(1), checkd2, false)) StartRoutine(Blue1Up());
    if (checkEnamyBlue2 == 1 || checkEnamyBlue2 == 2)
        if (ClimbUp(Blue(2), checkEnamyBlue2, false)) {
            lv::Blend(Blue(2), 7);  // squares up and waits
            lv::Trigger(Blue(2), "idie");
        }
    if (checkEnamyBlake2 == 1 || checkEnamyBlake2 == 2)
        if (ClimbUp(Black(2), checkEnamyBlake2, true)) StartRoutine(Black2Up());

    // Blue 3, the last one up.
    if (check == 15) {
        int phase = 1;
        ClimbUp(Blue(3), phase, false);
        if (phase == 2) check = 16;
    }
    if (check == 16) {
        int phase = 2;
        if (ClimbUp(Blue(3), phase, false)) {
            check = 17;
            StartRoutine(DelayStart());
        }
    }
    if (check == 18 && lv::AnimDistance(Black(2), Blue(3)) < 1.2f) {
        check = 19;
        StartRoutine(DelayStart());
    }
}

void Story37::Play() {
    // check is left alone at 19, the kick exchange, for which Update has no test.
    StartRoutine(DelayPlay1());
}

Routine Story37::DelayStart() {
    Playerlv3* black0 = Black(0);
    Playerlv3* blue0 = Blue(0);
    if (!black0 || !blue0) co_return;
    if (check == 0) {
        lv::SetChoose(false);
        lv::Blend(black0, 0);
        black0->OnWaking(true);
        co_await Wait(3);
        black0->Run(true);
        check = 1;
    } else if (check == 4) {
        // Black 0 plants the black flag.
        lv::Blend(black0, 2);
        black0->Turning(180);
        lv::Trigger(black0, "idie");
        co_await Wait(0.1f);
        lv::PlaceAt(coBlack.get(), handCo.get());
        co_await Wait(0.5f);
        check = 5;
    } else if (check == 6) {
        for (const auto& b : enamyBlue)
            if (b) b->ColorChange(mtBlue);
        // check stays at 6, the value under which Update watches him for the climb point.
        lv::Blend(blue0, 0);
        blue0->Run(false);
    } else if (check == 10) {
        // Blue 0 leaps and knocks black 0 off the floor.
        lv::Blend(blue0, 1);
        lv::Trigger(blue0, "jump");
        // Started without co_await, so the leap goes on while this routine counts the 0.6 seconds
        // to the hit.
        StartRoutine(lv::Lunge(Ref<Playerlv3>(blue0), Ref<Playerlv3>(black0), 0.8f, 10, 0.05f));
        co_await Wait(0.6f);
        lv::EnableComponent<CapsuleCollider2D>(&black0->gameObject(), false);
        // From here the steps follow OndieEnamy, with a camera shake added; a change to how
        // fighters fall belongs in both places.
        black0->BackPlayerToPosAminXY();
        lv::PlayEffect(&SoundManager::hitFight);
        if (CameraManager* cam = lv::Camera()) cam->StartRoutine(cam->Vibrate1());
        black0->Ondie();
        if (GameObject* ragdoll = lv::ChildObject(black0->transform(), 2))
            ragdoll->transform().SetLocalPosition({0.15f, 0.843f, 0});
        black0->OnDieFocore2D(-20, 5);
        co_await Wait(0.3f);
        lv::Blend(blue0, 0);
        blue0->OnWaking(false);
        check = 11;
    } else if (check == 12) {
        // Blue 0 plants the blue flag in its place.
        blue0->Turning(180);
        lv::Trigger(blue0, "idie");
        co_await Wait(0.1f);
        lv::PlaceAt(coBlue.get(), handCo.get());
        check = 13;
        // Both flags now stand at handCo, so from here on a takeover is just a matter of which one
        // SetCo shows.
        SetCo(false);
    } else if (check == 14) {
        lv::Blend(Blue(3), 0);
        if (Playerlv3* b = Blue(3)) b->Run(false);
        check = 15;
    } else if (check == 17) {
        // The last two square up.
        Playerlv3* black2 = Black(2);
        Playerlv3* blue3 = Blue(3);
        if (!black2 || !blue3) co_return;
        lv::Blend(black2, 1);
        lv::Blend(blue3, 1);
        lv::Trigger(black2, "idie");
        lv::Trigger(blue3, "idie");
        FaceOff(black2, blue3);
        black2->CreateIcon();
        blue3->CreateIcon();
        co_await NextFrame();
        lv::ShowIcon(black2, "tucgian");
        lv::ShowIcon(blue3, "tucgian");
        co_await Wait(1.5f);
        // Black2Up has already hidden the blue flag, so the pole is bare until DelayPlay1 shows it
        // again.
        lv::Show(coBlack, false);
        StartRoutine(DelayPlay());
    } else if (check == 19) {
        // The kick exchange.
        Playerlv3* black2 = Black(2);
        Playerlv3* blue3 = Blue(3);
        if (!black2 || !blue3) co_return;
        lv::Blend(black2, 1);
        // Added up, the waits put the three hit sounds 0.45, 1.45 and 2.65 seconds after the first
        // kick starts; changing one wait shifts all the later ones.
        lv::PlayState(black2, "Kick");
        co_await Wait(0.45f);
        lv::PlayEffect(&SoundManager::hitFight);
        lv::Trigger(blue3, "hit");
        co_await Wait(0.7f);
        lv::PlayState(blue3, "Boxing");
        co_await Wait(0.3f);
        lv::PlayEffect(&SoundManager::hitFight);
        lv::PlayState(black2, "hit");
        co_await Wait(0.7f);
        lv::Blend(black2, 2);
        lv::PlayState(black2, "Kick");
        co_await Wait(0.5f);
        lv::PlayEffect(&SoundManager::hitFight);
        blue3->transform().Translate({-0.6f, 0, 0});
        lv::PlayState(blue3, "hitno");
        co_await Wait(1.5f);
        lv::Blend(black2, 0);
        black2->OnWaking(false);
        co_await Wait(1);
        // Both stand still through the choice; the play phase lets them go again.
        lv::Trigger(black2, "idie");
        black2->Turning(90);
        lv::EnableAnimator(black2, false);
        lv::EnableAnimator(blue3, false);
        lv::CompleteOpening();
        lv::Show(sound, false);
    }
}

Routine Story37::Black1Up() {
    // Black 1 comes up behind blue 0 and takes the pole back.
    Playerlv3* black1 = Black(1);
    lv::Blend(black1, 0);
    co_await Wait(0.35f);
    if (black1) black1->Turning(0);
    lv::Blend(black1, 7);
    lv::Trigger(black1, "jump");
    co_await Wait(0.35f);
    OndieEnamy(Blue(0), 20, 5);
    SetCo(true);
}

Routine Story37::Blue1Up() {
    Playerlv3* blue1 = Blue(1);
    co_await Wait(0.12f);
    lv::Blend(blue1, 8);
    lv::Trigger(blue1, "jump");
    // enamyBlack is indexed directly here, hence the size check; a shorter team passes an empty
    // Ref.
    StartRoutine(lv::Lunge(Ref<Playerlv3>(blue1),
                           enamyBlack.size() > 1 ? enamyBlack[1] : Ref<Playerlv3>(), 0.8f, 20,
                           0.05f));
    co_await Wait(1.2f);
    OndieEnamy(Black(1), -20, -5);
    co_await Wait(1);
    SetCo(false);
    // The third pair comes on.
    lv::Blend(Blue(2), 0);
    if (Playerlv3* b = Blue(2)) b->Run(false);
    // Raising the counters to 1 is what has Update watch these two runners; at 0 their climb
    // points would go unnoticed.
    checkEnamyBlue2 = 1;
    lv::Blend(Black(2), 0);
    if (Playerlv3* b = Black(2)) b->Run(true);
    checkEnamyBlake2 = 1;
}

Routine Story37::Black2Up() {
    Playerlv3* black2 = Black(2);
    Playerlv3* blue2 = Blue(2);
    if (!black2) co_return;
    lv::Trigger(black2, "idie");
    lv::Blend(black2, 4);
    lv::Blend(blue2, 11);
    lv::Trigger(blue2, "jump");
    co_await Wait(1);
    OndieEnamy(Blue(1), 20, 5);
    co_await Wait(1.5f);
    lv::Blend(blue2, 0);
    if (blue2) blue2->Run(false);
    Ref<Playerlv3> charging(blue2), waiting(black2);
    // Blue 2 comes from the right: with black 2 at x 4, the wait ends below 5.3. An empty Ref ends
    // it as well, so the routine does not wait forever for a fighter who is gone.
    auto close = [charging, waiting] {
        return !charging || !waiting || lv::AnimX(charging) < lv::AnimX(waiting) + 1.3f;
    };
    co_await WaitUntil(close);
    black2->Turning(150);
    lv::Blend(black2, 7);
    lv::Trigger(black2, "jump");
    // Lifted off the floor for the kick; FixPosition brings him down 0.6 seconds later.
    if (Transform* t = lv::AnimTransform(black2)) t->Translate({0, 0.3f, 0});
    OndieEnamy(blue2, -20, 5);
    SetCo(true);
    check = 14;
    lv::StartZoom(lv::CameraPoints(), -2, 0, 2);
    StartRoutine(DelayStart());
    co_await Wait(0.6f);
    FixPosition(black2);  // lands from the kick
}

Routine Story37::DelayPlay() {
    Playerlv3* black2 = Black(2);
    Playerlv3* blue3 = Blue(3);
    if (!black2 || !blue3) co_return;
    lv::ShowIcon(black2, "0");
    lv::ShowIcon(blue3, "0");
    co_await Wait(1);
    // They charge and crash into each other.
    lv::Blend(black2, 0);
    lv::Blend(blue3, 0);
    black2->Run(true);
    blue3->Run(false);
    Ref<Playerlv3> a(black2), b(blue3);
    auto met = [a, b] { return !a || !b || lv::AnimDistance(a, b) < 0.9f; };
    co_await WaitUntil(met);
    lv::Trigger(black2, "nga");
    lv::Trigger(blue3, "nga");
    StartRoutine(lv::StepMove(Ref<Transform>(&blue3->transform()), {0.06f, 0, 0}, 10, 0.02f));
    // Blue 3's push is started and black 2's awaited; the arguments match except for direction, so
    // waiting for one covers both.
    Routine apartBlack =
        lv::StepMove(Ref<Transform>(&black2->transform()), {-0.06f, 0, 0}, 10, 0.02f);
    co_await apartBlack;
    lv::PlayEffect(&SoundManager::hitFight);
    lv::StrongShake();
    co_await Wait(1);
    lv::Trigger(black2, "day");
    lv::Trigger(blue3, "day");
    FixPosition(black2);
    FixPosition(blue3);
    co_await Wait(2.5f);
    lv::Blend(black2, 0.625f);
    lv::Blend(blue3, 0.625f);
    FaceOff(black2, blue3);
    lv::Trigger(black2, "walking");
    lv::Trigger(blue3, "walking");
    // They crash at under 0.9 apart, inside the 1.2 at which Update starts the kicks, so 18 may be
    // set only once they have been pushed apart and are up again.
    check = 18;
}

Routine Story37::DelayPlay1() {
    Playerlv3* black2 = Black(2);
    Playerlv3* blue3 = Blue(3);
    if (!black2 || !blue3) co_return;
    // Lifts the freeze that DelayStart put on both animators before the choice, ahead of the
    // states played below.
    lv::EnableAnimator(black2, true);
    lv::EnableAnimator(blue3, true);
    co_await Wait(1);
    lv::PlayState(black2, "idie");
    lv::PlayState(blue3, "dung day");
    co_await Wait(1.5f);
    lv::Blend(blue3, 8);
    lv::PlayState(blue3, "jump");
    black2->Turning(-90);
    co_await Wait(1.2f);
    OndieEnamy(black2, -20, -5);
    co_await Wait(1.5f);
    SetCo(false);
}

}  // namespace pelmora
