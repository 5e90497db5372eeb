// remote_config.cpp - the local file provider and the deployment's provider choice.
#include "platform/remote_config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/http_remote_config.h"

namespace pelmora {

const char* ToString(RemoteDependencyStatus status) {
    switch (status) {
        case RemoteDependencyStatus::Available:
            return "Available";
        case RemoteDependencyStatus::Unavailable:
            return "Unavailable";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new enumerator is not handled.
    return "?";
}

const char* ToString(RemoteFetchStatus status) {
    switch (status) {
        case RemoteFetchStatus::NoFetchYet:
            return "NoFetchYet";
        case RemoteFetchStatus::Success:
            return "Success";
        case RemoteFetchStatus::Failure:
            return "Failure";
        case RemoteFetchStatus::Pending:
            return "Pending";
    }
    return "?";
}

SingleKeyRemoteConfigProvider::SingleKeyRemoteConfigProvider(std::string key,
                                                             std::function<std::string()> now)
    : key_(std::move(key)), now_(std::move(now)) {}

void SingleKeyRemoteConfigProvider::SetDefaults(std::map<std::string, std::string> defaults) {
    defaults_ = std::move(defaults);
}

// The activated document answers for key_ alone, and does so even when it is empty. Other keys,
// and key_ before the first activation, fall back to the defaults, then to an empty string.
std::string SingleKeyRemoteConfigProvider::GetString(const std::string& key) const {
    if (active_ && key == key_) return *active_;
    auto it = defaults_.find(key);
    return it == defaults_.end() ? std::string() : it->second;
}

// Records the outcome of a fetch without changing what GetString returns; the document waits in
// fetched_ until ActivateFetched. A failure leaves fetched_, active_ and lastFetchTime_ alone, so
// a document fetched earlier can still be activated.
RemoteFetchResult SingleKeyRemoteConfigProvider::FetchFinished(std::optional<std::string> document,
                                                               std::string failure) {
    RemoteFetchResult result;
    result.completed = true;
    if (document) {
        fetched_ = std::move(document);
        lastStatus_ = RemoteFetchStatus::Success;
        // now_ may be an empty std::function, and calling that would throw; the time text then
        // stays empty.
        lastFetchTime_ = now_ ? now_() : std::string();
        result.status = RemoteFetchStatus::Success;
    } else {
        lastStatus_ = RemoteFetchStatus::Failure;
        result.status = RemoteFetchStatus::Failure;
        result.message = std::move(failure);
    }
    return result;
}

// Returns true when a fetched document was waiting, even if its text equals the active one. A
// second call without a new fetch returns false and keeps the active document.
bool SingleKeyRemoteConfigProvider::ActivateFetched() {
    bool changed = fetched_.has_value();
    if (changed) active_ = std::move(fetched_);
    // A moved-from optional still holds a value, so without this reset the next call would
    // activate the leftover string.
    fetched_.reset();
    return changed;
}

LocalRemoteConfigProvider::LocalRemoteConfigProvider(
    std::string key, std::function<std::optional<std::string>(std::string*)> read,
    std::function<std::string()> now, FrameLoopPost post)
    : SingleKeyRemoteConfigProvider(std::move(key), std::move(now)),
      read_(std::move(read)),
      post_(std::move(post)) {}

void LocalRemoteConfigProvider::CheckDependencies(
    std::function<void(RemoteDependencyStatus)> done) {
    post_([done = std::move(done)] { done(RemoteDependencyStatus::Available); });
}

void LocalRemoteConfigProvider::Fetch(double /*cacheExpirySeconds*/,
                                      std::function<void(const RemoteFetchResult&)> done) {
    // The file is the server: there is no cache to keep, every fetch reads it again.
    std::string error;
    // The read happens inside this call, so the fetched document is already stored when Fetch
    // returns; only the callback goes through post_.
    std::optional<std::string> text = read_(&error);
    RemoteFetchResult result = FetchFinished(std::move(text), std::move(error));
    // The result is captured by value, as the local one is gone once Fetch returns.
    post_([done = std::move(done), result] { done(result); });
}

// GetString gives the new document as soon as this returns, which may be before done has run.
void LocalRemoteConfigProvider::Activate(std::function<void(bool)> done) {
    bool changed = ActivateFetched();
    post_([done = std::move(done), changed] { done(changed); });
}

namespace {

// Reads the whole file as raw bytes. An empty file gives an empty string rather than nullopt, so
// it counts as a successful fetch.
std::optional<std::string> ReadAbsolute(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = "remote config " + path + ": cannot open: " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error, so ferror tells them apart; it
    // has to be asked before fclose. After an error the part already read is dropped.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        if (error) *error = "remote config " + path + ": cannot read";
        return std::nullopt;
    }
    return text;
}

}  // namespace

// The returned function keeps a pointer to the engine and reads the device clock anew on each
// call, so the engine must outlive it. The text looks like "2024-03-07 09:05:00", zero-padded so
// that it sorts by time.
std::function<std::string()> DeviceTimeText(Engine& engine) {
    Engine* e = &engine;
    return [e] {
        LocalTime t = e->device().Now();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
        return std::string(buf);
    };
}

// Picks the provider from the settings. A non-empty remoteConfigUrl wins over the service name, so
// even "local" with an address goes to HTTP. On the local path, an unknown service or a missing
// file name returns null with the reason in why.
std::unique_ptr<RemoteConfigProvider> MakeRemoteConfigProvider(Engine& engine,
                                                               const std::string& key,
                                                               std::string* why) {
    std::string service = engine.settings().GetString("remoteConfigService", "local");
    // An address in remoteConfigUrl (or the service "http"): the document is the body of a
    // GET of that address.
    if (service == "http" || !engine.settings().GetString("remoteConfigUrl").empty())
        return MakeHttpRemoteConfigProvider(engine, key, why);
    if (service != "local") {
        if (why)
            *why = "remote configuration service '" + service + "' is not available in this build";
        return nullptr;
    }
    std::string file = engine.settings().GetString("remoteConfigFile", "");
    if (file.empty()) {
        if (why) *why = "no remote configuration file is set (setting remoteConfigFile)";
        return nullptr;
    }
    Engine* e = &engine;
    std::function<std::optional<std::string>(std::string*)> read;
    // front() needs a non-empty string, which the check above ensures. A leading slash marks an
    // absolute path that is opened directly; other names, such as "config/remote.json", are read
    // through the engine's data().
    if (file.front() == '/')
        read = [file](std::string* error) { return ReadAbsolute(file, error); };
    else
        read = [e, file](std::string* error) { return e->data().ReadText(file, error); };
    // The provider's clock and post function, and the reader of a relative file, hold the engine
    // pointer, so the provider must not be used after the engine is gone.
    return std::make_unique<LocalRemoteConfigProvider>(
        key, std::move(read), DeviceTimeText(engine),
        [e](std::function<void()> fn) { e->Defer(std::move(fn)); });
}

}  // namespace pelmora
