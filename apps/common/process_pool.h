// Runs jobs in child processes, a few at a time, and hands each job's output back here.
//
// A job is a function called in a child forked from this process: it sees this process's
// memory as it was at the fork (parsed content, tables, options) and nothing of the jobs
// before it, so each job starts from the same state whatever ran earlier, and a job that
// crashes takes only its own process down. Its output is the bytes it returns, carried back
// through a pipe. `done` runs here, in this process, as each job ends (in the order they end)
// and may submit further jobs.
//
// With one process the pool forks nothing: each job runs at once, inside Submit, and its
// `done` right after it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelmora {

class ProcessPool {
  public:
    using Job = std::function<std::string()>;
    /// The job's output, or empty with why it has none ("killed by signal 11", ...).
    using Done = std::function<void(std::optional<std::string> output, const std::string& why)>;

    explicit ProcessPool(int processes);
    ~ProcessPool();
    ProcessPool(const ProcessPool&) = delete;
    ProcessPool& operator=(const ProcessPool&) = delete;

    int processes() const { return processes_; }

    void Submit(Job job, Done done);
    /// Runs until every job, those submitted from a `done` included, has ended.
    void Finish();

    /// The processors this process may run on (at least 1).
    static int AvailableProcessors();

  private:
    struct Pending {
        Job job;
        Done done;
    };
    struct Running {
        int pid = -1;
        int fd = -1;
        std::string output;
        Done done;
    };
    void Start(Pending pending);
    void Reap(Running& running);

    int processes_;
    std::vector<Pending> queue_;  // next job at the front
    size_t next_ = 0;
    std::vector<Running> running_;
};

}  // namespace pelmora
