/*
 * Plays a quarrel between two seated boys, with timed steps in coroutines and position-driven
 * steps in Update. The first DelayStart run sets `check` to 1; Update sees the laugher arrive,
 * sets 2 and starts the second run, which ends the opening. DelayPlay then sets 3 while the book
 * is held and 4 when it flies. Update closes the chain with 5 at the hit, so the death is
 * registered once.
 */
#include "levels/story/Story5.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "platform/render.h"

namespace pelmora {

Ref<Story5> Story5::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story5& s) {
    return s.Need(s.boyReading, "boyReading") && s.Need(s.boyLauth, "boyLauth") &&
           s.Need(s.lapTop, "lapTop") && s.Need(s.load, "load") && s.Need(s.book, "book") &&
           s.Need(s.tagetBook, "tagetBook") && s.Need(s.tahetCheck, "tahetCheck");
}
}  // namespace

void Story5::Fields(FieldVisitor& v) {
    v.Field("boyReading", boyReading);
    v.Field("boyLauth", boyLauth);
    v.Field("lapTop", lapTop);
    v.Field("load", load);
    v.Field("book", book);
    v.Field("tagetBook", tagetBook);
    v.Field("tahetCheck", tahetCheck);
    v.Field("check", check);
}

void Story5::Awake() {
    instance = this;
}

void Story5::Start() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

void Story5::Update() {
    if (!HasCast(*this)) return;
    // The trigger lies a little past the mark: with the mark at x 2, he sits down at 2.25. Setting
    // 2 before the start matters, because DelayStart picks its branch by `check`.
    if (check == 1 && lv::AnimX(boyLauth) >= tahetCheck->position().x + 0.25f) {
        check = 2;
        StartRoutine(DelayStart());
    }
    // Repeated each frame, so the book keeps up with the hand while the reader's animation moves
    // it.
    if (check == 3) lv::PlaceAt(book, tagetBook);
    // The hit is a comparison of x alone, which works because the throw goes left at 9 units/s. A
    // book 4.5 units to his right gets there in about 0.5 s, and `<=` still catches it if a frame
    // carries it past him.
    if (check == 4 && book->transform().position().x <= lv::AnimX(boyLauth)) {
        check = 5;
        if (auto* rb = book->GetComponent<Rigidbody2D>()) {
            rb->SetVelocity(kBounce);
            rb->SetAngularVelocity(kSpin);
        }
        // Added at the hit and not at the throw: the strike is decided by the x test above, so it
        // needs no contact.
        book->AddComponent<PolygonCollider2D>();
        boyLauth->Ondie();
        lv::Blend(boyLauth, 0);
        lv::StopEffect(&SoundManager::laugh);
        lv::PlayEffect(&SoundManager::hit);
        lv::Show(load, false);
    }
}

void Story5::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

Routine Story5::DelayStart() {
    if (check == 0) {
        lv::SetChoose(false);
        boyReading->CreateIcon();
        boyLauth->CreateIcon();
        lv::Trigger(boyReading, "sitdown");
        if (Camera* cam = Camera::main(engine())) {
            cam->orthographicSize = 5;
            cam->transform().Translate({0, -2, 0});
        }
        co_await Wait(2);
        lv::ShowIcon(boyReading.get(), "Read");
        boyLauth->OnWaking(true);
        check = 1;
    } else if (check == 2) {
        boyLauth->OnSitDown(false);
        lv::Show(lapTop, true);
        co_await Wait(2);
        lv::ShowIcon(boyLauth.get(), "cuoituoi");
        lv::PlayEffect(&SoundManager::laugh);
        co_await Wait(3);
        lv::StopEffect(&SoundManager::laugh);
        lv::ShowIcon(boyLauth.get(), "cuoi");
        lv::ShowIcon(boyReading.get(), "liec");
        co_await Wait(2);
        lv::ShowIcon(boyReading.get(), "Read");
        co_await Wait(2);
        lv::ShowIcon(boyLauth.get(), "cuoituoi");
        if (AudioSource* laugh = lv::Effect(&SoundManager::laugh)) {
            // Once looping, the laugh has no end of its own; it runs on through the rest of the
            // opening until the hit in Update stops it.
            laugh->loop = true;
            laugh->Play();
        }
        co_await Wait(3);
        lv::Show(load, true);
        lv::ShowIcon(boyLauth.get(), "cuoito");
        co_await Wait(2);
        lv::ShowIcon(boyReading.get(), "tuc");
        co_await Wait(2);
        lv::CompleteOpening();
    }
}

Routine Story5::DelayPlay() {
    co_await Wait(2);
    check = 3;
    lv::Trigger(boyReading, "idie");
    lv::Blend(boyReading, 0.3f);
    boyReading->Turning(-90);
    co_await Wait(1);
    lv::Trigger(boyReading, "nem");
    co_await Wait(0.5f);
    // Ends the hand-following in Update. Were `check` still 3, the book would be put back at the
    // hand every frame and the velocity set below would carry it nowhere.
    check = 4;
    auto* rb = book->GetComponent<Rigidbody2D>();
    if (!rb) rb = book->AddComponent<Rigidbody2D>();
    rb->SetVelocity(kThrow);
}

}  // namespace pelmora
