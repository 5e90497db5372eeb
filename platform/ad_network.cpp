// ad_network.cpp - the local ad network.
#include "platform/ad_network.h"

#include <algorithm>

#include "platform/engine.h"

namespace pelmora {
namespace {

// Owns the engine's networks and ticks them once per frame, after the late frame phase.
class AdNetworkSystem : public EngineSystem {
  public:
    explicit AdNetworkSystem(Engine& engine) : engine_(engine) {}
    // Creates the network on first request and returns the same object for that name afterwards.
    // Settings are read only at creation, so later changes to them don't reach an existing
    // network. The reference stays valid as the map grows, because each network lives in its own
    // heap allocation.
    LocalAdNetwork& Get(const std::string& name) {
        auto it = networks_.find(name);
        if (it == networks_.end()) {
            std::vector<std::string> problems;
            AdNetworkConfig config = AdNetworkConfig::FromSettings(engine_, name, &problems);
            // Rejected settings are logged but don't stop creation; the network runs with the
            // defaults for those fields.
            for (const auto& p : problems) engine_.log().Error(p);
            it = networks_.emplace(name, std::make_unique<LocalAdNetwork>(engine_, name, config))
                     .first;
        }
        return *it->second;
    }
    void OnLateFrame(float) override {
        // The same clock as LocalAdNetwork::Now(), so it can be compared directly with the stored
        // due and start times.
        double now = engine_.time().unscaledTime;
        // Callbacks run inside Tick and may request a new network. Inserting into a std::map keeps
        // this iteration valid, and a name sorting after the current one is ticked in the same
        // pass.
        for (auto& [name, network] : networks_) network->Tick(now);
    }

  private:
    Engine& engine_;
    std::map<std::string, std::unique_ptr<LocalAdNetwork>> networks_;
};

// A setting prefixed with the network name and a dot wins over the plain one shared by all
// networks. The choice is made on presence alone: if the prefixed value turns out invalid, the
// field keeps its default and the shared value isn't tried.
const nlohmann::json* Setting(Engine& engine, const std::string& network, const char* name) {
    if (const nlohmann::json* v = engine.settings().Get(network + "." + name)) return v;
    return engine.settings().Get(name);
}

}  // namespace

// These strings are also matching keys. Fills() compares them with failFormats, and FromSettings
// accepts exactly these four spellings, so both places must change together.
const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "appOpen";
    }
    return "?";
}

const char* ToString(AdShowResult result) {
    switch (result) {
        case AdShowResult::Completed:
            return "Completed";
        case AdShowResult::Skipped:
            return "Skipped";
        case AdShowResult::Failed:
            return "Failed";
    }
    return "?";
}

AdNetworkConfig AdNetworkConfig::FromSettings(Engine& engine, const std::string& name,
                                              std::vector<std::string>* problems) {
    AdNetworkConfig c;
    auto bad = [&](const char* setting, const char* why) {
        // A caller may pass null to ignore problems; the default is kept either way.
        if (problems)
            problems->push_back(std::string("content/settings/deployment.json: setting ") +
                                setting + " " + why + "; keeping its default (network " + name +
                                ")");
    };
    // An absent setting leaves the default without a report. The type is tested before the value
    // is read, so the range test only sees numbers; 0 and 3600 themselves are accepted.
    auto seconds = [&](const char* setting, double& field) {
        const nlohmann::json* v = Setting(engine, name, setting);
        if (!v) return;
        if (!v->is_number() || v->get<double>() < 0 || v->get<double>() > 3600)
            return bad(setting, "is not a number of seconds from 0 to 3600");
        field = v->get<double>();
    };
    auto flag = [&](const char* setting, bool& field) {
        const nlohmann::json* v = Setting(engine, name, setting);
        if (!v) return;
        if (!v->is_boolean()) return bad(setting, "is not true or false");
        field = v->get<bool>();
    };
    seconds("adsInitSeconds", c.initSeconds);
    seconds("adsLoadSeconds", c.loadSeconds);
    seconds("adsShowSeconds", c.showSeconds);
    if (const nlohmann::json* v = Setting(engine, name, "adsFillRate")) {
        if (!v->is_number() || v->get<double>() < 0 || v->get<double>() > 1)
            bad("adsFillRate", "is not a number from 0 to 1");
        else
            c.fillRate = v->get<double>();
    }
    if (const nlohmann::json* v = Setting(engine, name, "adsFailFormats")) {
        // Entries are gathered in a temporary list, so one bad entry rejects the whole setting:
        // ["banner", "video"] changes nothing. An empty array is valid and replaces the default
        // with no failing formats.
        bool ok = v->is_array();
        std::vector<std::string> formats;
        if (ok)
            for (const auto& e : *v) {
                // A non-string entry becomes "", which matches no format and so fails the test
                // below.
                std::string f = e.is_string() ? e.get<std::string>() : "";
                if (f != "banner" && f != "interstitial" && f != "rewarded" && f != "appOpen") {
                    ok = false;
                    break;
                }
                formats.push_back(f);
            }
        if (ok)
            c.failFormats = formats;
        else
            bad("adsFailFormats", "is not a list of banner, interstitial, rewarded, appOpen");
    }
    flag("adsRewardedWatchedToEnd", c.rewardedWatchedToEnd);
    flag("adsConsentRequired", c.consentRequired);
    flag("adsAutoComplete", c.autoComplete);
    if (const nlohmann::json* v = Setting(engine, name, "adsSeed")) {
        // Negative numbers and fractions are refused, and so is 5.0, which JSON parsing stores as
        // floating point.
        if (!v->is_number_unsigned())
            bad("adsSeed", "is not a whole number of 0 or more");
        else
            c.seed = uint32_t(v->get<uint64_t>());
    }
    return c;
}

