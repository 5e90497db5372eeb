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
    static constexpr const char* first_open = "first_open";
    static constexpr const char* TIMEADS = "TIMEADS";
    static constexpr const char* COUNT_OPEN = "COUNT_OPEN";
    static constexpr const char* setlanguage = "setlanguage";
    static constexpr const char* MUTE = "MUTE";
    static constexpr const char* RATING = "RATING";
    /// The one float key: accumulated play time in seconds.
    static constexpr const char* TIME_PLAYED = "TIME_PLAYED";
    static constexpr const char* Count_lv = "Count_lv";
    static constexpr const char* COUNTLVSTORY = "COUNTLVSTORY";
    static constexpr const char* COUNTLVdomino = "COUNTLVdomino";
    static constexpr const char* COUNTLVtroll = "COUNTLVtroll";
    static constexpr const char* CRSTORY = "CRSTORY";
    static constexpr const char* CRDM = "CRDM";
    static constexpr const char* story_Corect = "story_Corect";
    static constexpr const char* domino_Corect = "domino_Corect";
    static constexpr const char* COMBO = "COMBO";
    static constexpr const char* COMBOtroll = "COMBOtroll";
    static constexpr const char* COMBOdomino = "COMBOdomino";
    static constexpr const char* MAX_COMBO_STORY = "MAX_COMBO_STORY";
    static constexpr const char* MAX_COMBO_DOMINO = "MAX_COMBO_DOMINO";
    /// The current display language as its platform code (an int), kept by the localisation.
    static constexpr const char* LANGUAGE = "LANGUAGE";
    /// Comfort options of the options panel, 1 when on: no camera shake, flashes or strobing;
    /// markers told apart by shape and number, not colour alone; taps of at least 48 dp.
    static constexpr const char* REDUCED_MOTION = "REDUCED_MOTION";
    static constexpr const char* CLEAR_MARKERS = "CLEAR_MARKERS";
    static constexpr const char* BIG_TARGETS = "BIG_TARGETS";

    /// "_story", "_troll" or "_domino"; empty for a value outside the three modes.
    static std::string ModeSuffix(ModChose mode);
    /// The once-only level-event flag of the `count`-th level handed out in `mode`:
    /// "Lv" + suffix + count, with "0" inserted before counts below 10 ("Lv_story09",
    /// "Lv_story10").
    static std::string LevelEventFlag(ModChose mode, int count);
};

}  // namespace pelmora
