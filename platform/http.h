// http.h - one bounded web request, the same request on a worker thread, and a small loopback
// server for tests and the simulator.
//
// Requests are plain GETs of http:// or https:// addresses with short timeouts, so a dead or
// slow server costs the game a few seconds at most and never a frame: the async form runs on
// its own thread and hands its answer to the frame loop through Poll(). Bodies are capped:
// a server that sends more than `maxBodyBytes` gets a failed request, not a truncated body.
//
// Dependencies: cpp-httplib (libcpp-httplib), OpenSSL for https; in http.cpp only.
// Limitations: no redirects are followed; one request per HttpRequestWorker at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace pelmora {

struct HttpOptions {
    double connectTimeoutSeconds = 2;  ///< giving up on the connection (seconds)
    double readTimeoutSeconds = 5;     ///< giving up on a silent server (seconds, per read)
    /// Giving up on the whole request, however the server drips its answer (seconds).
    double totalTimeoutSeconds = 8;
    size_t maxBodyBytes = 64 * 1024;  ///< larger bodies fail the request (bytes)
};

struct HttpResult {
    bool ok = false;    ///< a 2xx answer whose body arrived whole and within the cap
    int status = 0;     ///< HTTP status; 0 when no answer came
    std::string body;   ///< the body when ok, else empty
    std::string error;  ///< why the request failed; empty when ok
};

/// Sends one GET to `url` and waits for the answer: at most `totalTimeoutSeconds` in all.
/// `cancel`, when given, aborts the request within a few milliseconds of being set.
HttpResult HttpGet(const std::string& url, const HttpOptions& options = {},
                   const std::atomic<bool>* cancel = nullptr);

/// One GET on a worker thread. Start() begins it; Poll(), called on the frame loop, returns
/// the result once, when it is there. The destructor cancels a running request and joins its
/// thread, which ends within milliseconds (at worst the connect timeout), so no thread or
/// socket outlives the worker.
class HttpRequestWorker {
  public:
    HttpRequestWorker() = default;
    ~HttpRequestWorker();
    HttpRequestWorker(const HttpRequestWorker&) = delete;
    HttpRequestWorker& operator=(const HttpRequestWorker&) = delete;

    /// Starts a request; false (nothing started) while another one is still running.
    bool Start(const std::string& url, const HttpOptions& options = {});
    /// True from Start() until Poll() has returned the result.
    bool Busy() const { return busy_; }
    /// The finished result, once; nullopt while running or when idle.
    std::optional<HttpResult> Poll();

  private:
    // Shared with the thread: the answer, and the flag that stops the request.
    struct State {
        std::atomic<bool> cancel{false};
        std::mutex mutex;
        std::optional<HttpResult> done;
    };
    std::shared_ptr<State> state_;
    std::thread thread_;
    bool busy_ = false;
};

/// Worker requests (HttpRequestWorker) of this process whose answer has not arrived yet.
int HttpRequestsInFlight();
/// Blocks until no worker request is in flight, at most `maxSeconds` of wall time; true when
/// none is left. Every request ends by its own overall deadline, so the wait is bounded by
/// that even with a generous cap. Headless runs call it before each frame (Engine::Frame).
bool WaitForHttpRequestsInFlight(double maxSeconds);

/// What a LocalHttpServer answers.
struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

/// A server on 127.0.0.1 and a free port, answering GETs of any path from a handler called
/// on the server's thread. Past `maxRequests` requests it answers 503; it stops on Stop(), on
/// destruction, or when `lifetimeSeconds` have passed, so a forgotten server cannot outlive
/// its test.
class LocalHttpServer {
  public:
    using Handler = std::function<HttpReply(const std::string& path)>;

    /// Binds and starts serving; Port() is 0 when binding failed.
    LocalHttpServer(Handler handler, int maxRequests = 1000, double lifetimeSeconds = 60);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port_; }
    /// "http://127.0.0.1:PORT" + `path`.
    std::string Url(const std::string& path = "/") const;
    /// Requests answered so far.
    int Requests() const { return requests_; }
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::atomic<int> requests_{0};
};

}  // namespace pelmora
