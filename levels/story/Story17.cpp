#include "levels/story/Story17.h"

#include "levels/LevelScript.h"

namespace pelmora {

Ref<Story17> Story17::instance;

void Story17::Awake() {
    instance = this;
}

Routine Story17::DelayStart() {
    return Chop();  // the second woodcutter keeps facing the way he was placed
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
