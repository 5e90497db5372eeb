// A server that drips its answer a byte at a time never trips a per-read timeout: the request's
// overall deadline must end it, and a worker dropped mid-request must take its thread and its
// socket with it. The dripping server listens on 127.0.0.1 only and stops by itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/http.h"

namespace pelmora {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Accepts one connection, sends a status line and then one header byte every `gap` seconds,
// for at most `lifetime` seconds. closedAfter is how long after the first byte the client
// hung up (negative while it has not).
class DripServer {
  public:
    DripServer(double gap, double lifetime) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this, gap, lifetime] { Serve(gap, lifetime); });
    }
    ~DripServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    int port() const { return port_; }
    double closedAfter() const { return closedAfter_; }

  private:
    void Serve(double gap, double lifetime) {
        const Clock::time_point start = Clock::now();
        pollfd p{listener_, POLLIN, 0};
        while (!stop_ && SecondsSince(start) < lifetime && ::poll(&p, 1, 20) == 0) {
        }
        if (stop_ || !(p.revents & POLLIN)) return;
        int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        const std::string head = "HTTP/1.1 200 OK\r\nX-Slow: ";
        ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
        const Clock::time_point first = Clock::now();
        Clock::time_point nextByte = first;
        while (!stop_ && SecondsSince(start) < lifetime) {
            // A hang-up shows as a readable socket with nothing to read.
            pollfd c{client, POLLIN, 0};
            char ignored[256];
            if (::poll(&c, 1, 10) > 0 && ::recv(client, ignored, sizeof ignored, 0) <= 0) {
                closedAfter_ = SecondsSince(first);
                break;
            }
            if (Clock::now() >= nextByte) {
                if (::send(client, "a", 1, MSG_NOSIGNAL) != 1) {
                    closedAfter_ = SecondsSince(first);
                    break;
                }
                nextByte +=
                    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap));
            }
        }
        ::close(client);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<double> closedAfter_{-1};
};

TEST(HttpDeadline, ADrippingServerIsGivenUpOnAtTheOverallDeadline) {
    DripServer server(/*gap*/ 0.1, /*lifetime*/ 10);
    ASSERT_NE(server.port(), 0);
    HttpOptions options;
    options.readTimeoutSeconds = 0.5;  // each byte comes well within it
    options.totalTimeoutSeconds = 0.8;
    const Clock::time_point start = Clock::now();
    HttpResult r = HttpGet(server.Url(), options);
    const double took = SecondsSince(start);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("in all"), std::string::npos) << r.error;
    EXPECT_GT(took, 0.7);
    EXPECT_LT(took, 2.0) << "the deadline ends the request, not the server";
}

TEST(HttpDeadline, AWorkerDroppedMidRequestClosesItsSocketAndThreadAtOnce) {
    DripServer server(/*gap*/ 0.1, /*lifetime*/ 10);
    ASSERT_NE(server.port(), 0);
    const Clock::time_point start = Clock::now();
    {
        HttpRequestWorker worker;
        ASSERT_TRUE(worker.Start(server.Url()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(worker.Poll().has_value());
    }
    const double dropped = SecondsSince(start);
    EXPECT_LT(dropped, 0.6) << "dropping the worker does not wait for the server";
    // The thread was joined, so its socket is already closed: the server sees the hang-up
    // within its next poll instead of after the 8 s deadline.
    for (int i = 0; i < 100 && server.closedAfter() < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(server.closedAfter(), 0) << "the client socket is still open";
    EXPECT_LT(server.closedAfter(), 1.0);
}

}  // namespace
}  // namespace pelmora
