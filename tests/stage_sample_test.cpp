// The sample stage: two characters, a rope, a TNT and a gunman. The gunman's shot cuts the
// rope, the crate falls on the bomb and the blast kills the boy, who is the registered death.
#include <gtest/gtest.h>

#include "tests/sim_run.h"

using pelmora::testing::RunSim;
using pelmora::testing::SimResult;

namespace {

TEST(StageSample, TheBlastRegistersTheFirstDeathAndTheVerdictFollows) {
    SimResult r = RunSim("run StageSample --seconds 10");
    EXPECT_EQ(r.status, 0) << r.out;
    size_t death = r.out.find("cldt");
    size_t verdict = r.out.find("Uimanager: verdict");
    ASSERT_NE(death, std::string::npos) << r.out;
    ASSERT_NE(verdict, std::string::npos) << r.out;
    EXPECT_LT(death, verdict);
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
}

}  // namespace
