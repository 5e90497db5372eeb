/*
 * Swaps a door's two leaves so that one shows at a time, and can hold it open briefly.
 */
#include "levels/story/TwoStorey.h"

#include "levels/LevelScript.h"

namespace pelmora::storey {

void ShowDoor(const Ref<GameObject>& door, bool open) {
    lv::ShowChild(door, 0, !open);
    lv::ShowChild(door, 1, open);
}

Routine DoorOpen(Ref<GameObject> door) {
    ShowDoor(door, true);
    co_await Wait(1);
    ShowDoor(door, false);
}

}  // namespace pelmora::storey
