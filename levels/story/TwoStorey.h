// TwoStorey: the doors of the two-storey set that levels 49, 50 and 51 share
// (content/templates/two_storey.json): a man upstairs, a man downstairs, a door on each floor.
// A door's child 0 is its closed leaf, child 1 its open leaf.
#pragma once

#include "platform/engine.h"

namespace pelmora::storey {

/// Shows the door's open leaf (true) or its closed leaf (false).
void ShowDoor(const Ref<GameObject>& door, bool open);

/// Opens the door, waits 1 s, closes it. Name it before awaiting it, or start it.
Routine DoorOpen(Ref<GameObject> door);

}  // namespace pelmora::storey
