// http.cpp - requests and the loopback server on cpp-httplib.
#include "platform/http.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>

namespace pelmora {
namespace {

// Fetches http and https addresses with caps on time and size, and runs a small GET server on the
// loopback address. HttpGet does one blocking request and reports every outcome through its
// HttpResult. HttpRequestWorker runs HttpGet on a thread of its own; the thread leaves the answer
// in a shared state, and Poll hands it over from there. A process-wide count of running worker
// requests lets other code wait until none is left. LocalHttpServer is separate: it listens on one
// thread while a watchdog thread ends it after its lifetime.
struct Target {
    std::string schemeHostPort;  // "http://host:port"
    std::string path;            // "/..." (with the query)
};

bool SplitUrl(const std::string& url, Target* out, std::string* error) {
    size_t colon = url.find("://");
    if (colon == std::string::npos) {
        *error = "address '" + url + "' has no scheme (http:// or https://)";
        return false;
    }
    std::string scheme = url.substr(0, colon);
    if (scheme != "http" && scheme != "https") {
        *error = "address '" + url + "' uses scheme '" + scheme + "'; only http and https work";
        return false;
    }
    size_t hostStart = colon + 3;
    size_t slash = url.find('/', hostStart);
    std::string authority =
        url.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    if (authority.empty()) {
        *error = "address '" + url + "' has no host";
        return false;
    }
    out->schemeHostPort = scheme + "://" + authority;
    out->path = slash == std::string::npos ? "/" : url.substr(slash);
    return true;
}

// Splits the seconds into whole seconds and microseconds for `set`: 2.5 becomes (2, 500000).
// Negative values count as 0.
void SetTimeout(double seconds, const std::function<void(time_t, time_t)>& set) {
    if (seconds < 0) seconds = 0;
    time_t whole = time_t(seconds);
    set(whole, time_t((seconds - double(whole)) * 1e6));
}

}  // namespace

HttpResult HttpGet(const std::string& url, const HttpOptions& options,
                   const std::atomic<bool>* cancel) {
    HttpResult result;
    Target target;
    if (!SplitUrl(url, &target, &result.error)) return result;

    using Clock = std::chrono::steady_clock;
    const double total = std::max(0.0, options.totalTimeoutSeconds);
    // Fixed before connecting, so connecting, sending and reading all draw on the same budget.
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(total));
    try {
        httplib::Client client(target.schemeHostPort);
        if (!client.is_valid()) {
            result.error = "address '" + url + "' cannot be used by the HTTP client";
            return result;
        }
        // No single phase may wait longer than the whole request: a 30 s connect timeout with a 10
        // s total becomes 10 s.
        SetTimeout(std::min(options.connectTimeoutSeconds, total),
                   [&](time_t s, time_t us) { client.set_connection_timeout(s, us); });
        SetTimeout(std::min(options.readTimeoutSeconds, total),
                   [&](time_t s, time_t us) { client.set_read_timeout(s, us); });
        SetTimeout(std::min(options.readTimeoutSeconds, total),
                   [&](time_t s, time_t us) { client.set_write_timeout(s, us); });
        // A redirect is not followed; it ends below as an error with its 3xx status kept in the
        // result.
        client.set_follow_location(false);
        client.set_keep_alive(false);

        std::string body;
        bool tooLarge = false;
        bool cancelled = false;
        auto onResponse = [&](const httplib::Response& response) {
            // A declared length over the cap fails before any of the body is read.
            if (response.has_header("Content-Length")) {
                std::string declared = response.get_header_value("Content-Length");
                char* end = nullptr;
                unsigned long long n = std::strtoull(declared.c_str(), &end, 10);
                // A value that does not start with a number is refused like one over the cap. With
                // a cap of 1000, "1000" passes and "1001" stops the request.
                if (end == declared.c_str() || n > options.maxBodyBytes) {
                    tooLarge = true;
                    return false;
                }
            }
            return true;
        };
        auto onData = [&](const char* data, size_t length) {
            if (cancel && cancel->load()) {
                cancelled = true;
                return false;
            }
            // Catches answers that declared no length. The check comes before the append, so
            // `body` never grows past the cap: with a cap of 10, 8 bytes held and 3 arriving, the
            // request stops at 8.
            if (body.size() + length > options.maxBodyBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        };
        // The per-read timeouts restart with every byte, so a server that drips its answer
        // would keep the request open for ever: a watch closes the socket at the overall
        // deadline, or as soon as the request is cancelled.
        std::mutex watchMutex;
        std::condition_variable watchWake;
        bool finished = false;
        std::atomic<bool> timedOut{false};
        // Uses locals of this call by reference, so it has to be joined before they go out of
        // scope.
        std::thread watch([&] {
            std::unique_lock<std::mutex> lock(watchMutex);
            while (!finished) {
                if (cancel && cancel->load()) break;
                if (Clock::now() >= deadline) {
                    timedOut = true;
                    break;
                }
                // Nothing notifies this wait when `cancel` is set, so it wakes at least every 20
                // ms or so to look at the flag.
                watchWake.wait_until(
                    lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
            }
            // Still under the lock, so `finished` cannot change between the test and the stop.
            // Closing the socket makes the blocked Get return.
            if (!finished) client.stop();
        });
        httplib::Result answer = client.Get(target.path, onResponse, onData);
        {
            // Set under the lock so that the watch cannot test the flag, miss the notify and then
            // sleep through it.
            std::lock_guard<std::mutex> lock(watchMutex);
            finished = true;
        }
        watchWake.notify_all();
        watch.join();
        // The watch may have closed the socket for a cancel that onData never saw; without this
        // the result would read as a plain connection failure.
        if (cancel && cancel->load()) cancelled = true;
        // The specific causes are tested before the general `!answer`, since each of them also
        // makes Get fail. Size and cancel win over the deadline.
        if (timedOut && !tooLarge && !cancelled) {
            result.error = "request to " + url + " took longer than " +
                           std::to_string(int(std::ceil(total))) + " s in all";
            return result;
        }
        if (tooLarge) {
            result.status = answer ? answer->status : 0;
            result.error = "answer of " + url + " is larger than " +
                           std::to_string(options.maxBodyBytes) + " bytes";
            return result;
        }
        if (cancelled) {
            result.error = "request to " + url + " was cancelled";
            return result;
        }
        if (!answer) {
            result.error = "request to " + url + " failed: " + httplib::to_string(answer.error());
            return result;
        }
        result.status = answer->status;
        // Other statuses are errors, but the status stays in the result; the body is dropped.
        if (answer->status < 200 || answer->status > 299) {
            result.error =
                "request to " + url + " answered status " + std::to_string(answer->status);
            return result;
        }
        result.ok = true;
        result.body = std::move(body);
    } catch (const std::exception& e) {
        // The client should not throw, but a request must never take the game down.
        result = HttpResult{};
        result.error = std::string("request to ") + url + " failed: " + e.what();
    }
    return result;
}

// ---- worker ---------------------------------------------------------------------------

namespace {

// Worker requests whose answer has not arrived yet, across the process.
struct InFlight {
    // Guards `running`; `changed` is notified after each decrease.
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

InFlight& Flights() {
    static InFlight flights;
    return flights;
}

}  // namespace

int HttpRequestsInFlight() {
    InFlight& f = Flights();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.running;
}

// True at once when nothing is running, false when requests are still running after maxSeconds.
bool WaitForHttpRequestsInFlight(double maxSeconds) {
    InFlight& f = Flights();
    std::unique_lock<std::mutex> lock(f.mutex);
    return f.changed.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                              [&] { return f.running == 0; });
}

HttpRequestWorker::~HttpRequestWorker() {
    // Raising the flag first lets HttpGet give up early, so the join need not last for the full
    // timeout.
    if (state_) state_->cancel = true;
    if (thread_.joinable()) thread_.join();
}

bool HttpRequestWorker::Start(const std::string& url, const HttpOptions& options) {
    // Stays busy until Poll has handed out the answer, even if the request itself has ended.
    if (busy_) return false;
    if (thread_.joinable()) thread_.join();
    busy_ = true;
    // A fresh state per request, so no earlier answer carries over.
    state_ = std::make_shared<State>();
    {
        std::lock_guard<std::mutex> lock(Flights().mutex);
        // Counted before the thread starts, so a wait right after Start already includes this
        // request.
        ++Flights().running;
    }
    // The thread holds its own copies and a share of the state, and never touches the worker
    // object.
    thread_ = std::thread([state = state_, url, options] {
        HttpResult r = HttpGet(url, options, &state->cancel);
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->done = std::move(r);
        }
        // Counted out only once the answer can be polled, so a frame that waited for it
        // finds it.
        std::lock_guard<std::mutex> lock(Flights().mutex);
        --Flights().running;
        Flights().changed.notify_all();
    });
    return true;
}

// Empty both when no request was started and while one is running. Each answer is handed out once.
std::optional<HttpResult> HttpRequestWorker::Poll() {
    if (!busy_) return std::nullopt;
    std::optional<HttpResult> out;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (!state_->done) return std::nullopt;
        out = std::move(state_->done);
        // Moving from an optional leaves it engaged, so it is emptied explicitly.
        state_->done.reset();
    }
    thread_.join();  // the thread has stored its answer and is ending
    busy_ = false;
    return out;
}

