#include "levels/story/Story17.h"

#include "levels/LevelScript.h"

namespace pelmora {

Ref<Story17> Story17::instance;

void Story17::Awake() {
    instance = this;
}

void Story17::Start() {
    ToolInHand(enamy1.get(), sword.get());
    ToolInHand(enamy2.get(), sword1.get());
    StartRoutine(DelayStart());
}

void Story17::Play() {
    StartRoutine(DelayPlay());
}

Routine Story17::DelayStart() {
    co_await Wait(0.5f);
    lv::PlayState(enamy1, "chem cay");
    StartRoutine(Hit(0.8f, efctP1));
    co_await Wait(0.5f);
    StartRoutine(Hit(0.8f, efctP2));
    lv::PlayState(enamy2, "chem cay");
    co_await Wait(3);
    lv::CompleteOpening();
    check = 1;
}

Routine Story17::DelayPlay() {
    co_await Wait(2);
    Drop(wood2.get());
    co_await Wait(0.5f);
    iscall = false;
    lv::Trigger(enamy2, "idie");
    co_await Wait(0.4f);
    Drop(wood1.get());
    co_await Wait(0.3f);
    if (enamy1) enamy1->OnDieFocore3D(0, 0, 0);  // limp, no push: he falls with the plank
    check = 1;
}

}  // namespace pelmora