// The system is added on first use and owned by the engine. Callers asking for the same name share
// one network, with its held ads, counters and screen.
LocalAdNetwork& LocalAdNetwork::Get(Engine& engine, const std::string& name) {
    auto* system = engine.GetSystem<AdNetworkSystem>();
    if (!system) system = engine.AddSystem(std::make_unique<AdNetworkSystem>(engine));
    return system->Get(name);
}

// The seed is read from config_ because the parameter has already been moved from; this relies on
// config_ being declared before rng_. Equal seeds and an equal order of draws give the same fill
// results.
LocalAdNetwork::LocalAdNetwork(Engine& engine, std::string name, AdNetworkConfig config)
    : engine_(engine), name_(std::move(name)), config_(std::move(config)), rng_(config_.seed) {}

double LocalAdNetwork::Now() const {
    return engine_.time().unscaledTime;
}

// The function is only queued and runs from Tick, even for 0 seconds. A caller therefore never
// gets its answer before its own call has returned.
void LocalAdNetwork::After(double seconds, std::function<void()> fn) {
    pending_.push_back({Now() + seconds, std::move(fn)});
}

void LocalAdNetwork::Initialize(std::function<void(bool, const std::string&)> done) {
    if (initialized_) {
        After(0, [done = std::move(done)] { done(true, ""); });
        return;
    }
    initWaiters_.push_back(std::move(done));
    // Later callers join the wait already running. With initSeconds at 2 and calls at times 0 and
    // 1.5, both are answered in the first tick from time 2.
    if (initializing_) return;
    initializing_ = true;
    After(config_.initSeconds, [this] {
        // Set before the waiters run, so a waiter that calls Initialize again takes the short path
        // above.
        initialized_ = true;
        initializing_ = false;
        auto waiters = std::move(initWaiters_);
        initWaiters_.clear();
        for (auto& w : waiters)
            if (w) w(true, "");
    });
}

// The failing formats are checked first, then the rate. Rates of 0 and 1 are settled without a
// draw, so they don't advance the random sequence.
bool LocalAdNetwork::Fills(AdFormat format) {
    const std::string f = ToString(format);
    if (std::find(config_.failFormats.begin(), config_.failFormats.end(), f) !=
        config_.failFormats.end())
        return false;
    if (config_.fillRate >= 1) return true;
    if (config_.fillRate <= 0) return false;
    // The draw lies in [0, 1): at a rate of 0.25, a draw of 0.2 fills and 0.3 doesn't.
    return std::uniform_real_distribution<double>(0, 1)(rng_) < config_.fillRate;
}

