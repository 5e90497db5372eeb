/*
 * Builds key text per mode; the flag builder reuses the suffix switch, so changing a suffix also
 * changes every flag key.
 */
#include "state/PrefsKeys.h"

namespace pelmora {

std::string PrefsKeys::ModeSuffix(ModChose mode) {
    switch (mode) {
        case ModChose::story:
            return "_story";
        case ModChose::troll:
            return "_troll";
        case ModChose::domino:
            return "_domino";
    }
    return {};
}

std::string PrefsKeys::LevelEventFlag(ModChose mode, int count) {
    // Counts from 100 simply grow longer, as in "Lv_troll100".
    return "Lv" + ModeSuffix(mode) + (count < 10 ? "0" : "") + std::to_string(count);
}

}  // namespace pelmora
