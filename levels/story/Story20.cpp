#include "levels/story/Story20.h"

#include "levels/LevelScript.h"
#include "platform/animator.h"
#include "platform/physics2d.h"
#include "play/Managerlv.h"
#include "stage/Playerlv3.h"

namespace pelmora {

namespace {

constexpr int kLevelWithIron = 35;

Rigidbody2D* Body(const Ref<GameObject>& o) {
    return o ? o->GetComponent<Rigidbody2D>() : nullptr;
}

// Turns on the object's colliders (they are off while it is held).
void CollidersOn(const Ref<GameObject>& o) {
    lv::EnableComponent<BoxCollider2D>(o.get(), true);
    lv::EnableComponent<CircleCollider2D>(o.get(), true);
}

// Sends `o` flying. A knife that stuck in the ground froze its body (CaoliderCheckLevel20), and
// brushing the ground again in the hand freezes it anew: whatever is thrown flies as a
// dynamic body.
void Throw(const Ref<GameObject>& o, Vec2 velocity, float spin) {
    if (Rigidbody2D* b = Body(o)) {
        if (b->bodyType() == RigidbodyType2D::Static) b->SetBodyType(RigidbodyType2D::Dynamic);
        b->SetVelocity(velocity);
        b->SetAngularVelocity(spin);
    }
}

// Puts `o` at the hand bone of `amin`. A held thing is at rest in the hand: its body keeps no
// speed, else gravity would build up a fall between the frames that put it back.
void HoldAt(const Ref<GameObject>& o, const Ref<Animator>& amin, Bone hand) {
    if (!o || !amin) return;
    Transform* bone = amin->GetBoneTransform(hand);
    if (!bone) return;
    o->transform().SetPosition(bone->position());
    if (Rigidbody2D* b = Body(o)) {
        b->SetVelocity({0, 0});
        b->SetAngularVelocity(0);
    }
}

}  // namespace

Ref<Story20> Story20::instance;

void Story20::Fields(FieldVisitor& v) {
    v.Field("aminBall", aminBall);
    v.Field("aminRoc", aminRoc);
    v.Field("aminKnife", aminKnife);
    v.Field("aminGun", aminGun);
    v.Field("ball", ball);
    v.Field("ballRoc", ballRoc);
    v.Field("knife", knife);
    v.Field("gun", gun);
    v.Field("iron", iron);
    v.Field("timelinePlay", timelinePlay);
    v.Field("roc", roc, kOptional);  // set from ballRoc when the level starts
    v.Field("isTakeBall", isTakeBall);
    v.Field("isTakeRoc", isTakeRoc);
    v.Field("isTakeKinfe", isTakeKinfe);
    v.Field("isTakeGun", isTakeGun);
    v.Field("gameScrip", gameScrip);
    v.Field("CombatRound", CombatRound);
}

void Story20::Messages(MessageTable& t) {
    t.On("KickTheBall", [this] { KickTheBall(); });
    t.On("TakeRoc", [this] { TakeRoc(); });
}

Playerlv3* Story20::Owner(const Ref<Animator>& amin) {
    Transform* parent = amin ? amin->transform().parent() : nullptr;
    return parent ? parent->gameObject().GetComponent<Playerlv3>() : nullptr;
}

void Story20::Start() {
    instance = this;
    roc = ballRoc.empty() ? Ref<GameObject>() : ballRoc[0];
    if (Managerlv* manager = Managerlv::instance.get()) gameScrip = manager->ValueLevel;
    if (gameScrip == kLevelWithIron) gun = iron;
    if (Playerlv3* thrower = Owner(aminBall))
        lv::EnableComponent<CapsuleCollider2D>(&thrower->gameObject(), false);
}

void Story20::Update() {
    if (isTakeBall) {
        if (aminBall && aminBall->gameObject().activeInHierarchy())
            HoldAt(ball, aminBall, Bone::RightHand);
        if (aminRoc && aminRoc->enabled()) HoldAt(roc, aminRoc, Bone::LeftHand);
    }
    if (isTakeKinfe) HoldAt(knife, aminKnife, Bone::LeftHand);
    if (isTakeGun) HoldAt(gun, aminGun, Bone::LeftHand);
}

void Story20::Play() {
    if (timelinePlay) timelinePlay->Play();
    if (aminKnife) aminKnife->SetEnabled(true);
    if (aminGun) aminGun->SetEnabled(true);
}

void Story20::TakeRoc() {
    isTakeBall = true;
    if (ballRoc.size() > 1) roc = ballRoc[1];
    Throw(roc, {0, 0}, 0);
}

void Story20::KickTheBall() {
    switch (CombatRound) {
        case 0:
            // The ball thrower and the rock holder throw at each other.
            isTakeBall = false;
            CollidersOn(ball);
            CollidersOn(roc);
            Throw(ball, {6, 10}, 3);
            Throw(roc, {-6, 10}, 3);
            StartRoutine(CheckToDies());
            break;
        case 1:
            // The second rock against the knife.
            isTakeKinfe = false;
            isTakeBall = false;
            CollidersOn(roc);
            CollidersOn(knife);
            Throw(roc, {-6, 10}, 3);
            Throw(knife, {6, 10}, 500);
            StartRoutine(CheckTotake());
            break;
        case 2:
            lv::CompleteOpening();
            if (timelinePlay) timelinePlay->Pause();
            if (aminKnife) aminKnife->SetEnabled(false);
            if (aminGun) aminGun->SetEnabled(false);
            break;
        case 3:
            // The knife against the gun (the iron bar at level 35).
            isTakeKinfe = false;
            isTakeGun = false;
            CollidersOn(knife);
            Throw(knife, {6, 10}, 500);
            Throw(gun, {gameScrip == kLevelWithIron ? -3.5f : -5.5f, 10}, 500);
            if (gameScrip == kLevelWithIron) StartRoutine(CheckToDiesEnd());
            break;
        default:
            break;
    }
    ++CombatRound;
}

void Story20::Kill(const Ref<Animator>& victim) {
    Playerlv3* who = Owner(victim);
    if (!who) return;
    who->Ondie();
    who->OnDieFocore2D(0, 0);
    who->FixPosst2D();
    lv::PlayEffect(&SoundManager::hitFight);
}

bool Story20::Reaches(const Ref<GameObject>& thrown, const Ref<Animator>& victim, float above,
                      float ahead) {
    if (!thrown || !victim) return false;
    Vec3 p = thrown->transform().position();
    Vec3 v = victim->transform().position();
    return p.y < v.y + above && p.x < v.x + ahead;
}

Routine Story20::CheckToDies() {
    // The rock stays the one thrown even after TakeRoc swaps `roc`.
    Ref<GameObject> rock = roc;
    auto down = [this, rock] { return Reaches(rock, aminBall, 2.3f, 2); };
    co_await WaitUntil(down);
    Kill(aminBall);
}

Routine Story20::CheckTotake() {
    co_await Wait(kKnifeBack);
    isTakeKinfe = true;
    isTakeBall = true;
    if (Rigidbody2D* b = Body(knife)) {
        b->SetVelocity({0, 0});
        b->SetAngularVelocity(0);
    }
    if (knife) knife->transform().SetEulerAngles({0, 0, -70});
}

Routine Story20::CheckToDiesEnd() {
    auto down = [this] { return Reaches(gun, aminKnife, 2, 2); };
    co_await WaitUntil(down);
    Kill(aminKnife);
}

}  // namespace pelmora