AdId LocalAdNetwork::Load(AdFormat format, const std::string& unitId,
                          std::function<void(AdId, const std::string&)> done) {
    // Counts requests, including those that later fail or are destroyed while loading.
    ++loadRequests_[format];
    AdId id = nextId_++;
    Held h;
    h.format = format;
    h.unitId = unitId;
    // Held from now on, though not yet loaded, so the returned id can already be given to Destroy
    // or SetBannerVisible.
    held_[id] = h;
    After(config_.loadSeconds, [this, id, format, unitId, done = std::move(done)] {
        auto it = held_.find(id);
        if (it == held_.end()) return;  // destroyed while loading: the answer is dropped
        // An empty unit id fails before Fills() is asked, so it uses up no random number.
        if (unitId.empty() || !Fills(format)) {
            // Removed before the callback, which gets id 0; the id returned by Load is unknown
            // from here on.
            held_.erase(it);
            std::string error =
                unitId.empty() ? "Invalid ad unit id"
                               : std::string("No fill for ") + ToString(format) + " unit " + unitId;
            if (done) done(0, error);
            return;
        }
        // Set before the callback so that it can call Show(id) at once. The iterator isn't used
        // after the callback, which may destroy the ad.
        it->second.loaded = true;
        if (done) done(id, "");
    });
    return id;
}

bool LocalAdNetwork::CanShow(AdId id) const {
    // An ad can be shown once, and banners never go through Show. Whether another screen is open
    // isn't tested here; Show checks that itself.
    auto it = held_.find(id);
    return it != held_.end() && it->second.loaded && !it->second.shown &&
           it->second.format != AdFormat::Banner;
}

void LocalAdNetwork::Destroy(AdId id) {
    // An ad on screen is only marked, because Showing, Close and Skip still need its format;
    // EndShow removes it. Consent screens are excluded since their id names no ad.
    if (screen_ && !screen_->consent && screen_->id == id) {
        held_[id].dropAfterShow = true;
        return;
    }
    held_.erase(id);
}

void LocalAdNetwork::Show(AdId id, std::function<void(AdShowResult)> closed) {
    // A refusal leaves the ad unmarked, so one turned away because a screen was open can be shown
    // later.
    if (!CanShow(id) || screen_) {
        After(0, [closed = std::move(closed)] {
            if (closed) closed(AdShowResult::Failed);
        });
        return;
    }
    Held& h = held_[id];
    // Marked at the start, so an ad that is skipped is used up as well.
    h.shown = true;
    ++shows_[h.format];
    Screen s;
    s.id = id;
    s.start = Now();
    s.duration = config_.showSeconds;
    s.closed = std::move(closed);
    screen_ = std::move(s);
}

void LocalAdNetwork::SetBannerVisible(AdId id, bool visible) {
    auto it = held_.find(id);
    // Visibility may be set while the banner is still loading; it is kept, and BannerVisible turns
    // true once the load succeeds.
    if (it != held_.end() && it->second.format == AdFormat::Banner) it->second.visible = visible;
}

bool LocalAdNetwork::BannerVisible() const {
    for (const auto& [id, h] : held_)
        if (h.format == AdFormat::Banner && h.loaded && h.visible) return true;
    return false;
}

void LocalAdNetwork::RequestConsentInfo(std::function<void(const std::string&, bool)> done) {
    After(config_.loadSeconds, [this, done = std::move(done)] {
        // Consent once obtained is not downgraded by a later request. The callback still gets the
        // configured requirement, not the status.
        if (consentStatus_ != ConsentStatus::Obtained)
            consentStatus_ =
                config_.consentRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
        if (done) done("", config_.consentRequired);
    });
}

void LocalAdNetwork::LoadConsentForm(std::function<void(const std::string&)> done) {
    After(config_.loadSeconds, [this, done = std::move(done)] {
        if (!config_.consentRequired) {
            if (done) done("No consent form is available");
            return;
        }
        // ShowConsentForm depends on this flag, so it has to wait for this answer; it is set only
        // where consent is required.
        consentFormLoaded_ = true;
        if (done) done("");
    });
}

