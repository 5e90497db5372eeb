// Stored key names, and the keys built from a mode and a count.
//
// Fixed keys are spelled once here so that a typo is a compile error rather than a key that
// silently reads 0. Built keys: the mode suffix ("_story", "_troll", "_domino") and the
// level-event flag "Lv" + suffix + count, with a "0" before counts below 10.
#pragma once

#include <string>

#include "state/ModChose.h"

namespace pelmora {

class PrefsKeys {
  public:
    static constexpr const char* IS_NEW = "IS_NEW";
    static constexpr const char* IS_FIRST_STORY = "IS_FIRST_STORY";
    static constexpr const char* IS_FIRST_DOMINO = "IS_FIRST_DOMINO";
    static constexpr const char* IS_FIRST_Play = "IS_FIRST_Play";
    static constexpr const char* COIN = "COIN";
    static constexpr const char* UNLOCKTROLL = "UNLOCKTROLL";
    static constexpr const char* UNLOCKDOMINO = "UNLOCKDOMINO";
    static constexpr const char* YEAR = "YEAR";
    static constexpr const char* MONTH = "MONTH";
    static constexpr const char* DAY = "DAY";
    static constexpr const char* HOUSE = "HOUSE";
    static constexpr const char* MINUE = "MINUE";
    static constexpr const char* SECOND = "SECOND";
    static constexpr const char* RATED = "RATED";

    /// "_story", "_troll" or "_domino"; empty for a value outside the three modes.
    static std::string ModeSuffix(ModChose mode);
    /// The once-only level-event flag of the `count`-th level handed out in `mode`:
    /// "Lv" + suffix + count, with "0" inserted before counts below 10 ("Lv_story09",
    /// "Lv_story10").
    static std::string LevelEventFlag(ModChose mode, int count);
};

}  // namespace pelmora