// ---- loopback server --------------------------------------------------------------------

struct LocalHttpServer::Impl {
    httplib::Server server;
    std::thread listener;
    std::thread watchdog;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
};

LocalHttpServer::LocalHttpServer(Handler handler, int maxRequests, double lifetimeSeconds)
    : impl_(std::make_unique<Impl>()) {
    Impl* impl = impl_.get();
    impl->server.set_keep_alive_max_count(1);
    impl->server.set_read_timeout(2, 0);
    impl->server.set_write_timeout(2, 0);
    impl->server.Get(".*", [this, handler, maxRequests](const httplib::Request& request,
                                                        httplib::Response& response) {
        int n = ++requests_;
        // With maxRequests 2, the third request gets 503 and the handler is not called.
        if (n > maxRequests) {
            response.status = 503;
            return;
        }
        HttpReply reply = handler ? handler(request.path) : HttpReply{404, "", "text/plain"};
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
    });
    port_ = impl->server.bind_to_any_port("127.0.0.1");
    // Without a port no thread is started; Stop still works because it joins only joinable
    // threads.
    if (port_ <= 0) {
        port_ = 0;
        return;
    }
    // listen_after_bind blocks until the server stops, hence the separate thread. The port is
    // already known from the bind.
    impl->listener = std::thread([impl] { impl->server.listen_after_bind(); });
    // stop() only reaches a server that is already listening.
    for (int i = 0; i < 2000 && !impl->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl->watchdog = std::thread([impl, lifetimeSeconds] {
        std::unique_lock<std::mutex> lock(impl->mutex);
        // Returns early once Stop sets `stopping`, otherwise when the lifetime is over; the server
        // is stopped either way.
        impl->stopped.wait_for(lock, std::chrono::duration<double>(lifetimeSeconds),
                               [impl] { return impl->stopping; });
        impl->server.stop();
    });
}

LocalHttpServer::~LocalHttpServer() {
    Stop();
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::Stop() {
    if (!impl_) return;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set before the notify, or the watchdog would sleep on and its join would last for the
        // rest of the lifetime.
        impl_->stopping = true;
    }
    impl_->stopped.notify_all();
    impl_->server.stop();
    if (impl_->watchdog.joinable()) impl_->watchdog.join();
    // A repeated call finds nothing left to join, so the destructor may follow an explicit Stop.
    if (impl_->listener.joinable()) impl_->listener.join();
}

}  // namespace pelmora
