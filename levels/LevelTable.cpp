// The level table: one row per (mode, level number) and the variant draw by level number.
//
// Adding a level is a row here, its script under levels/story, levels/troll or levels/domino
// and its scene in content/scenes; the script component is registered from its row.
#include <string>

#include "levels/domino/DominoLevelManager.h"
#include "levels/story/Story1.h"
#include "levels/story/Story10.h"
#include "levels/story/Story11.h"
#include "levels/story/Story12.h"
#include "levels/story/Story13.h"
#include "levels/story/Story14.h"
#include "levels/story/Story15.h"
#include "levels/story/Story16.h"
#include "levels/story/Story17.h"
#include "levels/story/Story18.h"
#include "levels/story/Story19.h"
#include "levels/story/Story2.h"
#include "levels/story/Story20.h"
#include "levels/story/Story3.h"
#include "levels/story/Story31.h"
#include "levels/story/Story36.h"
#include "levels/story/Story37.h"
#include "levels/story/Story38.h"
#include "levels/story/Story39.h"
#include "levels/story/Story4.h"
#include "levels/story/Story42.h"
#include "levels/story/Story43.h"
#include "levels/story/Story44.h"
#include "levels/story/Story45.h"
#include "levels/story/Story46.h"
#include "levels/story/Story47.h"
#include "levels/story/Story48.h"
#include "levels/story/Story49.h"
#include "levels/story/Story5.h"
#include "levels/story/Story50.h"
#include "levels/story/Story51.h"
#include "levels/story/Story52.h"
#include "levels/story/Story56.h"
#include "levels/story/Story57.h"
#include "levels/story/Story58.h"
#include "levels/story/Story59.h"
#include "levels/story/Story6.h"
#include "levels/story/Story60.h"
#include "levels/story/Story61.h"
#include "levels/story/Story63.h"
#include "levels/story/Story7.h"
#include "levels/story/Story8.h"
#include "levels/story/Story9.h"
#include "levels/troll/ManagerTroll1.h"
#include "levels/troll/ManagerTroll10.h"
#include "levels/troll/ManagerTroll11.h"
#include "levels/troll/ManagerTroll2.h"
#include "levels/troll/ManagerTroll3.h"
#include "levels/troll/ManagerTroll4.h"
#include "levels/troll/ManagerTroll5.h"
#include "levels/troll/ManagerTroll6.h"
#include "levels/troll/ManagerTroll7.h"
#include "levels/troll/ManagerTroll8.h"
#include "levels/troll/ManagerTroll9.h"
#include "play/LevelScriptTable.h"
#include "seams/GameComponents.h"

