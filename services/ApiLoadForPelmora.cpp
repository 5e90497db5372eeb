/*
 * Turns the tuning record into JSON text and back, checking each member before it reaches a field.
 * BuiltIn merges two forms of deployment setting into one object and hands it to FromJson, which
 * runs a Reader over a fresh record. A Reader method assigns its field as its last step, so a
 * rejected member leaves the initial value standing. The member names are written out in both
 * ToJson and FromJson and have to match, or a value written by one is ignored by the other.
 */
#include "services/ApiLoadForPelmora.h"

#include <cmath>
#include <limits>
#include <set>

#include "platform/engine.h"

namespace pelmora {
namespace {

// The highest story level number; the opening list may only name real story levels.
constexpr int kStoryLevels = 60;

// Keeps references to the document and the source text, so both must outlive it; FromJson uses it
// only as a local. The problem list may be null, and rejections then go unreported.
class Reader {
  public:
    Reader(const nlohmann::json& doc, const std::string& source, std::vector<std::string>* problems)
        : doc_(doc), source_(source), problems_(problems) {}

    void Int(const char* name, int& field, int min = std::numeric_limits<int>::min(),
             int max = std::numeric_limits<int>::max()) {
        const nlohmann::json* v = Member(name);
        if (!v) return;
        // Integers only: a fraction or a value past 32 bits is a malformed document.
        if (!v->is_number_integer()) return Reject(name, "is not a whole number");
        // An unsigned value above the 64-bit signed maximum would turn negative when read as
        // int64_t: 18446744073709551615 would become -1 and pass a field without a minimum. Pinned
        // to the maximum instead, it fails the range check below.
        bool huge = v->is_number_unsigned() &&
                    v->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max());
        int64_t n = huge ? std::numeric_limits<int64_t>::max() : v->get<int64_t>();
        if (n < min || n > max)
            return Reject(name, "is outside " + std::to_string(min) + ".." + std::to_string(max));
        field = int(n);
    }
    void Float(const char* name, float& field, float min) {
        const nlohmann::json* v = Member(name);
        if (!v) return;
        if (!v->is_number()) return Reject(name, "is not a number");
        double d = v->get<double>();
        // Checked before the cast, because converting a double beyond float's range is undefined;
        // 1e39 is rejected here. The lower side is left to `min`.
        if (!std::isfinite(d) || d > std::numeric_limits<float>::max())
            return Reject(name, "is not a finite number");
        if (d < min) return Reject(name, "is below " + std::to_string(min));
        field = float(d);
    }
    void Bool(const char* name, bool& field) {
        const nlohmann::json* v = Member(name);
        if (!v) return;
        if (!v->is_boolean()) return Reject(name, "is not true or false");
        field = v->get<bool>();
    }
    // All or nothing: the list is built aside and moved in at the end, so [3, 7, 3] is rejected at
    // the second 3 and leaves the field untouched. An empty array is accepted and gives an empty
    // list.
    void StoryLevels(const char* name, std::vector<int>& field) {
        const nlohmann::json* v = Member(name);
        if (!v) return;
        if (!v->is_array()) return Reject(name, "is not an array");
        std::vector<int> levels;
        std::set<int> seen;
        for (const auto& e : *v) {
            if (!e.is_number_integer())
                return Reject(name, "holds a value that is not a whole number");
            // Capping at 2^40 keeps a huge unsigned value from wrapping into a negative or valid
            // level, yet still far above the limit. The message prints the element itself, not the
            // capped number.
            int64_t n = e.is_number_unsigned()
                            ? int64_t(std::min<uint64_t>(e.get<uint64_t>(), uint64_t(1) << 40))
                            : e.get<int64_t>();
            if (n < 1 || n > kStoryLevels)
                return Reject(name, "holds " + e.dump() + ", not a story level 1.." +
                                        std::to_string(kStoryLevels));
            if (!seen.insert(int(n)).second)
                return Reject(name, "holds " + std::to_string(n) + " more than once");
            levels.push_back(int(n));
        }
        field = std::move(levels);
    }

