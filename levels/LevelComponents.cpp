#include "apps/common/game_components.h"
#include "play/LevelScriptTable.h"

namespace pelmora {

void RegisterLevelComponents(ComponentRegistry&) {}

// Each level script adds its Play rows here, e.g.
//   table.Add(ModChose::story, 1, RoutineEntry<Story1>(&Story1::Delay));
void RegisterLevelScripts(LevelScriptTable&) {}

}  // namespace pelmora
