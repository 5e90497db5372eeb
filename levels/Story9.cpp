/*
 * Plays a quarrel over a chair among three players: one gives up the seat for a tired elder,
 * another takes it first and is kicked off it. Update measures each model against the chair,
 * advances check and starts the next beat. DelayStat runs the opening up to 7, and Play continues
 * from there in DelayPlay, which lets the elder reach the chair at 9. A walker is halted by
 * switching its animator off and set going again by switching it on.
 */
#include "levels/Story9.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "play/Uimanager.h"
#include "stage/CameraManager.h"
#include "stage/Icon.h"
#include "stage/Playerlv3.h"
#include "stage/SoundManager.h"

namespace pelmora {

namespace {

void ShowIcon(Playerlv3* p, std::string_view kind) {
    if (p && p->icon)
        if (auto* icon = p->icon->GetComponent<Icon>()) icon->Loadicon(kind);
}

// Takes a pointer to a SoundManager member, so the caller names the clip and the null tests stay
// in one place. Without a manager or a source, nothing plays.
void Sound(Ref<AudioSource> SoundManager::*source) {
    if (SoundManager::instance)
        if (AudioSource* s = (SoundManager::instance.get()->*source).get()) s->Play();
}

// An ordinary function, not a coroutine: it starts the zoom on the camera rig and returns at once,
// so callers do not wait for it. A missing rig or point is ignored.
void Zoom(float value, int point, float speed) {
    CameraManager* rig = CameraManager::instance.get();
    if (!rig || point >= int(rig->postMoveTo.size()) || !rig->postMoveTo[point]) return;
    Vec3 p = rig->postMoveTo[point]->position();
    rig->StartRoutine(rig->SetZommCamera(value, p.x, p.y, speed));
}

void Rotate(Playerlv3* p, Vec3 euler) {
    p->amin->transform().SetLocalEulerAngles(euler);
}

void CapsuleOff(Playerlv3* p) {
    if (auto* capsule = p->gameObject().GetComponent<CapsuleCollider2D>())
        capsule->SetEnabled(false);
}

}  // namespace

Ref<Story9> Story9::instance;

void Story9::Fields(FieldVisitor& v) {
    v.Field("slayerSit", slayerSit);
    v.Field("slayerWalk", slayerWalk);
    v.Field("slayerIdie", slayerIdie);
    v.Field("chair", chair);
    v.Field("post_x", post_x);
    v.Field("post_y", post_y);
    v.Field("post_z", post_z);
    v.Field("check", check);
}

void Story9::Awake() {
    instance = this;
}

void Story9::Start() {
    StartRoutine(DelayStat());
}

float Story9::X(const Playerlv3* p) const {
    return p->amin->transform().position().x;
}

void Story9::Update() {
    float cx = chair->position().x;
    if (check == 1 && X(slayerIdie.get()) >= cx + kThiefStops) {
        check = 2;
        StartRoutine(DelayStat());
    }
    // State 2 does double duty. Its beat turns the thief round, and Update is already waiting for
    // the elder, so no separate waiting value is needed.
    if (check == 2 && X(slayerWalk.get()) <= cx + kElderStops) {
        check = 3;
        StartRoutine(DelayStat());
    }
    if (check == 4 && X(slayerSit.get()) <= cx + kSitterStops) {
        check = 5;
        StartRoutine(DelayStat());
    }
    if (check == 6 && X(slayerIdie.get()) >= cx) {
        check = 7;
        StartRoutine(DelayStat());
    }
    if (check == 8 && X(slayerWalk.get()) <= cx) {
        check = 9;
        StartRoutine(DelayPlay());
    }
}

void Story9::Play() {
    StartRoutine(DelayPlay());
}

// The blocks are separate ifs that read check again, so each one changes it only after its last
// wait. Update then has no chance to alter it before the remaining ifs have been passed.
Routine Story9::DelayStat() {
    Playerlv3* sit = slayerSit.get();
    Playerlv3* walk = slayerWalk.get();
    Playerlv3* thief = slayerIdie.get();
    if (check == 0) {
        if (Uimanager::instance) Uimanager::instance->isChoose = false;
        if (Camera* cam = Camera::main(engine())) cam->orthographicSize = 5;
        sit->CreateIcon();
        walk->CreateIcon();
        thief->CreateIcon();
        co_await Wait(0.1);
        ShowIcon(walk, "met");
        sit->amin->SetTrigger("sitdown");
        walk->amin->SetFloat("Blend", 0.375f);
        walk->OnWaking(false);
        thief->OnWaking(true);
        check = 1;
    }
    if (check == 2) {
        Rotate(thief, {0, -180, 0});
        thief->amin->SetTrigger("idie");
    }
    if (check == 3) {
        walk->amin->SetEnabled(false);  // the elder stops for breath
        co_await Wait(1.5);
        sit->amin->SetTrigger("idie");
        ShowIcon(sit, "het");
        Rotate(sit, {0, 90, 0});
        co_await Wait(1);
        sit->OnWaking(false);
        check = 4;
        Zoom(-1.5f, 0, 2);
    }
    if (check == 5) {
        Rotate(sit, {0, 90, 0});
        sit->amin->SetTrigger("hello");
        ShowIcon(sit, "cuoi");
        co_await Wait(1.5);
        ShowIcon(walk, "loveone");
        walk->amin->SetEnabled(true);
        walk->amin->speed = 0.7f;
        co_await Wait(1);
        thief->Run(true);
        check = 6;
    }
    if (check == 7) {
        Rotate(thief, {0, 180, 0});
        thief->amin->SetTrigger("sitdown");
        // Halts the elder a second time. Otherwise he would go on towards the chair during the
        // waits below; DelayPlay switches him on again after the kick.
        walk->amin->SetEnabled(false);
        co_await Wait(1.5);
        ShowIcon(walk, "met");
        co_await Wait(1.5);
        ShowIcon(thief, "cuoito");
        co_await Wait(1.5);
        Zoom(-1, 0, 10);
        Rotate(thief, {0, 140, 0});
        thief->amin->SetFloat("Blend", 0.75f);
        ShowIcon(sit, "tucgian");
        sit->amin->SetFloat("Blend", 0.28f);
        co_await Wait(1);
        // Keeps the sitter's local position so that DelayPlay can put the model back before the
        // kick. It is stored about 5.5 seconds after check becomes 7, so the value 7 alone does
        // not show that it is ready; Play has to come after the opening is complete.
        Vec3 saved = sit->amin->transform().localPosition();
        post_x = saved.x;
        post_y = saved.y;
        post_z = saved.z;
        if (Uimanager::instance) Uimanager::instance->OnOnCompleteStartStory();
    }
}

Routine Story9::DelayPlay() {
    Playerlv3* sit = slayerSit.get();
    Playerlv3* walk = slayerWalk.get();
    Playerlv3* thief = slayerIdie.get();
    if (check == 7) {
        co_await Wait(1);
        Rotate(sit, {0, -120, 0});
        sit->amin->transform().SetLocalPosition({post_x, post_y, post_z});
        sit->amin->SetFloat("Blend", 0.125f);
        sit->amin->SetTrigger("kick");
        // Gives the kick time to land before the sound and the throw.
        co_await Wait(0.6);
        Zoom(2, 1, 10);
        Sound(&SoundManager::hit);
        thief->BackPlayerToPosAmin();
        // With both capsules off, the thief cannot catch on the sitter or be held up by other
        // colliders when he is thrown.
        CapsuleOff(thief);
        CapsuleOff(sit);
        thief->OnDieFocore2D(15, 22);
        thief->Ondie();
        co_await Wait(1);
        walk->amin->SetEnabled(true);
        ShowIcon(walk, "cuoi");
        ShowIcon(sit, "cuoi");
        ShowIcon(thief, "0");
        // Set once the elder is walking again, so Update can wait for him to reach the chair and
        // start the final beat.
        check = 8;
    } else if (check == 9) {
        Rotate(walk, {0, 180, 0});
        walk->amin->SetTrigger("sitdown");
    }
}

}  // namespace pelmora
