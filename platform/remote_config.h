// remote_config.h - the remote configuration service: string values under keys, with
// registered defaults, a fetch of current values and an explicit activation.
//
// Every answer (dependency check, fetch, activation) reaches its callback on the frame-loop
// thread, never inside the call that asked for it: a provider that works on another thread
// queues its answers and hands them over in Poll(), which its owner calls once per frame. The
// local provider reads the remote document from a file and answers through the engine's
// deferred calls. An HTTP provider plugs into MakeRemoteConfigProvider.
//
// Limitations: one provider per owner; answers are not cancelled, so callbacks must check
// that their owner still exists.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pelmora {

class Engine;

/// Whether the service can run on this device.
enum class RemoteDependencyStatus { Available, Unavailable };

/// The outcome of the last fetch.
enum class RemoteFetchStatus { NoFetchYet, Success, Failure, Pending };

const char* ToString(RemoteDependencyStatus status);
const char* ToString(RemoteFetchStatus status);

struct RemoteFetchResult {
    bool completed = false;  ///< false: the fetch task never finished
    RemoteFetchStatus status = RemoteFetchStatus::NoFetchYet;
    std::string message;  ///< why a fetch failed; empty on success
};

class RemoteConfigProvider {
  public:
    virtual ~RemoteConfigProvider() = default;

    /// Checks that the service can run; `done` receives the status on the frame loop.
    virtual void CheckDependencies(std::function<void(RemoteDependencyStatus)> done) = 0;
    /// Values GetString returns for keys that no activated fetch has provided.
    virtual void SetDefaults(std::map<std::string, std::string> defaults) = 0;
    /// Fetches the current values; a cache older than `cacheExpirySeconds` is refreshed (0:
    /// always fetch). `done` receives the result on the frame loop.
    virtual void Fetch(double cacheExpirySeconds,
                       std::function<void(const RemoteFetchResult&)> done) = 0;
    /// The status of the most recent fetch.
    virtual RemoteFetchStatus LastFetchStatus() const = 0;
    /// Makes the last fetched values the ones GetString returns; `done(activated)` on the
    /// frame loop.
    virtual void Activate(std::function<void(bool)> done) = 0;
    /// The activated value under `key`, else its default, else "".
    virtual std::string GetString(const std::string& key) const = 0;
    /// Local time of the last successful fetch, "YYYY-MM-DD HH:MM:SS"; "" before one.
    virtual std::string LastFetchTime() const = 0;
    /// Called once per frame on the frame loop by the owner: providers that work on other
    /// threads deliver their queued answers here.
    virtual void Poll() {}
};

/// Hands a call to the frame loop (the engine's Defer, or a provider's own queue).
using FrameLoopPost = std::function<void(std::function<void()>)>;

/// What a provider serving one key keeps: the registered defaults, the document of the last
/// successful fetch, the activated one, and the status and time of the last fetch. Fetching
/// and handing answers to the frame loop are the provider's own.
class SingleKeyRemoteConfigProvider : public RemoteConfigProvider {
  public:
    void SetDefaults(std::map<std::string, std::string> defaults) override;
    RemoteFetchStatus LastFetchStatus() const override { return lastStatus_; }
    std::string GetString(const std::string& key) const override;
    std::string LastFetchTime() const override { return lastFetchTime_; }

  protected:
    /// Serves `key`; `now` gives the local time text of a successful fetch.
    SingleKeyRemoteConfigProvider(std::string key, std::function<std::string()> now);

    /// Marks a fetch as running.
    void FetchStarted() { lastStatus_ = RemoteFetchStatus::Pending; }
    /// Records a finished fetch: the fetched `document`, or nullopt and the `failure` reason;
    /// returns the result to hand to the fetch's callback.
    RemoteFetchResult FetchFinished(std::optional<std::string> document, std::string failure);
    /// Makes the last fetched document the active one; true when there was one.
    bool ActivateFetched();

  private:
    std::string key_;
    std::function<std::string()> now_;
    std::map<std::string, std::string> defaults_;
    std::optional<std::string> fetched_;
    std::optional<std::string> active_;
    RemoteFetchStatus lastStatus_ = RemoteFetchStatus::NoFetchYet;
    std::string lastFetchTime_;
};

/// The local time of the engine's device as "YYYY-MM-DD HH:MM:SS", read at each call.
std::function<std::string()> DeviceTimeText(Engine& engine);

/// Serves one key whose value is the text of a document file. Each fetch re-reads the file;
/// a missing or unreadable file is a failed fetch.
class LocalRemoteConfigProvider : public SingleKeyRemoteConfigProvider {
  public:
    /// `read` returns the document text or nullopt with a reason; `now` the local time text.
    LocalRemoteConfigProvider(std::string key,
                              std::function<std::optional<std::string>(std::string* error)> read,
                              std::function<std::string()> now, FrameLoopPost post);

    void CheckDependencies(std::function<void(RemoteDependencyStatus)> done) override;
    void Fetch(double cacheExpirySeconds,
               std::function<void(const RemoteFetchResult&)> done) override;
    void Activate(std::function<void(bool)> done) override;

  private:
    std::function<std::optional<std::string>(std::string*)> read_;
    FrameLoopPost post_;
};

/// The provider this deployment configures for the remote key `key`: with the setting
/// "remoteConfigService" = "local" and a non-empty "remoteConfigFile", a local provider reading
/// that file (an absolute path as it stands, a relative one inside the app's data folder).
/// nullptr (and `why`) when no service is configured.
std::unique_ptr<RemoteConfigProvider> MakeRemoteConfigProvider(Engine& engine,
                                                               const std::string& key,
                                                               std::string* why);

}  // namespace pelmora