void LocalAdNetwork::ShowConsentForm(std::function<void(const std::string&)> dismissed) {
    if (!consentFormLoaded_ || screen_) {
        After(0, [dismissed = std::move(dismissed)] {
            if (dismissed) dismissed("The consent form is not ready");
        });
        return;
    }
    // Each showing uses up the loaded form; another one needs a new LoadConsentForm.
    consentFormLoaded_ = false;
    Screen s;
    s.consent = true;
    s.start = Now();
    s.duration = config_.showSeconds;
    s.dismissed = std::move(dismissed);
    screen_ = std::move(s);
}

std::optional<AdShowing> LocalAdNetwork::Showing() const {
    if (!screen_) return std::nullopt;
    AdShowing out;
    out.consentForm = screen_->consent;
    out.network = name_;
    out.duration = screen_->duration;
    // Held at 0 because a screen can stay open past its duration without autoComplete. With start
    // 10 and duration 5, time 12 gives 3 and time 17 gives 0.
    out.secondsLeft = std::max(0.0, screen_->start + screen_->duration - Now());
    if (!screen_->consent) {
        auto it = held_.find(screen_->id);
        if (it != held_.end()) {
            out.format = it->second.format;
            out.unitId = it->second.unitId;
        }
    }
    return out;
}

void LocalAdNetwork::EndShow(AdShowResult result) {
    if (!screen_) return;
    Screen s = std::move(*screen_);
    // Moving out of an optional leaves it engaged, so without the reset the screen would still
    // count as open and block the next Show.
    screen_.reset();
    if (!s.consent) {
        // Carries out a Destroy that came while the ad was on screen.
        auto it = held_.find(s.id);
        if (it != held_.end() && it->second.dropAfterShow) held_.erase(it);
    }
    if (s.consent) {
        // Every way of ending the form counts as consent obtained; the result passed in is not
        // looked at.
        consentStatus_ = ConsentStatus::Obtained;
        After(0, [dismissed = std::move(s.dismissed)] {
            if (dismissed) dismissed("");
        });
        return;
    }
    After(0, [closed = std::move(s.closed), result] {
        if (closed) closed(result);
    });
}

void LocalAdNetwork::Close() {
    if (!screen_) return;
    AdShowResult result = AdShowResult::Completed;
    if (!screen_->consent) {
        auto it = held_.find(screen_->id);
        bool rewarded = it != held_.end() && it->second.format == AdFormat::Rewarded;
        // Only a rewarded ad closed early is Skipped. With start 10 and duration 5, closing at 14
        // gives Skipped and at 15 Completed; the small tolerance absorbs rounding.
        if (rewarded && Now() + 1e-9 < screen_->start + screen_->duration)
            result = AdShowResult::Skipped;
    }
    EndShow(result);
}

void LocalAdNetwork::Skip() {
    if (!screen_) return;
    auto it = held_.find(screen_->id);
    bool rewarded =
        !screen_->consent && it != held_.end() && it->second.format == AdFormat::Rewarded;
    // Unlike Close, this ignores the clock: a rewarded ad is Skipped even after its full duration.
    EndShow(rewarded ? AdShowResult::Skipped : AdShowResult::Completed);
}

int LocalAdNetwork::LoadRequests(AdFormat format) const {
    // Uses find because operator[] would insert an entry and can't be called in a const method.
    auto it = loadRequests_.find(format);
    return it == loadRequests_.end() ? 0 : it->second;
}

int LocalAdNetwork::Shows(AdFormat format) const {
    auto it = shows_.find(format);
    return it == shows_.end() ? 0 : it->second;
}

void LocalAdNetwork::Tick(double now) {
    // Handled before the queue, so the closing callback queued by EndShow is due at once and runs
    // in this same tick.
    if (screen_ && config_.autoComplete && now + 1e-9 >= screen_->start + screen_->duration) {
        bool rewarded = false;
        if (!screen_->consent) {
            auto it = held_.find(screen_->id);
            rewarded = it != held_.end() && it->second.format == AdFormat::Rewarded;
        }
        EndShow(rewarded && !config_.rewardedWatchedToEnd ? AdShowResult::Skipped
                                                          : AdShowResult::Completed);
    }
    // Answers due now run in the order they were asked; answers they queue wait a frame.
    std::vector<Pending> due;
    // Due entries leave pending_ before any of them runs, since a callback may call After and
    // change pending_ during the loop.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) p.fn();
}

}  // namespace pelmora
