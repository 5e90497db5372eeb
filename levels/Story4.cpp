/*
 * Plays one scene as a state machine held in check: coroutines run the timed beats, and Update
 * watches how far a character has got to start the next one. Values 1 and 3 mean wcBoyTuc is on
 * the move and Update is waiting for him to cross a line; 0, 2 and 4 choose a coroutine branch.
 * The opening goes from 0 to 2 and rests there, and Play picks up from the same 2 to run the rest.
 */
#include "levels/Story4.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "stage/TNT.h"

namespace pelmora {

Ref<Story4> Story4::instance;

void Story4::Fields(FieldVisitor& v) {
    v.Field("wcBoy", wcBoy);
    v.Field("wcBoyTuc", wcBoyTuc);
    v.Field("checkRun", checkRun);
    v.Field("fart", fart);
    v.Field("bom", bom);
    v.Field("WC", WC);
    v.Field("sound", sound);
    v.Field("cam1", cam1);
    v.Field("check", check);
}

void Story4::Awake() {
    instance = this;
}

void Story4::Start() {
    lv::SetChoose(false);
    StartRoutine(DelayStart());
}

void Story4::Update() {
    // check moves on before the routine starts because the routine picks its branch from it, and
    // because this test is then false on the next frame, so the beat starts once.
    if (check == 1 && lv::AnimX(wcBoyTuc) >= checkRun->position().x) {
        check = 2;
        StartRoutine(DelayStart());
    }
    if (check == 3 && lv::AnimX(wcBoyTuc) <= checkRun->position().x - kWalkBack) {
        check = 4;
        StartRoutine(DelayPlay());
    }
}

void Story4::Play() {
    StartRoutine(DelayPlay());
}

// An index past the end, an empty slot or no camera ends the routine without a zoom. point must
// not be negative, as only the upper bound is tested.
Routine Story4::Zoom(float value, int point, float speed) {
    CameraManager* cam = lv::Camera();
    if (!cam || point >= int(cam1.size()) || !cam1[size_t(point)]) co_return;
    Vec3 p = cam1[size_t(point)]->position();
    Routine zoom = cam->SetZommCamera(value, p.x, p.y, speed);
    co_await zoom;
}

Routine Story4::DelayStart() {
    if (check == 0) {
        wcBoy->OnSitDown(false);
        wcBoy->CreateIcon();
        wcBoyTuc->CreateIcon();
        co_await Wait(0.3f);
        lv::ShowIcon(wcBoy.get(), "cuoituoi");
        lv::ShowIcon(wcBoyTuc.get(), "met");
        co_await Wait(3);
        lv::Trigger(wcBoyTuc, "run");
        lv::Blend(wcBoyTuc, 1);
        lv::SetRotation(wcBoyTuc, {0, 90, 0});
        check = 1;
    } else if (check == 2) {
        lv::Trigger(wcBoyTuc, "Angry");
        co_await Wait(1);
        lv::Blend(wcBoy, 0.75f);
        lv::ShowIcon(wcBoy.get(), "cuoi");
        co_await Wait(1.5f);
        lv::ShowIcon(wcBoy.get(), "leluoi");
        co_await Wait(1.5f);
        lv::ShowIcon(wcBoyTuc.get(), "het");
        co_await Wait(1.5f);
        lv::ShowIcon(wcBoyTuc.get(), "met");
        wcBoyTuc->BackPlayerToPosAmin();
        // Started without co_await, so the zoom runs during the two-second wait. The opening
        // completes about 7.5 seconds after the crossing (1 + 1.5 + 1.5 + 1.5 + 2), whether or not
        // the zoom has finished.
        StartRoutine(Zoom(-4, 0, 10));
        co_await Wait(2);
        lv::CompleteOpening();
        lv::Show(sound, false);
    }
}

Routine Story4::DelayPlay() {
    if (check == 2) {
        StartRoutine(Zoom(3, 1, 10));
        co_await Wait(1);
        lv::ShowIcon(wcBoyTuc.get(), "tuc");
        co_await Wait(1);
        lv::SetRotation(wcBoyTuc, {0, -90, 0});
        co_await Wait(1);
        lv::Blend(wcBoyTuc, 0.25f);
        lv::Trigger(wcBoyTuc, "walking");
        check = 3;
    } else if (check == 4) {
        lv::Trigger(wcBoyTuc, "ram");
        co_await Wait(2);
        lv::EnableComponent<CapsuleCollider2D>(&wcBoyTuc->gameObject(), false);
        lv::PlayEffect(&SoundManager::fart);
        lv::Show(fart, true);
        co_await Wait(0.1f);
        lv::Show(bom, true);
        lv::EnableComponent<SpriteRenderer>(bom.get(), false);
        if (GameObject* bomb = lv::Child(bom, 0))
            if (auto* tnt = bomb->GetComponent<TNT>()) tnt->No();
        co_await Wait(0.2f);
        // Each child needs a body of its own to move separately; one that already has a
        // Rigidbody2D keeps it, so none gets a second.
        if (WC)
            for (int i = 0; i < WC->transform().childCount(); ++i)
                if (GameObject* part = lv::Child(WC, i))
                    if (!part->GetComponent<Rigidbody2D>()) part->AddComponent<Rigidbody2D>();
        co_await Wait(1);
        lv::ShowIcon(wcBoyTuc.get(), "cuoituoi");
        lv::ShowIcon(wcBoy.get(), "0");
        co_await Wait(1);
        lv::Trigger(wcBoyTuc, "idie");
        lv::SetRotation(wcBoyTuc, {0, 180, 0});
        lv::Blend(wcBoyTuc, 0.5f);
    }
}

}  // namespace pelmora
