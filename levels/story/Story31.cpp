/*
 * Replaces the level 13 script's start-up, opening and play routines with its own, while still
 * relying on its inherited characters, props and the Chop and Drop steps.
 */
#include "levels/story/Story31.h"

#include "levels/LevelScript.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<Story31> Story31::instance;

void Story31::Awake() {
    instance = this;
}

void Story31::Start() {
    if (enamy1) enamy1->TakeAxWeponRightHand(sword.get());
    if (enamy2) enamy2->TakeAxWeponRightHand(sword1.get());
    StartRoutine(DelayStart());
}

Routine Story31::DelayStart() {
    if (enamy1) enamy1->Turning(0);
    Routine chop = Chop();
    co_await chop;
}

Routine Story31::DelayPlay() {
    co_await Wait(2);
    Drop(wood2.get());
    co_await Wait(0.5f);
    iscall = false;
    lv::Trigger(enamy2, "idie");
    co_await Wait(1);
    // The three calls below dereference this character, so an empty reference ends here.
    if (!enamy1) co_return;
    enamy1->ShowDP3D();
    enamy1->Ondie();
    enamy1->OnDieFocore3D(0, 0, 0);
}

}  // namespace pelmora
