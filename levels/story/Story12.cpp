/*
 * Leads two characters through doors to their seats and a third after them, with Update and
 * DelayStart passing `check` back and forth. Update turns an even value into the next odd one when
 * someone's x reaches a mark, and starts a DelayStart run; the block for that odd value plays the
 * scene and sets the next even one, until 9 ends the opening. The run from Start, at 0, only sets
 * the first two walking. DelayPlay does not look at `check`.
 */
#include "levels/story/Story12.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<Story12> Story12::instance;

void Story12::Fields(FieldVisitor& v) {
    v.Field("girl", girl);
    v.Field("boy", boy);
    v.Field("boyMain", boyMain);
    v.Field("doorGirl", doorGirl);
    v.Field("doorBoy", doorBoy);
    v.Field("bcGirl", bcGirl);
    v.Field("bcBoy", bcBoy);
    v.Field("sound", sound);
    v.Field("check", check);
}

void Story12::Awake() {
    instance = this;
}

void Story12::Start() {
    lv::SetChoose(false);
    StartRoutine(DelayStart());
}

// The girl and the third boy are tested for rising x, the first boy for falling x, so the margins
// lie on opposite sides: for a door at 10 the girl counts as there from 9.5, the boy from 10.5. An
// empty door or seat holds the phase.
void Story12::Update() {
    auto x = [](const Ref<GameObject>& o) { return o ? o->transform().position().x : 0.0f; };
    if (check == 0 && doorGirl && lv::AnimX(girl) >= x(doorGirl) - 0.5f) {
        check = 1;
        StartRoutine(DelayStart());
    }
    if (check == 2 && doorBoy && lv::AnimX(boy) <= x(doorBoy) + 0.5f) {
        check = 3;
        StartRoutine(DelayStart());
    }
    if (check == 4 && bcGirl && lv::AnimX(girl) >= bcGirl->position().x - 0.2f) {
        check = 5;
        StartRoutine(DelayStart());
    }
    if (check == 6 && bcBoy && lv::AnimX(boy) <= bcBoy->position().x + 0.2f) {
        check = 7;
        StartRoutine(DelayStart());
    }
    if (check == 8 && doorGirl && lv::AnimX(boyMain) >= x(doorGirl) - 0.3f) {
        check = 9;
        StartRoutine(DelayStart());
    }
}

void Story12::Play() {
    StartRoutine(DelayPlay());
}

Routine Story12::DoorOpen(Ref<GameObject> door) {
    lv::ShowChild(door, 0, false);
    lv::ShowChild(door, 1, true);
    co_await Wait(1);
    lv::ShowChild(door, 0, true);
    lv::ShowChild(door, 1, false);
}

Routine Story12::ThroughDoor(Playerlv3* who, GameObject* door) {
    Animator* a = lv::Anim(who);
    if (a) a->SetEnabled(false);
    StartRoutine(DoorOpen(Ref<GameObject>(door)));
    co_await Wait(0.3f);
    if (a) a->SetEnabled(true);
}

Routine Story12::DelayStart() {
    if (!girl || !boy || !boyMain) co_return;
    if (check == 0) {
        co_await Wait(0.1f);
        girl->IsGirl(true);
        girl->OnWaking(true);
        co_await Wait(1);
        boy->OnWaking(false);
    }
    if (check == 1) {
        // Set before the wait: the blocks are plain ifs, so an older run still under way could
        // otherwise enter this one too. It also lets Update watch the boy's door while the girl is
        // still at hers.
        check = 2;
        co_await ThroughDoor(girl.get(), doorGirl.get());
    }
    if (check == 3) {
        check = 4;
        co_await ThroughDoor(boy.get(), doorBoy.get());
    }
    if (check == 5) {
        check = 6;
        girl->OnSitDown(false);
    }
    if (check == 7) {
        // The boys' toilet is taken: the third boy waits, then tries the girls'.
        boy->OnSitDown(true);
        boyMain->OnWaking(false);
        co_await Wait(3);
        lv::Trigger(boyMain, "idie");
        co_await Wait(1);
        boyMain->OnWaking(true);
        StartRoutine(lv::ZoomCamera(-2, 1, 1.5f));
        check = 8;
    }
    if (check == 9) {
        co_await ThroughDoor(boyMain.get(), doorGirl.get());
        co_await Wait(1);
        lv::Trigger(boyMain, "idie");
        lv::Blend(girl, 0.75f);
        girl->CreateIcon();
        boyMain->CreateIcon();
        co_await Wait(0.1f);
        lv::ShowIcon(girl.get(), "het");
        co_await Wait(1.5f);
        lv::ShowIcon(boyMain.get(), "cuoito");
        co_await Wait(1.5f);
        StartRoutine(lv::ZoomCamera(2.5f, 0, 10));
        lv::CompleteOpening();
        lv::Show(sound, false);
    }
}

Routine Story12::DelayPlay() {
    if (!girl || !boyMain) co_return;
    StartRoutine(lv::ZoomCamera(-2.5f, 1, 10));
    co_await Wait(1);
    lv::ShowIcon(girl.get(), "tucgian");
    lv::Trigger(girl, "idie");
    co_await Wait(1);
    lv::Blend(girl, 1);
    lv::Trigger(girl, "jump");
    co_await Wait(0.6f);
    lv::PlayEffect(&SoundManager::hitFight);
    boyMain->BackPlayerToPosAmin();
    boyMain->Ondie();
    boyMain->OnDieFocore2D(-40, 5);
    // The capsules go off before the door parts get bodies, so they cannot block or push them.
    // Only the boy can be empty here, as the test at the top leaves him out.
    for (Playerlv3* p : {girl.get(), boy.get(), boyMain.get()})
        if (p) lv::EnableComponent<CapsuleCollider2D>(&p->gameObject(), false);
    // The kick takes the girls' door apart.
    if (GameObject* leaf = lv::Child(doorGirl, 0))
        for (Transform* part : leaf->transform().children()) lv::Body2D(&part->gameObject());
    co_await Wait(0.1f);
    StartRoutine(lv::ZoomCamera(2.5f, 0, 5));
    if (Transform* t = lv::AnimTransform(girl)) t->Translate({0, 0.1f, 0});
    co_await Wait(0.5f);
    girl->Turning(180);
}

}  // namespace pelmora
