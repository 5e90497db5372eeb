// Soundness checks of a player's data folder, run by the simulator's `monkey` and `verify`
// commands after random play or a killed process: the stored keys hold values the game could
// have written, and each play-order file holds a valid list of its own mode's levels.
#pragma once

#include <string>
#include <vector>

#include "platform/prefs.h"

namespace pelmora {

/// What is wrong with a set of stored keys, one line per fault ("COIN = -3: below 0").
std::vector<std::string> CheckStoredKeys(const std::vector<PrefsStore::Entry>& entries);

/// What is wrong with the text of one play-order file holding scene names `prefix` + 1 to
/// `prefix` + `count`; `file` names it in the lines.
std::vector<std::string> CheckPlayOrderText(const std::string& file, const std::string& text,
                                            const std::string& prefix, int count);

/// Opens the store of `dataDir` and reads its three play-order files (a missing file is fine:
/// the first lists are written two seconds into a fresh install); every fault found.
std::vector<std::string> CheckDataFolder(const std::string& dataDir);

}  // namespace pelmora
