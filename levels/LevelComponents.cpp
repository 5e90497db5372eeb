#include "apps/common/game_components.h"
#include "levels/Story1.h"
#include "levels/Story10.h"
#include "levels/Story11.h"
#include "levels/Story12.h"
#include "levels/Story13.h"
#include "levels/Story17.h"
#include "levels/Story18.h"
#include "levels/Story2.h"
#include "levels/Story20.h"
#include "levels/Story3.h"
#include "levels/Story4.h"
#include "levels/Story5.h"
#include "levels/Story6.h"
#include "levels/Story7.h"
#include "levels/Story8.h"
#include "levels/Story9.h"
#include "play/LevelScriptTable.h"

namespace pelmora {

void RegisterLevelComponents(ComponentRegistry& registry) {
    // Levels 1 and 2.
    registry.Add<Story1>("Story1");
    registry.Add<Story2>("Story2");
    // Levels 3 to 5.
    registry.Add<Story3>("Story3");
    registry.Add<Story4>("Story4");
    registry.Add<Story5>("Story5");
    // Levels 6 to 8.
    registry.Add<Story6>("Story6");
    registry.Add<Story7>("Story7");
    registry.Add<Story8>("Story8");
    // Levels 9 and 10.
    registry.Add<Story9>("Story9");
    registry.Add<Story10>("Story10");
    // Levels 11 and 12.
    registry.Add<Story11>("Story11");
    registry.Add<Story12>("Story12");
    // Level 13.
    registry.Add<Story13>("Story13");
    // Level 17.
    registry.Add<Story17>("Story17");
    // Level 18.
    registry.Add<Story18>("Story18");
    // Levels 20 and 35.
    registry.Add<Story20>("Story20");
}

// Each level script adds its Play rows here, e.g.
//   table.Add(ModChose::story, 1, RoutineEntry<Story1>(&Story1::Delay));
void RegisterLevelScripts(LevelScriptTable& table) {
    // Levels 1 and 2: level 1 starts its play routine directly.
    table.Add(ModChose::story, 1, RoutineEntry<Story1>(&Story1::Delay));
    table.Add(ModChose::story, 2, PlayEntry<Story2>(&Story2::Play));
    // Levels 3 to 5.
    table.Add(ModChose::story, 3, PlayEntry<Story3>(&Story3::Play));
    table.Add(ModChose::story, 4, PlayEntry<Story4>(&Story4::Play));
    table.Add(ModChose::story, 5, PlayEntry<Story5>(&Story5::Play));
    // Levels 6 to 8.
    table.Add(ModChose::story, 6, PlayEntry<Story6>(&Story6::Play));
    table.Add(ModChose::story, 7, PlayEntry<Story7>(&Story7::Play));
    table.Add(ModChose::story, 8, PlayEntry<Story8>(&Story8::Play));
    // Levels 9 and 10: level 10 starts its play routine directly.
    table.Add(ModChose::story, 9, PlayEntry<Story9>(&Story9::Play));
    table.Add(ModChose::story, 10, RoutineEntry<Story10>(&Story10::DelayPlay));
    // Levels 11 to 13 start their play routines directly.
    table.Add(ModChose::story, 11, RoutineEntry<Story11>(&Story11::DelayPlay));
    table.Add(ModChose::story, 12, RoutineEntry<Story12>(&Story12::DelayPlay));
    table.Add(ModChose::story, 13, RoutineEntry<Story13>(&Story13::DelayPlay));
    // Level 17.
    table.Add(ModChose::story, 17, PlayEntry<Story17>(&Story17::Play));
    // Level 18.
    table.Add(ModChose::story, 18, PlayEntry<Story18>(&Story18::Play));
    // Levels 20 and 35 share the timeline duel.
    table.Add(ModChose::story, 20, PlayEntry<Story20>(&Story20::Play));
    table.Add(ModChose::story, 35, PlayEntry<Story20>(&Story20::Play));
}

}  // namespace pelmora