  private:
    // An absent member gives nullptr and is skipped silently. A member that is present with the
    // value null is found, and then fails the type check of its reader.
    const nlohmann::json* Member(const char* name) const {
        auto it = doc_.find(name);
        return it == doc_.end() ? nullptr : &*it;
    }
    void Reject(const char* name, const std::string& why) {
        if (problems_)
            problems_->push_back(source_ + ": field " + name + " " + why +
                                 "; keeping its initial value");
    }

    const nlohmann::json& doc_;
    const std::string& source_;
    std::vector<std::string>* problems_;
};

}  // namespace

std::string ApiLoadForPelmora::ToJson() const {
    // The ordered type keeps insertion order; the plain json type would sort the members by name.
    nlohmann::ordered_json o;
    o["coinFirtOpen"] = coinFirtOpen;
    o["timeShowAd"] = timeShowAd;
    o["isCheckInternet"] = isCheckInternet;
    o["isShowBannerMainMenu"] = isShowBannerMainMenu;
    o["levelLoadStory"] = levelLoadStory;
    o["level_Hide"] = level_Hide;
    o["timeDowKey"] = timeDowKey;
    o["timeDowKeyDomino"] = timeDowKeyDomino;
    o["DowKeyOnfalse"] = DowKeyOnfalse;
    o["levelCheckInternet"] = levelCheckInternet;
    o["isUnlockByVideo"] = isUnlockByVideo;
    o["timeReloadCheckAds"] = timeReloadCheckAds;
    o["coutCheckAdsNull"] = coutCheckAdsNull;
    o["isShowAdsAOP"] = isShowAdsAOP;
    return o.dump();
}

ApiLoadForPelmora ApiLoadForPelmora::FromJson(const nlohmann::json& doc, const std::string& source,
                                              std::vector<std::string>* problems) {
    ApiLoadForPelmora r;
    if (!doc.is_object()) {
        if (problems) problems->push_back(source + ": the tuning document is not a JSON object");
        return r;
    }
    Reader in(doc, source, problems);
    in.Int("coinFirtOpen", r.coinFirtOpen, 0);
    in.Int("timeShowAd", r.timeShowAd, 0);
    in.Bool("isCheckInternet", r.isCheckInternet);
    in.Bool("isShowBannerMainMenu", r.isShowBannerMainMenu);
    in.StoryLevels("levelLoadStory", r.levelLoadStory);
    in.Int("level_Hide", r.level_Hide);
    in.Float("timeDowKey", r.timeDowKey, 0);
    in.Float("timeDowKeyDomino", r.timeDowKeyDomino, 0);
    // No lower bound, since this value only takes effect when negative.
    in.Int("DowKeyOnfalse", r.DowKeyOnfalse);
    in.Int("levelCheckInternet", r.levelCheckInternet);
    in.Bool("isUnlockByVideo", r.isUnlockByVideo);
    in.Int("timeReloadCheckAds", r.timeReloadCheckAds, 0);
    // A value outside the range is rejected, not clamped: 3 leaves the initial 1, not 2.
    in.Int("coutCheckAdsNull", r.coutCheckAdsNull, 0, 2);
    in.Bool("isShowAdsAOP", r.isShowAdsAOP);
    return r;
}

ApiLoadForPelmora ApiLoadForPelmora::BuiltIn(Engine& engine) {
    nlohmann::json doc = nlohmann::json::object();
    if (const nlohmann::json* base = engine.settings().Get("builtInTuning")) {
        if (base->is_object())
            doc = *base;
        else
            engine.log().Error(
                "content/settings/deployment.json: setting builtInTuning is not a JSON object");
    }
    static const std::string prefix = "builtInTuning.";
    // Runs after the object is copied, so a single setting wins over the same member there:
    // "builtInTuning.timeShowAd" replaces `timeShowAd`. The dot in the prefix keeps
    // "builtInTuning" itself from matching.
    for (const auto& [name, value] : engine.settings().All().items())
        if (name.rfind(prefix, 0) == 0) doc[name.substr(prefix.size())] = value;
    std::vector<std::string> problems;
    ApiLoadForPelmora r =
        FromJson(doc, "content/settings/deployment.json: builtInTuning", &problems);
    for (const auto& p : problems) engine.log().Error(p);
    return r;
}

}  // namespace pelmora
