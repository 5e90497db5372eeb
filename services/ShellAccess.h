// ShellAccess: the level UI's reads and calls into the level catalogue and the remote tuning
// record, in one place.
//
// "Exists" here never creates anything: a level scene opened on its own has no catalogue and
// no remote configuration object, and the callers then skip or fall back as the game's rules
// say.
#pragma once

#include <optional>

#include "platform/engine.h"
#include "state/ModChose.h"

namespace pelmora {

/// The tuning values the level UI reads, taken from the remote record at the moment of use.
struct LevelTuning {
    int DowKeyOnfalse = 0;       ///< key change of a wrong pick (used only when negative)
    float timeDowKey = 0;        ///< seconds per hourglass step, story
    float timeDowKeyDomino = 0;  ///< seconds per hourglass step, troll and domino
    int level_Hide = 0;          ///< story level from which watch-ad / no-thanks come first
};

/// True when a level catalogue (PelmoraData) is in the scene or kept across loads.
bool CatalogueExists(const Engine& engine);
/// The current mode (class-wide, 0 at start).
ModChose CurrentMode();
void SetCurrentMode(ModChose mode);
/// True while the current level was opened from the level-select list.
bool CurrentIsSelect();
/// Adds a catalogue component to `object` (a level scene opened on its own).
void AddCatalogue(GameObject& object);
/// Hands out and loads the next level of the current mode; false without a catalogue or when
/// no level of the mode can be loaded (the player is then sent to the menu with a notice).
bool PlayNextLevel(Engine& engine);
/// True when a catalogue exists and no level of the current mode can be loaded: the way on
/// must then charge nothing.
bool NoLevelToLoad(const Engine& engine);

/// The current remote record, or nothing when no remote configuration object exists.
std::optional<LevelTuning> RemoteTuning(const Engine& engine);
/// Shows the rating prompt of the remote configuration object; false when there is none.
bool ShowRatePrompt(const Engine& engine);

}  // namespace pelmora