namespace pelmora {

namespace {

// Short names for the modes keep each row below readable as mode and level number. They sit in the
// unnamed namespace, so such common words do not leak into other sources.
constexpr ModChose story = ModChose::story;
constexpr ModChose domino = ModChose::domino;

// Play of a domino level: LevelScript(level) on the scene's DominoLevelManager, which
// Managerlv adds to its own object when the scene has none.
LevelScriptEntry DominoEntry(int level) {
    // The level is captured by value because the entry is run long after the registration loop has
    // moved on. The script is looked up when Play runs, not here, since no scene need be loaded
    // while the table is being filled.
    return [level](Managerlv& m) {
        DominoLevelManager* script = DominoLevelManager::instance.get();
        // The comma runs the log call first and then returns false, which tells the caller that
        // nothing was started; the other path returns true.
        if (!script) return LogMissingScript(m, typeid(DominoLevelManager)), false;
        script->LevelScript(level);
        return true;
    };
}
constexpr ModChose troll = ModChose::troll;

}  // namespace

// Fills the table with the rows of all three modes, then the app-wide duel flag and the variant
// lists. Each row ties a component name, mode and level to a readable call text and to the entry
// that really makes the call, so the text and the entry have to be changed together. Rows are not
// in level order, but story levels 1 to 60 and troll levels 1 to 11 have exactly one row each;
// look for the number before adding another.
void RegisterLevelScripts(LevelScriptTable& table) {
    // Story levels.
    table.Add(
        Row<Story1>("Story1", story, 1, "routine Delay()", RoutineEntry<Story1>(&Story1::Delay)));
    // PlayEntry suits a plain method such as Play, while RoutineEntry is for a method that is
    // itself a routine and has to be started as one. The call text marks the second kind with the
    // word "routine".
    table.Add(Row<Story2>("Story2", story, 2, "Play()", PlayEntry<Story2>(&Story2::Play)));
    table.Add(Row<Story3>("Story3", story, 3, "Play()", PlayEntry<Story3>(&Story3::Play)));
    table.Add(Row<Story4>("Story4", story, 4, "Play()", PlayEntry<Story4>(&Story4::Play)));
    table.Add(Row<Story5>("Story5", story, 5, "Play()", PlayEntry<Story5>(&Story5::Play)));
    table.Add(Row<Story6>("Story6", story, 6, "Play()", PlayEntry<Story6>(&Story6::Play)));
    table.Add(Row<Story7>("Story7", story, 7, "Play()", PlayEntry<Story7>(&Story7::Play)));
    table.Add(Row<Story8>("Story8", story, 8, "Play()", PlayEntry<Story8>(&Story8::Play)));
    table.Add(Row<Story9>("Story9", story, 9, "Play()", PlayEntry<Story9>(&Story9::Play)));
    // Levels 10 to 13 below bind DelayPlay as a routine, unlike the Play rows around them, so a
    // row copied from here needs the entry kind that fits its method.
    table.Add(Row<Story10>("Story10", story, 10, "routine DelayPlay()",
                           RoutineEntry<Story10>(&Story10::DelayPlay)));
    table.Add(Row<Story11>("Story11", story, 11, "routine DelayPlay()",
                           RoutineEntry<Story11>(&Story11::DelayPlay)));
    table.Add(Row<Story12>("Story12", story, 12, "routine DelayPlay()",
                           RoutineEntry<Story12>(&Story12::DelayPlay)));
    table.Add(Row<Story13>("Story13", story, 13, "routine DelayPlay()",
                           RoutineEntry<Story13>(&Story13::DelayPlay)));
    table.Add(Row<Story14>("Story14", story, 14, "Play()", PlayEntry<Story14>(&Story14::Play)));
    table.Add(Row<Story15>("Story15", story, 15, "Play()", PlayEntry<Story15>(&Story15::Play)));
    table.Add(Row<Story16>("Story16", story, 16, "Play()", PlayEntry<Story16>(&Story16::Play)));
    table.Add(Row<Story17>("Story17", story, 17, "Play()", PlayEntry<Story17>(&Story17::Play)));
    table.Add(Row<Story18>("Story18", story, 18, "Play()", PlayEntry<Story18>(&Story18::Play)));
    table.Add(Row<Story19>("Story19", story, 19, "Play()", PlayEntry<Story19>(&Story19::Play)));
    table.Add(Row<Story20>("Story20", story, 20, "Play()", PlayEntry<Story20>(&Story20::Play)));
    table.Add(Row<Story31>("Story31", story, 31, "Play()", PlayEntry<Story31>(&Story31::Play)));
    table.Add(Row<Story36>("Story36", story, 36, "Play()", PlayEntry<Story36>(&Story36::Play)));
    table.Add(Row<Story42>("Story42", story, 42, "Play()", PlayEntry<Story42>(&Story42::Play)));
    table.Add(Row<Story47>("Story47", story, 47, "Play()", PlayEntry<Story47>(&Story47::Play)));
    table.Add(Row<Story48>("Story48", story, 48, "Play()", PlayEntry<Story48>(&Story48::Play)));
    // The class number and the level number part ways here: level 53 runs Story61, and the next
    // row gives level 54 to Story63. The number after the mode is what selects the row, so a level
    // cannot be found by its class name.
    table.Add(Row<Story61>("Story61", story, 53, "Play()", PlayEntry<Story61>(&Story61::Play)));
    table.Add(Row<Story63>("Story63", story, 54, "Play()", PlayEntry<Story63>(&Story63::Play)));
    table.Add(Row<Story37>("Story37", story, 37, "Play()", PlayEntry<Story37>(&Story37::Play)));
    table.Add(Row<Story38>("Story38", story, 38, "Play()", PlayEntry<Story38>(&Story38::Play)));
    table.Add(Row<Story39>("Story39", story, 39, "Play()", PlayEntry<Story39>(&Story39::Play)));
    table.Add(Row<Story44>("Story44", story, 44, "Play()", PlayEntry<Story44>(&Story44::Play)));
    table.Add(Row<Story49>("Story49", story, 49, "Play()", PlayEntry<Story49>(&Story49::Play)));
    table.Add(Row<Story50>("Story50", story, 50, "Play()", PlayEntry<Story50>(&Story50::Play)));
    table.Add(Row<Story51>("Story51", story, 51, "Play()", PlayEntry<Story51>(&Story51::Play)));
    // Story52 serves two levels. Its Play is handed the level number, 52 here and 55 in the next
    // row, and that argument is all that tells the script which of the two it is running.
    table.Add(
        Row<Story52>("Story52", story, 52, "Play(52)", PlayEntryWith<Story52>(&Story52::Play, 52)));
    table.Add(
        Row<Story52>("Story52", story, 55, "Play(55)", PlayEntryWith<Story52>(&Story52::Play, 55)));
    table.Add(Row<Story56>("Story56", story, 56, "Play()", PlayEntry<Story56>(&Story56::Play)));
    table.Add(Row<Story59>("Story59", story, 59, "Play()", PlayEntry<Story59>(&Story59::Play)));
    // Level 33 replays level 14's script in a scene of its own.
    table.Add(Row<Story14>("Story14", story, 33, "Play()", PlayEntry<Story14>(&Story14::Play)));
    // Level 35 plays level 20's timeline duel with an iron bar in the gun slot.
    table.Add(Row<Story20>("Story20", story, 35, "Play()", PlayEntry<Story20>(&Story20::Play)));
    table.Add(Row<Story43>("Story43", story, 43, "Play()", PlayEntry<Story43>(&Story43::Play)));
    table.Add(Row<Story46>("Story46", story, 46, "Play()", PlayEntry<Story46>(&Story46::Play)));
    table.Add(Row<Story57>("Story57", story, 57, "Play()", PlayEntry<Story57>(&Story57::Play)));
    table.Add(Row<Story58>("Story58", story, 58, "Play()", PlayEntry<Story58>(&Story58::Play)));
    table.Add(Row<Story45>("Story45", story, 45, "Play()", PlayEntry<Story45>(&Story45::Play)));
    table.Add(Row<Story60>("Story60", story, 60, "Play()", PlayEntry<Story60>(&Story60::Play)));

    // Domino levels: one script for all forty.
    for (int level = 1; level <= DominoLevelManager::kLevels; ++level) {
        // The text is built from the same number that DominoEntry captures, so level 7 reads
        // "LevelScript(7)" and calls LevelScript(7). Raising kLevels is enough to add rows here,
        // but the script has to handle the new numbers.
        const std::string call = "LevelScript(" + std::to_string(level) + ")";
        table.Add(Row<DominoLevelManager>("DominoLevelManager", domino, level, call.c_str(),
                                          DominoEntry(level)));
    }
    // Story levels that replay a troll scene with a fixed variant.
    table.Add(Row<ManagerTroll2>("ManagerTroll2", story, 21, "StartGame(1)",
                                 PlayEntryWith<ManagerTroll2>(&ManagerTroll2::StartGame, 1)));
    // The 1 is bound into the entry and the row has no kTakesVariant, so story level 23 plays the
    // same variant each time, while troll level 1 runs this same method with a drawn one.
    table.Add(Row<ManagerTroll1>("ManagerTroll1", story, 23, "StartGame(1)",
                                 PlayEntryWith<ManagerTroll1>(&ManagerTroll1::StartGame, 1)));
    // The level number of a replay row does not follow the number of the troll script: story 22
    // runs ManagerTroll11 and story 23 runs ManagerTroll1.
    table.Add(Row<ManagerTroll11>("ManagerTroll11", story, 22, "KichBan(4)",
                                  PlayEntryWith<ManagerTroll11>(&ManagerTroll11::KichBan, 4)));
    table.Add(Row<ManagerTroll8>("ManagerTroll8", story, 24, "KichBan(4)",
                                 PlayEntryWith<ManagerTroll8>(&ManagerTroll8::KichBan, 4)));
    // Delay is a routine that also takes the variant, so the bound 1 goes through RoutineEntry
    // rather than PlayEntryWith.
    table.Add(Row<ManagerTroll9>("ManagerTroll9", story, 25, "routine Delay(1)",
                                 RoutineEntry<ManagerTroll9>(&ManagerTroll9::Delay, 1)));
    table.Add(Row<ManagerTroll3>("ManagerTroll3", story, 26, "KichBan(1)",
                                 PlayEntryWith<ManagerTroll3>(&ManagerTroll3::KichBan, 1)));
    table.Add(Row<ManagerTroll10>("ManagerTroll10", story, 30, "KichBan(1)",
                                  PlayEntryWith<ManagerTroll10>(&ManagerTroll10::KichBan, 1)));
    // Variant 5 is outside the list set for level 8 below, {1, 2, 3, 4}, so troll level 8 does not
    // draw it. Dropping it from the script as unused would break this row.
    table.Add(Row<ManagerTroll8>("ManagerTroll8", story, 32, "KichBan(5)",
                                 PlayEntryWith<ManagerTroll8>(&ManagerTroll8::KichBan, 5)));
    table.Add(Row<ManagerTroll4>("ManagerTroll4", story, 27, "KichBan(1)",
                                 PlayEntryWith<ManagerTroll4>(&ManagerTroll4::KichBan, 1)));
    table.Add(Row<ManagerTroll5>("ManagerTroll5", story, 28, "KichBan(1)",
                                 PlayEntryWith<ManagerTroll5>(&ManagerTroll5::KichBan, 1)));
    table.Add(Row<ManagerTroll6>("ManagerTroll6", story, 29, "KichBan(1)",
                                 PlayEntryWith<ManagerTroll6>(&ManagerTroll6::KichBan, 1)));
    // As with level 32, the variant lies outside the troll level's own list: level 4 draws 1 to 5,
    // and 6 is reached through this row.
    table.Add(Row<ManagerTroll4>("ManagerTroll4", story, 34, "KichBan(6)",
                                 PlayEntryWith<ManagerTroll4>(&ManagerTroll4::KichBan, 6)));
    // Runs the same script and variant as story level 29, so a change to variant 1 of
    // ManagerTroll6 affects both levels as well as troll level 6.
    table.Add(Row<ManagerTroll6>("ManagerTroll6", story, 40, "KichBan(1)",
                                 PlayEntryWith<ManagerTroll6>(&ManagerTroll6::KichBan, 1)));
    table.Add(Row<ManagerTroll6>("ManagerTroll6", story, 41, "KichBan(3)",
                                 PlayEntryWith<ManagerTroll6>(&ManagerTroll6::KichBan, 3)));

    // Troll levels: Play runs the drawn variant.
    table.Add(Row<ManagerTroll1>("ManagerTroll1", troll, 1, "StartGame(v)",
                                 PlayEntryVariant<ManagerTroll1>(&ManagerTroll1::StartGame),
                                 kTakesVariant));
    // PlayEntryVariant passes the drawn number on to the method, and kTakesVariant marks the row
    // as using it. The two go together on every troll row; the story rows have neither.
    table.Add(Row<ManagerTroll2>("ManagerTroll2", troll, 2, "StartGame(v)",
                                 PlayEntryVariant<ManagerTroll2>(&ManagerTroll2::StartGame),
                                 kTakesVariant));
    table.Add(Row<ManagerTroll3>("ManagerTroll3", troll, 3, "KichBan(v)",
                                 PlayEntryVariant<ManagerTroll3>(&ManagerTroll3::KichBan),
                                 kTakesVariant));
    table.Add(Row<ManagerTroll8>("ManagerTroll8", troll, 8, "KichBan(v)",
                                 PlayEntryVariant<ManagerTroll8>(&ManagerTroll8::KichBan),
                                 kTakesVariant));
    // Level 9's play phase is its routine Delay, started directly on the script.
    table.Add(Row<ManagerTroll9>("ManagerTroll9", troll, 9, "routine Delay(v)",
                                 RoutineEntryVariant<ManagerTroll9>(&ManagerTroll9::Delay),
                                 kTakesVariant));
    table.Add(Row<ManagerTroll10>("ManagerTroll10", troll, 10, "KichBan(v)",
                                  PlayEntryVariant<ManagerTroll10>(&ManagerTroll10::KichBan),
                                  kTakesVariant));
    table.Add(Row<ManagerTroll11>("ManagerTroll11", troll, 11, "KichBan(v)",
                                  PlayEntryVariant<ManagerTroll11>(&ManagerTroll11::KichBan),
                                  kTakesVariant));
    table.Add(Row<ManagerTroll4>("ManagerTroll4", troll, 4, "KichBan(v)",
                                 PlayEntryVariant<ManagerTroll4>(&ManagerTroll4::KichBan),
                                 kTakesVariant));
    table.Add(Row<ManagerTroll5>("ManagerTroll5", troll, 5, "KichBan(v)",
                                 PlayEntryVariant<ManagerTroll5>(&ManagerTroll5::KichBan),
                                 kTakesVariant));
    table.Add(Row<ManagerTroll6>("ManagerTroll6", troll, 6, "KichBan(v)",
                                 PlayEntryVariant<ManagerTroll6>(&ManagerTroll6::KichBan),
                                 kTakesVariant));
    table.Add(Row<ManagerTroll7>("ManagerTroll7", troll, 7, "KichBan(v)",
                                 PlayEntryVariant<ManagerTroll7>(&ManagerTroll7::KichBan),
                                 kTakesVariant));
    // The duel's play flag lives as long as the app.
    table.OnAppStart([] { ManagerTroll1::isPlay = false; });
    // The table handles the flag as an int: true is read out as 1, and any nonzero value written
    // back becomes true. Other static state that has to live as long as the app needs a pair like
    // this.
    table.KeepAppState([] { return int(ManagerTroll1::isPlay); },
                       [](int v) { ManagerTroll1::isPlay = v != 0; });

    // The variant draw by level number, the same in every mode (Managerlv.scriptsts). The
    // counts are those of the troll scripts the levels share; 2 never draws 3; 12 and 27 are
    // fixed.
    table.SetVariants(1, {1, 2, 3, 4, 5});
    // Four entries but three distinct values: with an even draw over the entries, 4 would come up
    // twice as often as 1 or 2.
    table.SetVariants(2, {1, 2, 4, 4});
    table.SetVariants(3, {1, 2, 3, 4});
    table.SetVariants(4, {1, 2, 3, 4, 5});
    table.SetVariants(5, {1, 2, 3, 4, 5});
    table.SetVariants(6, {1, 2, 3, 4, 5});
    // Each number listed for a troll level is handed to that level's script as it stands, so a
    // list may grow only after the script handles the new variant.
    table.SetVariants(7, {1, 2});
    table.SetVariants(8, {1, 2, 3, 4});
    table.SetVariants(9, {1, 2, 3, 4});
    table.SetVariants(10, {1, 2, 3});
    // The longest list, with six variants. Story level 22 runs the same script but binds 4 itself,
    // so editing this list leaves that level unchanged.
    table.SetVariants(11, {1, 2, 3, 4, 5, 6});
    // A list of one leaves nothing to chance. There is no troll level 12, and the story row for 12
    // binds no variant.
    table.SetVariants(12, {1});
    // Story level 27 binds 1 in its own row, so this 4 does not change which variant ManagerTroll4
    // is given there.
    table.SetVariants(27, {4});
}

// Registers the script components from the rows, so the table has to be filled first. A class that
// no row names is not registered here, even if its header is included above, and a scene that uses
// it would need it registered elsewhere.
void RegisterLevelComponents(ComponentRegistry& registry) {
    LevelScripts().RegisterComponents(registry);
}

}  // namespace pelmora
