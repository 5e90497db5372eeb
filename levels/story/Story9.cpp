/*
 * Plays a scene around a chair, with marks taken as offsets from the chair's x. Update watches
 * three characters and, when the awaited one reaches his mark, raises `check` and starts a routine
 * that plays the block for it. The opening ends in block 7, which also stores where the sitter's
 * model stands. Play enters DelayPlay at that same 7 for the kick, and Update calls it once more
 * at 9, when the elder has reached the chair.
 */
#include "levels/story/Story9.h"

#include "levels/LevelScript.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "play/Uimanager.h"
#include "stage/CameraManager.h"
#include "stage/Playerlv3.h"
#include "stage/SoundManager.h"

namespace pelmora {

Ref<Story9> Story9::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story9& s) {
    return s.Need(s.slayerSit, "slayerSit") && s.Need(s.slayerWalk, "slayerWalk") &&
           s.Need(s.slayerIdie, "slayerIdie") && s.Need(s.chair, "chair");
}
}  // namespace

void Story9::Fields(FieldVisitor& v) {
    v.Field("slayerSit", slayerSit);
    v.Field("slayerWalk", slayerWalk);
    v.Field("slayerIdie", slayerIdie);
    v.Field("chair", chair);
    // The three `post_` values are written at the end of the opening and read back by DelayPlay
    // before the kick.
    v.Field("post_x", post_x);
    v.Field("post_y", post_y);
    v.Field("post_z", post_z);
    v.Field("check", check);
}

void Story9::Awake() {
    instance = this;
}

void Story9::Start() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayStat());
}

// The chair's x is read afresh each frame, so the marks go with it if it moves. The thief comes
// from the left and is tested with >=, the other two walk left and are tested with <=.
void Story9::Update() {
    if (!HasCast(*this)) return;
    float cx = chair->position().x;
    if (check == 1 && lv::AnimX(slayerIdie) >= cx + kThiefStops) {
        check = 2;
        StartRoutine(DelayStat());
    }
    if (check == 2 && lv::AnimX(slayerWalk) <= cx + kElderStops) {
        check = 3;
        StartRoutine(DelayStat());
    }
    if (check == 4 && lv::AnimX(slayerSit) <= cx + kSitterStops) {
        check = 5;
        StartRoutine(DelayStat());
    }
    if (check == 6 && lv::AnimX(slayerIdie) >= cx) {
        check = 7;
        StartRoutine(DelayStat());
    }
    if (check == 8 && lv::AnimX(slayerWalk) <= cx) {
        check = 9;
        StartRoutine(DelayPlay());
    }
}

void Story9::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

// Blocks 2 and 7 leave `check` as it is; after block 2 Update goes on waiting at 2, now for the
// elder. Blocks 0, 3 and 5 raise it as their waits end, which arms the next test.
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
        lv::ShowIcon(walk, "met");
        sit->amin->SetTrigger("sitdown");
        walk->amin->SetFloat("Blend", 0.375f);
        walk->OnWaking(false);
        thief->OnWaking(true);
        check = 1;
    }
    if (check == 2) {
        lv::SetRotation(thief, {0, -180, 0});
        thief->amin->SetTrigger("idie");
    }
    if (check == 3) {
        walk->amin->SetEnabled(false);  // the elder stops for breath
        co_await Wait(1.5);
        sit->amin->SetTrigger("idie");
        lv::ShowIcon(sit, "het");
        lv::SetRotation(sit, {0, 90, 0});
        co_await Wait(1);
        sit->OnWaking(false);
        check = 4;
        lv::StartZoom(lv::CameraPoints(), -1.5f, 0, 2);
    }
    if (check == 5) {
        lv::SetRotation(sit, {0, 90, 0});
        sit->amin->SetTrigger("hello");
        lv::ShowIcon(sit, "cuoi");
        co_await Wait(1.5);
        lv::ShowIcon(walk, "loveone");
        // He walks on from where he was halted, with no new OnWaking, now at 0.7 of the speed.
        // Block 7 halts him again in the same way.
        walk->amin->SetEnabled(true);
        walk->amin->speed = 0.7f;
        co_await Wait(1);
        // The thief sets off for the chair 2.5 s after the sitter has reached the elder; Update
        // catches him at the chair's own x, without an offset.
        thief->Run(true);
        check = 6;
    }
    if (check == 7) {
        lv::SetRotation(thief, {0, 180, 0});
        thief->amin->SetTrigger("sitdown");
        walk->amin->SetEnabled(false);
        co_await Wait(1.5);
        lv::ShowIcon(walk, "met");
        co_await Wait(1.5);
        lv::ShowIcon(thief, "cuoito");
        co_await Wait(1.5);
        lv::StartZoom(lv::CameraPoints(), -1, 0, 10);
        lv::SetRotation(thief, {0, 140, 0});
        thief->amin->SetFloat("Blend", 0.75f);
        lv::ShowIcon(sit, "tucgian");
        sit->amin->SetFloat("Blend", 0.28f);
        co_await Wait(1);
        // Kept for DelayPlay, which puts the sitter's model back here, so the kick starts from the
        // same spot however long the player takes to choose.
        Vec3 saved = sit->amin->transform().localPosition();
        post_x = saved.x;
        post_y = saved.y;
        post_z = saved.z;
        if (Uimanager::instance) Uimanager::instance->OnOnCompleteStartStory();
    }
}

// Picks one block per run: the kick at 7 or the elder's rest at 9. With the else, the run that
// sets 8 can't go on into the second block.
Routine Story9::DelayPlay() {
    Playerlv3* sit = slayerSit.get();
    Playerlv3* walk = slayerWalk.get();
    Playerlv3* thief = slayerIdie.get();
    if (check == 7) {
        co_await Wait(1);
        lv::SetRotation(sit, {0, -120, 0});
        sit->amin->transform().SetLocalPosition({post_x, post_y, post_z});
        sit->amin->SetFloat("Blend", 0.125f);
        sit->amin->SetTrigger("kick");
        // Gives the kick 0.6 s to swing before the thief is hit, so the sound and his flight match
        // the foot and not the trigger.
        co_await Wait(0.6);
        lv::StartZoom(lv::CameraPoints(), 2, 1, 10);
        lv::PlayEffect(&SoundManager::hit);
        thief->BackPlayerToPosAmin();
        // Both capsules go off before the push, so the thief's flight isn't blocked by the sitter
        // standing next to him.
        lv::EnableComponent<CapsuleCollider2D>(&thief->gameObject(), false);
        lv::EnableComponent<CapsuleCollider2D>(&sit->gameObject(), false);
        thief->OnDieFocore2D(15, 22);
        thief->Ondie();
        co_await Wait(1);
        walk->amin->SetEnabled(true);
        lv::ShowIcon(walk, "cuoi");
        lv::ShowIcon(sit, "cuoi");
        lv::ShowIcon(thief, "0");
        // Arms the last test in Update: the elder, moving again, sits down once he is at the
        // chair's x.
        check = 8;
    } else if (check == 9) {
        lv::SetRotation(walk, {0, 180, 0});
        walk->amin->SetTrigger("sitdown");
    }
}

}  // namespace pelmora
