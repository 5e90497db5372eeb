/*
 * Turns a play order into JSON text and back; reading reports malformed input through its return
 * value.
 */
#include "state/levelDataList.h"

#include <nlohmann/json.hpp>

namespace pelmora {

std::string levelDataList::ToJson() const {
    nlohmann::json doc = nlohmann::json::object();
    doc["dataLiveStory"] = dataLiveStory;
    // dump() throws if a name is not valid UTF-8.
    return doc.dump();
}

bool levelDataList::FromJson(const std::string& text, levelDataList& out, std::string* error) {
    auto fail = [&](std::string why) {
        // A null `error` is allowed; the reason is then dropped.
        if (error) *error = std::move(why);
        return false;
    };
    // With exceptions off, bad syntax yields a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions*/ false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    auto it = doc.find("dataLiveStory");
    if (it == doc.end()) return fail("member \"dataLiveStory\" is missing");
    if (!it->is_array()) return fail("member \"dataLiveStory\" is not an array");
    // Collected locally so that a bad third entry cannot leave two names in `out`.
    std::vector<std::string> names;
    names.reserve(it->size());
    for (const auto& v : *it) {
        if (!v.is_string())
            return fail("member \"dataLiveStory\" holds a value that is not a string");
        names.push_back(v.get<std::string>());
    }
    out.dataLiveStory = std::move(names);
    return true;
}

}  // namespace pelmora
