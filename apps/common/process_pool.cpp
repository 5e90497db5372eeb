#include "apps/common/process_pool.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

namespace pelmora {

namespace {

// Writes all of `bytes`; false if the pipe broke.
bool WriteAll(int fd, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// Stops a job's child and reaps it, its pipe closed.
void Kill(int pid, int fd) {
    ::kill(pid, SIGKILL);
    ::close(fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string Describe(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended with status " + std::to_string(status);
}

}  // namespace

ProcessPool::ProcessPool(int processes) : processes_(processes < 1 ? 1 : processes) {}

ProcessPool::~ProcessPool() {
    // Jobs still running when the pool goes (an exception above us): stop and reap them, so
    // no child outlives the report.
    for (Running& r : running_) Kill(r.pid, r.fd);
}

int ProcessPool::AvailableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

void ProcessPool::Submit(Job job, Done done) {
    if (processes_ == 1) {
        std::string output = job();
        done(std::move(output), {});
        return;
    }
    queue_.push_back({std::move(job), std::move(done)});
}

void ProcessPool::Start(Pending pending) {
    int fds[2];
    if (::pipe(fds) != 0) {
        pending.done(std::nullopt, std::string("no pipe: ") + std::strerror(errno));
        return;
    }
    // Whatever sits in our stream buffers must not be written a second time by the child.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    int pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        pending.done(std::nullopt, std::string("no process: ") + std::strerror(errno));
        return;
    }
    if (pid == 0) {
        ::close(fds[0]);
        int status = 0;
        try {
            status = WriteAll(fds[1], pending.job()) ? 0 : 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "job failed: %s\n", e.what());
            status = 3;
        } catch (...) {
            status = 3;
        }
        // No exit handlers, no destructors of the parent's objects: the child only reports.
        ::_exit(status);
    }
    ::close(fds[1]);
    running_.push_back({pid, fds[0], {}, std::move(pending.done)});
}

void ProcessPool::Reap(Running& r) {
    ::close(r.fd);
    int status = 0;
    while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        r.done(std::move(r.output), {});
    else
        r.done(std::nullopt, Describe(status));
}

void ProcessPool::Finish() {
    std::vector<pollfd> polled;
    while (next_ < queue_.size() || !running_.empty()) {
        while (next_ < queue_.size() && int(running_.size()) < processes_)
            Start(std::move(queue_[next_++]));
        if (running_.empty()) continue;
        polled.clear();
        for (const Running& r : running_) polled.push_back({r.fd, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) continue;
            // No more output can be read: every job not yet ended fails, none goes unreported.
            const std::string why = std::string("poll failed: ") + std::strerror(errno);
            std::vector<Running> running = std::move(running_);
            running_.clear();
            for (Running& r : running) {
                Kill(r.pid, r.fd);
                r.done(std::nullopt, why);
            }
            for (; next_ < queue_.size(); ++next_) queue_[next_].done(std::nullopt, why);
            break;
        }
        // Read what each ready child wrote; a child whose pipe closed is done. Its `done`
        // may submit more jobs, so the ended ones leave the list before any is called.
        std::vector<Running> ended;
        for (size_t i = 0; i < polled.size(); ++i) {
            if (!(polled[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Running& r = running_[i];
            char chunk[65536];
            ssize_t n = ::read(r.fd, chunk, sizeof chunk);
            if (n > 0) {
                r.output.append(chunk, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                ended.push_back(std::move(r));
                r.pid = -1;
            }
        }
        std::erase_if(running_, [](const Running& r) { return r.pid < 0; });
        for (Running& r : ended) Reap(r);
    }
    queue_.clear();
    next_ = 0;
}

}  // namespace pelmora
