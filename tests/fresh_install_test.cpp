// A fresh install played through the simulator binary from tests/data/fresh_install.script:
// boot, the first Play opens the tutorial, the tutorial hands over to the first level of the
// story opening, a pick and Play, the verdict and its keys. Guards the whole first-run road
// that no single component test walks: the scene hand-overs, the first-open keys and the first
// win's reward.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim_run.h"

namespace pelmora::testing {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FreshInstall, TheScriptPlaysTheTutorialAndTheFirstStoryLevelToAVerdict) {
    const std::string script = std::string(PELMORA_SOURCE_DIR) + "/tests/data/fresh_install.script";
    const std::string text = ReadFile(script);
    // The scene checks live in the script: a run that exits 0 has passed through them.
    for (const char* line :
         {"until scene Story_How_Play", "until scene StoryLv1", "expect-scene StoryLv1"})
        ASSERT_NE(text.find(line), std::string::npos) << "the script lost '" << line << "'";

    TempDir data;
    ASSERT_FALSE(data.path().empty());
    SimResult r = RunSim("play --data-dir '" + data.path() + "' --content '" + PELMORA_SOURCE_DIR +
                         "/content' --script '" + script + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ErrorLines(r.out), "");

    // The tutorial hands over, the first story level is counted, the pick wins.
    size_t tutorial = r.out.find("Log Event: How_To_Play_Sceen");
    size_t level = r.out.find("Log Event: Lv_story01");
    size_t verdict = r.out.find("Uimanager: verdict true");
    ASSERT_NE(tutorial, std::string::npos) << r.out;
    ASSERT_NE(level, std::string::npos) << r.out;
    ASSERT_NE(verdict, std::string::npos) << r.out;
    EXPECT_LT(tutorial, level);
    EXPECT_LT(level, verdict);
    EXPECT_EQ(r.out.find("Uimanager: verdict", verdict + 1), std::string::npos) << "one verdict\n"
                                                                                << r.out;

    auto listings = PrefsListings(r.out);
    ASSERT_EQ(listings.size(), 2u) << "one listing before Play, one after the keys\n" << r.out;
    auto& before = listings[0];
    auto& after = listings[1];
    EXPECT_EQ(before["COIN"], "0") << "the first-open balance of the built-in record";
    EXPECT_EQ(after["first_open"], "1");
    EXPECT_EQ(after["COUNT_OPEN"], "1");
    EXPECT_EQ(after["Count_lv"], "1");
    // Play pressed before the hourglass's first step: the win pays the full 10 keys, each
    // counted as its flying key arrives.
    EXPECT_EQ(std::stoi(after["COIN"]) - std::stoi(before["COIN"]), 10) << r.out;

    // The keys are on disk, not only in the running game.
    SimResult stored = RunSim("prefs --data-dir '" + data.path() + "'");
    EXPECT_EQ(stored.status, 0) << stored.out;
    EXPECT_NE(stored.out.find("COIN = " + after["COIN"] + "\n"), std::string::npos) << stored.out;
}

}  // namespace
}  // namespace pelmora::testing
