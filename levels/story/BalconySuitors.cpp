/*
 * Plays the entrance, death and icon steps on whichever character the caller passes and keeps no
 * state between calls, so the order of suitors is the caller's to hold.
 */
#include "levels/story/BalconySuitors.h"

#include "levels/LevelScript.h"
#include "stage/Playerlv3.h"

namespace pelmora::balcony {

void RunIn(Playerlv3* suitor, std::string_view state) {
    if (!suitor) return;
    suitor->Turning(90);
    if (Transform* t = lv::AnimTransform(suitor)) t->gameObject().SetActive(true);
    lv::Blend(suitor, 1);
    lv::PlayState(suitor, state);
    suitor->CreateIcon();
}

void DieOnSpot(Playerlv3* suitor, Vec3 push) {
    if (!suitor) return;
    lv::PlayEffect(&SoundManager::hitFight);
    suitor->Ondie();
    suitor->OnDieFocore3D(push.x, push.y, push.z);
    suitor->ShowDP3D();
}

Routine IconRepeat(Playerlv3* who, const char* name, int times) {
    for (int n = 0; n < times; ++n) {
        // Icon "0" comes first in the same frame so that the named one pops anew on each pass. The
        // last pass waits too: three times take about 0.9 s.
        lv::ShowIcon(who, "0");
        lv::ShowIcon(who, name);
        co_await Wait(0.3f);
    }
}

Transform* LeftHand(Playerlv3* who) {
    Animator* a = lv::Anim(who);
    return a ? a->GetBoneTransform(Bone::LeftHand) : nullptr;
}

Transform* RightHand(Playerlv3* who) {
    Animator* a = lv::Anim(who);
    return a ? a->GetBoneTransform(Bone::RightHand) : nullptr;
}

}  // namespace pelmora::balcony
