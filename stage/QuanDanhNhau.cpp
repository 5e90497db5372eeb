#include "stage/QuanDanhNhau.h"

#include <array>

#include "platform/animator.h"
#include "stage/Playerlv3.h"

namespace pelmora {

namespace {
// The five moves: a = 1 kicks, the others leap; "Blend" picks the pose, then the fighter
// holds it this many seconds before he falls.
constexpr std::array<float, 5> kMoveBlend{8, 0.25f, 7, 5, 11};
constexpr std::array<float, 5> kMoveHold{1.8f, 1.3f, 1.2f, 1.3f, 1.8f};
}  // namespace

Routine QuanDanhNhau::Acttack() {
    int a = random().RangeInclusive(0, 4);
    if (ami) {
        ami->SetTrigger(a == 1 ? "kick" : "jump");
        ami->SetFloat("Blend", kMoveBlend[size_t(a)]);
    }
    const float hold = kMoveHold[size_t(a)];
    co_await Wait(hold);
    PlayBlow();
    if (auto* p = Body()) {
        p->Ondie();
        Fling(p, 5, 1, 5);
    }
    engine().Destroy(&gameObject(), 3);
}

}  // namespace pelmora
