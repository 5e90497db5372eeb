// ad_network.h - a local ad network standing in for the vendor ad SDKs: banner, interstitial,
// rewarded and app-open formats, and a consent form.
//
// Each named network ("primary", "secondary") is one LocalAdNetwork, found with
// LocalAdNetwork::Get(engine, name). Loads take `loadSeconds` of real time and then fill or
// fail by the deployment settings; every callback is delivered after the engine's late frame
// phase, never inside the call that asked for it, so callbacks only ever run on the frame loop.
//
// Showing a full-screen ad (interstitial, rewarded, app-open) or the consent form sets
// Showing(). Headless (`autoComplete`, the default) the ad ends by itself after `showSeconds`
// of real time, a rewarded video counting as watched to the end when `rewardedWatchedToEnd`.
// A window front end turns `autoComplete` off, draws Showing() (a house-ad panel, the
// countdown of a rewarded video) and calls Close() or Skip() from its controls.
//
// Settings (content/settings/deployment.json; a "secondary." prefix overrides one for the
// secondary network): "adsInitSeconds", "adsLoadSeconds", "adsFillRate" (0..1), "adsFailFormats"
// (list of "banner", "interstitial", "rewarded", "appOpen" that never fill), "adsShowSeconds",
// "adsRewardedWatchedToEnd", "adsConsentRequired", "adsAutoComplete" (false: shown ads wait
// for the player's Close/Skip; the window sets it), "adsSeed".
//
// Limitations: one full-screen ad at a time; no real network traffic.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace pelmora {

class Engine;

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
/// "banner", "interstitial", "rewarded", "appOpen".
const char* ToString(AdFormat format);

/// How a full-screen ad ended.
enum class AdShowResult {
    Completed,  ///< watched to the end (rewarded) or closed after showing (others)
    Skipped,    ///< a rewarded video closed before its end
    Failed,     ///< the ad could not be shown (not loaded, already shown, another one showing)
};
const char* ToString(AdShowResult result);

/// A held ad of the network; 0 is "none".
using AdId = int;

struct AdNetworkConfig {
    double initSeconds = 0.5;  ///< SDK initialisation time (seconds, real time)
    double loadSeconds = 1;    ///< time a load takes before its answer (seconds, real time)
    double fillRate = 1;       ///< chance that a load fills, 0..1
    std::vector<std::string> failFormats;  ///< formats whose loads always fail
    double showSeconds = 2;            ///< headless length of a full-screen ad (seconds, real time)
    bool rewardedWatchedToEnd = true;  ///< headless: a rewarded video is watched to its end
    bool consentRequired = false;      ///< the consent form must be shown on this device
    bool autoComplete = true;          ///< headless: shown ads end by themselves
    uint32_t seed = 1;                 ///< fill draws

    /// The config of network `name` from the deployment settings; bad values keep their
    /// defaults and add a line to `problems` naming the setting.
    static AdNetworkConfig FromSettings(Engine& engine, const std::string& name,
                                        std::vector<std::string>* problems);
};

/// What a window front end draws while a full-screen ad or the consent form is up.
struct AdShowing {
    bool consentForm = false;  ///< the consent dialog rather than an ad
    AdFormat format = AdFormat::Interstitial;
    std::string network;
    std::string unitId;
    double duration = 0;     ///< seconds the ad lasts (the rewarded countdown)
    double secondsLeft = 0;  ///< seconds until a rewarded video counts as watched
};

class LocalAdNetwork {
  public:
    /// The network `name` of `engine`, created (from the settings) on first use.
    static LocalAdNetwork& Get(Engine& engine, const std::string& name);

    LocalAdNetwork(Engine& engine, std::string name, AdNetworkConfig config);

    const std::string& name() const { return name_; }
    /// The live configuration; tests and front ends may change it.
    AdNetworkConfig& config() { return config_; }

    // ---- SDK ------------------------------------------------------------------------------
    /// Starts the SDK; `done(ok, error)` after `initSeconds`. A second call answers at once
    /// (next frame).
    void Initialize(std::function<void(bool ok, const std::string& error)> done);
    bool IsInitialized() const { return initialized_; }

    /// Loads one ad of `format` for `unitId` and returns its id at once (a banner view can be
    /// shown or hidden while it loads); `done(id, "")` once it has filled, or `done(0, error)`,
    /// after `loadSeconds`. A banner is visible once loaded unless hidden.
    AdId Load(AdFormat format, const std::string& unitId,
              std::function<void(AdId id, const std::string& error)> done);
    /// True while `id` is loaded, not yet shown and not destroyed.
    bool CanShow(AdId id) const;
    /// Drops a held ad (a banner disappears; an ad on screen goes when it closes).
    void Destroy(AdId id);
    /// Shows a full-screen ad; `closed(result)` when it ends.
    void Show(AdId id, std::function<void(AdShowResult)> closed);
    /// Shows or hides a banner (a banner still loading takes the state when it arrives).
    void SetBannerVisible(AdId id, bool visible);
    /// True when a loaded banner of this network is on screen.
    bool BannerVisible() const;

    // ---- consent ----------------------------------------------------------------------------
    enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
    /// Updates the consent information; `done(error, formAvailable)`.
    void RequestConsentInfo(std::function<void(const std::string& error, bool formAvailable)> done);
    ConsentStatus consentStatus() const { return consentStatus_; }
    /// Loads the consent form; `done(error)`.
    void LoadConsentForm(std::function<void(const std::string& error)> done);
    /// Shows the loaded form; `dismissed(error)` when the player closes it.
    void ShowConsentForm(std::function<void(const std::string& error)> dismissed);

    // ---- front end ------------------------------------------------------------------------------
    /// The full-screen ad or form now showing; nullopt when none.
    std::optional<AdShowing> Showing() const;
    /// Closes what is showing: a rewarded video pays only when its countdown is over; the
    /// consent form counts as answered.
    void Close();
    /// Closes a rewarded video before its end (no reward); other ads simply close.
    void Skip();

    // ---- bookkeeping for tests ----------------------------------------------------------------
    /// Loads asked for of `format`, including failed ones.
    int LoadRequests(AdFormat format) const;
    /// Full-screen shows started of `format`.
    int Shows(AdFormat format) const;

    /// Advances time and delivers due answers; called by the engine once per frame.
    void Tick(double now);

  private:
    struct Held {
        AdFormat format = AdFormat::Banner;
        std::string unitId;
        bool loaded = false;
        bool shown = false;
        bool visible = true;  // banners
        bool dropAfterShow = false;
    };
    struct Pending {
        double due = 0;
        std::function<void()> fn;
    };
    struct Screen {
        bool consent = false;
        AdId id = 0;
        double start = 0;
        double duration = 0;
        std::function<void(AdShowResult)> closed;
        std::function<void(const std::string&)> dismissed;
    };

    void After(double seconds, std::function<void()> fn);
    bool Fills(AdFormat format);
    void EndShow(AdShowResult result);
    double Now() const;

    Engine& engine_;
    std::string name_;
    AdNetworkConfig config_;
    std::mt19937 rng_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::vector<std::function<void(bool, const std::string&)>> initWaiters_;
    std::map<AdId, Held> held_;
    AdId nextId_ = 1;
    std::vector<Pending> pending_;
    std::optional<Screen> screen_;
    ConsentStatus consentStatus_ = ConsentStatus::Unknown;
    bool consentFormLoaded_ = false;
    std::map<AdFormat, int> loadRequests_, shows_;
};

}  // namespace pelmora
