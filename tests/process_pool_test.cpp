// The process pool behind the level report: outputs come back to the job that made them
// whatever order the processes end in, a crashed job is reported as such, and a job's `done`
// may queue more work.
#include "apps/common/process_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>

namespace pelmora {
namespace {

// Larger than a pipe's buffer, so the output arrives in several reads.
std::string Output(int id) {
    return "job " + std::to_string(id) + std::string(200000, 'x');
}

TEST(ProcessPool, EachOutputReachesItsJobAndACrashIsNamed) {
    for (int processes : {1, 3}) {
        ProcessPool pool(processes);
        std::map<int, std::string> outputs, failures;
        int parentState = 0;
        std::function<void(int)> submit = [&](int id) {
            auto job = [id, &parentState] {
                parentState += 1;  // the child's copy only, unless the job runs here
                if (id == 4) std::raise(SIGKILL);  // takes only its own process down
                if (id < 2) ::usleep(20000);       // the first ones end last
                return Output(id);
            };
            auto done = [id, &outputs, &failures, &submit](std::optional<std::string> out,
                                                           const std::string& why) {
                if (out)
                    outputs[id] = *out;
                else
                    failures[id] = why;
                if (id == 0) submit(10);  // more work queued from a job's end
            };
            pool.Submit(job, done);
        };
        for (int id : {0, 1, 2, 3}) submit(id);
        if (processes > 1) submit(4);
        pool.Finish();
        for (int id : {0, 1, 2, 3, 10}) EXPECT_EQ(outputs[id], Output(id)) << id;
        if (processes > 1) {
            EXPECT_EQ(failures[4], "killed by signal 9");
            EXPECT_EQ(parentState, 0) << "each job works on its own copy of the memory";
        } else {
            EXPECT_EQ(parentState, 5) << "one process: the jobs run here, one after another";
        }
    }
}

}  // namespace
}  // namespace pelmora
