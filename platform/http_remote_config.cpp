// http_remote_config.cpp - the remote configuration provider over HTTP.
#include "platform/http_remote_config.h"

#include <cstdio>

#include "platform/device.h"
#include "platform/engine.h"

namespace pelmora {

HttpRemoteConfigProvider::HttpRemoteConfigProvider(std::string key, std::string url,
                                                   std::function<std::string()> now,
                                                   HttpOptions options)
    : key_(std::move(key)), url_(std::move(url)), now_(std::move(now)), options_(options) {}

void HttpRemoteConfigProvider::CheckDependencies(std::function<void(RemoteDependencyStatus)> done) {
    // Nothing to install: the HTTP client is part of the build.
    queue_.push_back([done = std::move(done)] {
        if (done) done(RemoteDependencyStatus::Available);
    });
}

void HttpRemoteConfigProvider::SetDefaults(std::map<std::string, std::string> defaults) {
    defaults_ = std::move(defaults);
}

void HttpRemoteConfigProvider::Fetch(double /*cacheExpirySeconds*/,
                                     std::function<void(const RemoteFetchResult&)> done) {
    // No cache is kept, so every fetch asks the server.
    if (worker_.Busy() || !worker_.Start(url_, options_)) {
        RemoteFetchResult busy;
        busy.completed = true;
        busy.status = RemoteFetchStatus::Failure;
        busy.message = "a fetch of " + url_ + " is still running";
        queue_.push_back([done = std::move(done), busy] {
            if (done) done(busy);
        });
        return;
    }
    lastStatus_ = RemoteFetchStatus::Pending;
    fetchDone_ = std::move(done);
}

void HttpRemoteConfigProvider::Activate(std::function<void(bool)> done) {
    bool changed = fetched_.has_value();
    if (changed) active_ = std::move(fetched_);
    fetched_.reset();
    queue_.push_back([done = std::move(done), changed] {
        if (done) done(changed);
    });
}

std::string HttpRemoteConfigProvider::GetString(const std::string& key) const {
    if (active_ && key == key_) return *active_;
    auto it = defaults_.find(key);
    return it == defaults_.end() ? std::string() : it->second;
}

void HttpRemoteConfigProvider::Poll() {
    if (std::optional<HttpResult> r = worker_.Poll()) {
        RemoteFetchResult result;
        result.completed = true;
        if (r->ok) {
            fetched_ = std::move(r->body);
            lastStatus_ = RemoteFetchStatus::Success;
            lastFetchTime_ = now_ ? now_() : std::string();
            result.status = RemoteFetchStatus::Success;
        } else {
            lastStatus_ = RemoteFetchStatus::Failure;
            result.status = RemoteFetchStatus::Failure;
            result.message = "remote config " + r->error;
        }
        if (auto done = std::move(fetchDone_)) {
            fetchDone_ = nullptr;
            queue_.push_back([done = std::move(done), result] { done(result); });
        }
    }
    // Answers queued by the callbacks below wait for the next Poll, so a callback never runs
    // inside the call that asked for it.
    std::deque<std::function<void()>> ready;
    ready.swap(queue_);
    for (auto& fn : ready) fn();
}

std::unique_ptr<RemoteConfigProvider> MakeHttpRemoteConfigProvider(Engine& engine,
                                                                   const std::string& key,
                                                                   std::string* why) {
    std::string url = engine.settings().GetString("remoteConfigUrl", "");
    if (url.empty()) {
        if (why) *why = "no remote configuration address is set (setting remoteConfigUrl)";
        return nullptr;
    }
    Engine* e = &engine;
    return std::make_unique<HttpRemoteConfigProvider>(key, url, [e] {
        LocalTime t = e->device().Now();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
        return std::string(buf);
    });
}

}  // namespace pelmora
