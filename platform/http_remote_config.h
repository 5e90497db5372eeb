// http_remote_config.h - the remote configuration service over HTTP: the document of the one
// remote key is the body of a GET of the deployment's address (setting "remoteConfigUrl").
//
// Fetches run on a worker thread (HttpRequestWorker: 2 s to connect, 5 s per read, 8 s in all, bodies
// over 64 KiB refused); every answer waits in the provider's queue until the owner's Poll()
// on the frame loop. A failed request is a failed fetch with the reason in the result's
// message; the values of the last activation stay. The body is handed on as text: checking
// that it is a sound tuning document is the reader's job (ApiLoadForPelmora::FromJson).
//
// Limitations: one fetch at a time (a second Fetch while one runs fails at once); no cache.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/http.h"
#include "platform/remote_config.h"

namespace pelmora {

class HttpRemoteConfigProvider : public SingleKeyRemoteConfigProvider {
  public:
    /// Serves `key` from `url`; `now` gives the local time text of a successful fetch.
    HttpRemoteConfigProvider(std::string key, std::string url, std::function<std::string()> now,
                             HttpOptions options = {});

    void CheckDependencies(std::function<void(RemoteDependencyStatus)> done) override;
    void Fetch(double cacheExpirySeconds,
               std::function<void(const RemoteFetchResult&)> done) override;
    void Activate(std::function<void(bool)> done) override;
    /// Delivers queued answers and a finished fetch; call once per frame on the frame loop.
    void Poll() override;

    const std::string& url() const { return url_; }

  private:
    std::string url_;
    HttpOptions options_;
    HttpRequestWorker worker_;
    std::function<void(const RemoteFetchResult&)> fetchDone_;
    std::deque<std::function<void()>> queue_;
};

/// The HTTP provider of this deployment for `key`: the address in the setting
/// "remoteConfigUrl". nullptr (and `why`) when the setting is empty.
std::unique_ptr<RemoteConfigProvider> MakeHttpRemoteConfigProvider(Engine& engine,
                                                                   const std::string& key,
                                                                   std::string* why);

}  // namespace pelmora
