/*
 * Checks that a player's data folder holds values the game could have stored. CheckDataFolder
 * opens the key store and hands its entries to CheckStoredKeys, then reads the play-order file of
 * each mode and hands its text to CheckPlayOrderText. Faults are collected as lines of text, and a
 * store that cannot be opened does not keep the play-order files from being checked.
 */
#include "apps/common/data_check.h"

#include <map>
#include <set>

#include "platform/files.h"
#include "state/PelmoraData.h"
#include "state/PrefsKeys.h"
#include "state/levelDataList.h"

namespace pelmora {

namespace {

// Both ends belong to the range.
struct Range {
    int low, high;
};

// Keys whose values the game bounds. Everything else that is stored must be an int of at
// least 0, except the play time, which is the one float.
const std::map<std::string, Range, std::less<>>& BoundedKeys() {
    static const std::map<std::string, Range, std::less<>> keys = {
        {PrefsKeys::IS_NEW, {0, 1}},
        {PrefsKeys::IS_FIRST_STORY, {0, 1}},
        {PrefsKeys::IS_FIRST_DOMINO, {0, 1}},
        {PrefsKeys::IS_FIRST_Play, {0, 1}},
        {PrefsKeys::first_open, {0, 1}},
        {PrefsKeys::UNLOCKDOMINO, {0, 1}},
        {PrefsKeys::UNLOCKTROLL, {0, 1}},
        {PrefsKeys::setlanguage, {0, 1}},
        {PrefsKeys::MUTE, {0, 1}},
        {PrefsKeys::RATED, {0, 1}},
        {PrefsKeys::RATING, {0, 1}},
        {PrefsKeys::MONTH, {1, 12}},
        {PrefsKeys::DAY, {1, 31}},
        {PrefsKeys::HOUSE, {0, 23}},
        {PrefsKeys::MINUE, {0, 59}},
        {PrefsKeys::SECOND, {0, 60}},
        {PrefsKeys::COUNTLVtroll, {0, 9}},
        {PrefsKeys::COUNTLVSTORY, {0, 60}},
        {PrefsKeys::COUNTLVdomino, {0, 40}},
        {PrefsKeys::CRSTORY, {0, 60}},
        {PrefsKeys::CRDM, {0, 40}},
        {PrefsKeys::story_Corect, {50, 150}},
        {PrefsKeys::domino_Corect, {50, 150}},
    };
    return keys;
}

// Doubles as the mark for no upper bound, which the fault text prints as "any".
constexpr int kIntMax = 2147483647;

}  // namespace

std::vector<std::string> CheckStoredKeys(const std::vector<PrefsStore::Entry>& entries) {
    std::vector<std::string> faults;
    using Kind = PrefsStore::Entry::Kind;
    for (const auto& e : entries) {
        std::string what = e.key + " = " + e.ValueText();
        if (e.key == PrefsKeys::TIME_PLAYED) {
            // The test is written as not (value >= 0) so that NaN fails too, since comparisons
            // with NaN are false. The upper limit lies just under the largest float and so catches
            // infinity.
            if (e.kind != Kind::Float)
                faults.push_back(what + ": play time should be a float");
            else if (!(e.f >= 0.0f) || e.f > 3.0e38f)
                faults.push_back(what + ": play time should be a finite number of seconds >= 0");
            continue;
        }
        if (e.kind != Kind::Int) {
            faults.push_back(what + ": should be an int");
            continue;
        }
        // A key without an entry in the table falls back to 0 and up, so -3 is reported as outside
        // 0 to any. A 13 stored under the MONTH key is reported as outside 1 to 12.
        Range r{0, kIntMax};
        if (auto it = BoundedKeys().find(e.key); it != BoundedKeys().end()) r = it->second;
        if (e.i < r.low || e.i > r.high)
            faults.push_back(what + ": outside " + std::to_string(r.low) + " to " +
                             (r.high == kIntMax ? std::string("any") : std::to_string(r.high)));
    }
    return faults;
}

std::vector<std::string> CheckPlayOrderText(const std::string& file, const std::string& text,
                                            const std::string& prefix, int count) {
    std::vector<std::string> faults;
    levelDataList list;
    std::string error;
    // Text that does not parse gives this one fault, as there are no names to look at.
    if (!levelDataList::FromJson(text, list, &error)) {
        faults.push_back(file + ": " + error);
        return faults;
    }
    // An empty list is no fault: handing out the last level writes the exhausted list just
    // before its fresh shuffle, so a process killed between the two leaves one, and the next
    // level request rebuilds it.
    if (int(list.dataLiveStory.size()) > count)
        faults.push_back(file + ": " + std::to_string(list.dataLiveStory.size()) +
                         " names for a mode of " + std::to_string(count) + " levels");
    std::set<std::string> seen;
    for (const auto& name : list.dataLiveStory) {
        // The name must start with the prefix and go on after it; the prefix alone has no number.
        bool own = name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
        int number = 0;
        for (size_t i = prefix.size(); own && i < name.size(); ++i) {
            // Testing number before the next digit is added keeps a long run of digits from
            // overflowing. With a count of 60, "StoryLv612" stops at the 2 because 61 is already
            // too large, while "StoryLv61" leaves the loop with 61 and is refused by the test
            // below. "StoryLv07" fails on its leading zero.
            if (name[i] < '0' || name[i] > '9' || (i == prefix.size() && name[i] == '0') ||
                number > count)
                own = false;
            else
                number = number * 10 + (name[i] - '0');
        }
        if (!own || number < 1 || number > count)
            faults.push_back(file + ": '" + name + "' is not a level " + prefix + "1 to " + prefix +
                             std::to_string(count));
        else if (!seen.insert(name).second)
            faults.push_back(file + ": '" + name + "' is listed twice");
    }
    return faults;
}

std::vector<std::string> CheckDataFolder(const std::string& dataDir) {
    std::vector<std::string> faults;
    std::string error;
    auto prefs = PrefsStore::Open(dataDir + "/prefs.db", &error);
    if (!prefs)
        faults.push_back("the stored keys cannot be opened: " + error);
    else
        for (auto& f : CheckStoredKeys(prefs->Entries())) faults.push_back("prefs.db: " + f);

    DataFolder data(dataDir);
    const struct {
        const std::string& file;
        const char* prefix;
        int count;
    } orders[] = {{PelmoraData::fileStory, "StoryLv", 60},
                  {PelmoraData::fileTroll, "TrollLv", 11},
                  {PelmoraData::fileDomino, "Level", 40}};
    for (const auto& o : orders) {
        std::string path = PelmoraData::pathFolder + o.file;
        // A play-order file that does not exist is skipped, but one that exists and cannot be read
        // is a fault.
        if (!data.Exists(path)) continue;
        auto text = data.ReadText(path);
        if (!text) {
            faults.push_back(o.file + ": cannot be read");
            continue;
        }
        for (auto& f : CheckPlayOrderText(o.file, *text, o.prefix, o.count)) faults.push_back(f);
    }
    return faults;
}

}  // namespace pelmora
