#include "levels/LevelScript.h"

#include "stage/Icon.h"

namespace pelmora::lv {

void ShowIcon(Playerlv3* player, std::string_view name) {
    if (!player || !player->icon) return;
    if (auto* icon = player->icon->GetComponent<Icon>()) icon->Loadicon(name);
}

Routine StepMove(Ref<Transform> target, Vec3 delta, int steps, float interval) {
    for (int i = 0; i < steps; ++i) {
        if (!target) co_return;
        target->Translate(delta);
        co_await Wait(interval);
    }
}

}  // namespace pelmora::lv
