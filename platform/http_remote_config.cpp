// http_remote_config.cpp - the remote configuration provider over HTTP.
#include "platform/http_remote_config.h"

#include "platform/engine.h"

namespace pelmora {

HttpRemoteConfigProvider::HttpRemoteConfigProvider(std::string key, std::string url,
                                                   std::function<std::string()> now,
                                                   HttpOptions options)
    : SingleKeyRemoteConfigProvider(std::move(key), std::move(now)),
      url_(std::move(url)),
      options_(options) {}

void HttpRemoteConfigProvider::CheckDependencies(std::function<void(RemoteDependencyStatus)> done) {
    // Nothing to install: the HTTP client is part of the build.
    queue_.push_back([done = std::move(done)] {
        if (done) done(RemoteDependencyStatus::Available);
    });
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
    FetchStarted();
    fetchDone_ = std::move(done);
}

void HttpRemoteConfigProvider::Activate(std::function<void(bool)> done) {
    bool changed = ActivateFetched();
    queue_.push_back([done = std::move(done), changed] {
        if (done) done(changed);
    });
}

void HttpRemoteConfigProvider::Poll() {
    if (std::optional<HttpResult> r = worker_.Poll()) {
        RemoteFetchResult result = r->ok ? FetchFinished(std::move(r->body), "")
                                         : FetchFinished(std::nullopt, "remote config " + r->error);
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
    return std::make_unique<HttpRemoteConfigProvider>(key, url, DeviceTimeText(engine));
}

}  // namespace pelmora
