// The remote tuning record: key amounts, hourglass speed, ad timing and switches, and the
// opening of the first story list.
//
// A record is read from a JSON object whose member names are the field names. Missing members
// keep the initial values below; unknown members are ignored. The document comes from outside
// (the remote service, or the deployment settings for the built-in record), so every member is
// checked: a member of the wrong type or out of range keeps its initial value and the reason is
// reported.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pelmora {

class Engine;

struct ApiLoadForPelmora {
    int coinFirtOpen = 0;  ///< keys granted by the first-open routine and first arrival (>= 0)
    int timeShowAd = 0;    ///< seconds of game time between interstitial attempts (>= 0)
    bool isCheckInternet = false;       ///< require a connection past `levelCheckInternet`
    bool isShowBannerMainMenu = false;  ///< banner on the main menu
    std::vector<int> levelLoadStory;    ///< first story levels (1 to 60, no repeats); used when > 5
    int level_Hide = 0;            ///< story level from which the result panel offers ads first
    float timeDowKey = 0;          ///< seconds per hourglass step in story mode (>= 0)
    float timeDowKeyDomino = 0;    ///< seconds per hourglass step in troll and domino (>= 0)
    int DowKeyOnfalse = 0;         ///< key change of a wrong pick; used only when negative
    int levelCheckInternet = 0;    ///< story count from which a connection is required
    bool isUnlockByVideo = false;  ///< troll and domino can be unlocked by a rewarded video
    int timeReloadCheckAds = 10;   ///< seconds before an ad-load retry check (>= 0)
    int coutCheckAdsNull = 1;      ///< number of ad-load retry checks, 0 to 2
    bool isShowAdsAOP = false;     ///< load and show app-open ads

    /// Every field as compact JSON object text, members in declaration order.
    std::string ToJson() const;

    /// A fresh record with the members of `doc` applied over the initial values. Each member
    /// that is rejected keeps its initial value and adds one line to `problems`, naming
    /// `source` and the field. A `doc` that is not an object gives the initial record and one
    /// problem line.
    static ApiLoadForPelmora FromJson(const nlohmann::json& doc, const std::string& source,
                                      std::vector<std::string>* problems);

    /// The built-in record of this deployment: the "builtInTuning" object of the deployment
    /// settings, with single members overridable as "builtInTuning.FIELD". Rejected values are
    /// logged as errors and keep their initial values.
    static ApiLoadForPelmora BuiltIn(Engine& engine);
};

}  // namespace pelmora
