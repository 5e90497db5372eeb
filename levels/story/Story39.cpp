/*
 * Plays a road fight as a chain of phases held in `check`. Update watches distances and camera
 * pans each frame; when a rule is met it raises `check` first, so the rule cannot fire twice, and
 * for the fights and the ending it then starts DelayStart. DelayStart plays the one phase it finds
 * and sets the number that arms the next rule: 2 leads to 3, 4 to 5 and 8 to 9. Phase 11 ends the
 * opening, after which Play starts DelayPlay, which leaves `check` alone.
 */
#include "levels/story/Story39.h"

#include "levels/LevelScript.h"
#include "platform/camera_brain.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "stage/Enamy.h"
#include "stage/GetGun.h"

namespace pelmora {

Ref<Story39> Story39::instance;

namespace {

// World x of the reference point (the animator's second child) of a character.
float RefX(const Ref<Playerlv3>& who) {
    Transform* model = lv::AnimTransform(who);
    Transform* ref = model ? model->GetChild(1) : nullptr;
    // Falls back to the animator's own x when the model or its second child is missing, so
    // distance tests still get a number.
    return ref ? ref->position().x : lv::AnimX(who);
}

// Puts `prop` at a hand bone of `who`, turned as the bone is.
void HoldAt(GameObject* prop, const Ref<Playerlv3>& who, Bone bone) {
    Animator* a = lv::Anim(who);
    Transform* hand = a ? a->GetBoneTransform(bone) : nullptr;
    if (!prop || !hand) return;
    // The prop is not parented to the hand, so it follows only as long as this is called every
    // frame.
    prop->transform().SetPosition(hand->position());
    prop->transform().SetRotation(hand->rotation());
}

}  // namespace

void Story39::Fields(FieldVisitor& v) {
    v.Field("boyMain", boyMain);
    v.Field("enamy1", enamy1);
    v.Field("enamy2", enamy2);
    v.Field("enamy3", enamy3);
    v.Field("enamy4", enamy4);
    v.Field("sword", sword);
    v.Field("swordPlayer", swordPlayer);
    v.Field("chotCau", chotCau);
    v.Field("sound", sound);
    v.Field("check", check);
}

void Story39::Awake() {
    instance = this;
    // The level is framed through the camera brain; scenes that lack one get it here.
    if (Camera* cam = Camera::main(engine())) lv::GetOrAdd<CameraBrain>(cam->gameObject());
}

void Story39::Start() {
    StartRoutine(DelayStart());
}

// The test is one-sided: with `other` at x 20 and d 3.5 it turns true past 16.5 and stays true
// after the hero has passed. The `check` guard in Update is what makes each rule fire once. A
// missing `other` gives false, which holds the chain at that phase.
bool Story39::Within(const Ref<Playerlv3>& other, float d) const {
    return other && RefX(boyMain) > RefX(other) - d;
}

// The lifts are relative and add up: 0.3, 0.1 and 0.1 in the opening and 0.2 in the play phase
// raise the hero by 0.7 in all.
void Story39::Lift(float dy) {
    if (Transform* t = lv::AnimTransform(boyMain)) t->Translate({0, dy, 0});
}

void Story39::Update() {
    if (!boyMain) return;
    // The second attacker is set running while the first is still 6 away, so that he is already on
    // his way when the first one falls.
    if (check == 0 && Within(enamy1, 6)) {
        check = 1;
        if (enamy2) enamy2->Turning(-90);
        lv::PlayState(enamy2, "Run 20");
    }
    if (check == 1 && Within(enamy1, 3.5f)) {
        check = 2;
        StartRoutine(DelayStart());
    }
    if (check == 3 && Within(enamy2, 2.4f)) {
        check = 4;
        StartRoutine(DelayStart());
    }
    // The test of `check` comes first so that PanCameraX is called, and the camera moved, only
    // during this phase.
    if (check == 5 && lv::PanCameraX(kPanSpeed) >= kPan1) {
        check = 6;
        if (enamy3) enamy3->Turning(-90);
        lv::Blend(enamy3, 4);
        lv::PlayState(enamy3, "walking20");
    }
    // Stops at 9, once the third attacker is down. From 6 to 8 the sword is put back in his hand
    // every frame.
    if (check >= 6 && check <= 8) HoldAt(sword.get(), enamy3, Bone::LeftHand);
    if (check == 6 && swordPlayer && RefX(boyMain) > swordPlayer->transform().position().x) {
        check = 7;
        lv::Blend(boyMain, 4);
        lv::PlayState(boyMain, "walking20");
    }
    // Has no upper bound: the sword stays in the hero's hand through the rest of the opening and
    // the play phase.
    if (check >= 7) HoldAt(swordPlayer.get(), boyMain, Bone::RightHand);
    if (check == 7 && Within(enamy3, 3.5f)) {
        check = 8;
        StartRoutine(DelayStart());
    }
    if (check == 9 && lv::PanCameraX(kPanSpeed) >= kPan2) check = 10;
    if (check == 10) {
        Enamy* gunman = enamy4 ? enamy4->GetComponent<Enamy>() : nullptr;
        Animator* a = gunman ? gunman->amin.get() : nullptr;
        // Measured from the gunman's animator object, not from a reference point. With him at x 50
        // the opening ends as the hero passes 37.
        if (a && RefX(boyMain) > a->transform().position().x - 13) {
            check = 11;
            StartRoutine(DelayStart());
        }
    }
}

void Story39::Play() {
    StartRoutine(DelayPlay());
}

// The branch is chosen once, from the value of `check` at the start of the run. A run plays a
// single phase and ends; setting `check` inside it only arms the next rule in Update.
Routine Story39::DelayStart() {
    Playerlv3* hero = boyMain.get();
    if (!hero) co_return;
    if (check == 0) {
        lv::SetChoose(false);
        // The gunman stands still on the bridge until it gives way.
        if (auto* body = enamy4 ? enamy4->GetComponent<Rigidbody2D>() : nullptr)
            engine().Destroy(body);
        co_await Wait(0.4f);
        hero->Turning(90);
        lv::PlayState(hero, "walking20");
        co_await Wait(1);
        if (enamy1) enamy1->Turning(-90);
        lv::PlayState(enamy1, "Run 20");
    } else if (check == 2) {
        // One blow fells the first attacker.
        hero->Turning(0);
        // This is the animator's integer that picks a move, not the phase field of the same name.
        // It goes back to 0 after the strike.
        lv::SetInt(hero, "check", 1);
        co_await Wait(0.4f);
        Lift(0.3f);
        lv::PlayEffect(&SoundManager::hitFight);
        if (Playerlv3* e = enamy1.get()) {
            e->Ondie();
            e->OnDieFocore3D(0, 0, 0);
            e->ShowDP3D();
            e->OnDieFocore3DTaget(100, 100, 0, 9);
        }
        co_await Wait(0.4f);
        hero->Turning(90);
        // The strike has played out; back to 0 so the run is not held in the move state.
        lv::SetInt(hero, "check", 0);
        lv::Trigger(hero, "run");
        // Set last, so that the distance to the second attacker is not tested until the hero is
        // running again.
        check = 3;
    } else if (check == 4) {
        // Three blows traded with the second attacker.
        lv::SetInt(hero, "check", 2);
        lv::SetInt(enamy2, "check", 3);
        // The blows sound 0.7, 1.5 and 2.85 s after the moves start, and the attacker falls at
        // 3.85 s. These waits are matched to the animations, so a change to either needs a change
        // to the other.
        co_await Wait(0.7f);
        Lift(0.1f);
        lv::PlayEffect(&SoundManager::hitFight);
        co_await Wait(0.8f);
        lv::PlayEffect(&SoundManager::hitFight);
        co_await Wait(1.35f);
        lv::PlayEffect(&SoundManager::hitFight);
        co_await Wait(1);
        if (Playerlv3* e = enamy2.get()) {
            e->Ondie();
            e->OnDieFocore3D(0, 0, 0);
        }
        lv::SetInt(hero, "check", 0);
        lv::Trigger(hero, "run");
        // The hero runs for a second before 5 lets the camera start panning.
        co_await Wait(1);
        check = 5;
    } else if (check == 8) {
        // The sword stroke: the third attacker falls and his blade flies loose.
        lv::SetInt(hero, "check", 4);
        co_await Wait(0.5f);
        lv::PlayEffect(&SoundManager::sword);
        if (Playerlv3* e = enamy3.get()) {
            e->Ondie();
            e->OnDieFocore3D(0, 0, 0);
            e->ShowDP3D();
        }
        // `check` stays 8 for two more seconds, during which Update keeps moving the sword with
        // the fallen man's hand. The blade has to leave its parent here, or it would be dragged
        // along.
        if (GameObject* blade = lv::Child(sword, 0)) {
            lv::GetOrAdd<Rigidbody>(*blade);
            blade->transform().SetParent(nullptr, true);
        }
        lv::SetInt(hero, "check", 0);
        co_await Wait(1);
        lv::Trigger(hero, "walking");
        co_await Wait(1);
        Lift(0.1f);
        check = 9;
    } else if (check == 11) {
        // Freezes the hero in his pose while the choice is open; DelayPlay switches the animator
        // back on.
        lv::EnableAnimator(hero, false);
        lv::CompleteOpening();
        lv::Show(sound, false);
    }
}

Routine Story39::DelayPlay() {
    Playerlv3* hero = boyMain.get();
    if (!hero) co_return;
    co_await Wait(1);
    if (Animator* a = lv::Anim(hero)) a->SetEnabled(true);
    lv::SetSpeed(hero, 1.5f);
    lv::SetInt(hero, "check", 6);
    co_await Wait(0.15f);
    Lift(0.2f);
    GetGun* gun = enamy4 ? enamy4->GetComponent<GetGun>() : nullptr;
    if (gun) {
        gun->speed *= 0.5f;
        // The gun moves only while this flag is set, here for 0.35 s.
        gun->moveGun = true;  // the gun rises
    }
    co_await Wait(0.35f);
    if (gun) gun->moveGun = false;
    co_await Wait(0.45f);
    // The cut sounds 0.95 s after the slash move is set (0.15 + 0.35 + 0.45), and the pin vanishes
    // in the same step.
    lv::PlayEffect(&SoundManager::sword);
    // The pin is cut: the bridge gives way under the gunman.
    if (enamy4) lv::Body2D(enamy4);
    lv::Show(chotCau, false);
    co_await Wait(1.5f);
    lv::SetInt(hero, "check", 0);
    hero->Turning(-90);
    lv::Trigger(hero, "walking");
}

}  // namespace pelmora
