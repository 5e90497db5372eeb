// One mode's remaining play order, as stored in its file under "/SaveData/".
//
// The file holds one compact JSON object, {"dataLiveStory":["StoryLv7","StoryLv2",...]}:
// scene names still to play, first = next; an exhausted list is an empty array.
#pragma once

#include <string>
#include <vector>

namespace pelmora {

struct levelDataList {
    std::vector<std::string> dataLiveStory;  ///< scene names still to play, first = next

    /// The compact JSON text of the record (no spaces or line breaks).
    std::string ToJson() const;
    /// Parses `text`. False (and `error` says why) when it is not JSON, not an object, or its
    /// "dataLiveStory" member is missing or not an array of strings; `out` is then untouched.
    static bool FromJson(const std::string& text, levelDataList& out, std::string* error);
};

}  // namespace pelmora
