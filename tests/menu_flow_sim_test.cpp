// The app as a player meets it, through the simulator binary: a play order naming a scene the
// content lacks, the scores panel and leaderboard screen after a level, and a served tuning
// document that arrives at the same frame in every headless run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "platform/http.h"
#include "sim_run.h"

namespace pelmora::testing {
namespace {

std::string PlayArgs(const TempDir& data, const std::string& script,
                     const std::string& content = std::string(PELMORA_SOURCE_DIR) + "/content") {
    return "play --data-dir '" + data.path() + "' --content '" + content +
           "' --set IS_NEW=1 --set first_open=1 --script '" + script + "'";
}

// Level 6 is won by picking wcBoy whatever the variant.
constexpr const char* kWinLevel6 = R"(until scene Main max 10
tap Canvas/Play
until scene StoryLv6 max 10
until active StartText max 60
pick wcBoy
tap Play
until verdict max 30
wait 5
)";

// Regression: Next after level 6 used to take 5 keys, log the missing scene, stay on the level
// and drop the name; every retry cost another 5 keys and another name.
TEST(MenuFlowSim, NextPastAMissingSceneChargesOnceAndOffersTheNextExistingLevel) {
    // A story level of the list whose scene a copy of the content lacks.
    const std::string missing = "StoryLv7";
    TempDir data;
    namespace fs = std::filesystem;
    const fs::path content = fs::path(data.path()) / "content";
    fs::copy(fs::path(PELMORA_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    fs::remove(content / "scenes" / (missing + ".json"));
    data.Write("SaveData/StoryLv.txt",
               R"({"dataLiveStory":["StoryLv6",")" + missing + R"(","StoryLv9","StoryLv2"]})");
    std::string script = data.Write("next.script", std::string(kWinLevel6) + R"(prefs
tap Next
until scene StoryLv9 max 10
prefs
)");
    SimResult r = RunSim(PlayArgs(data, script, content.string()));
    // The one logged error about the missing scene is the run's only fault (play exits 1 on
    // any error line).
    ASSERT_EQ(r.status, 1) << r.out;
    std::string errors = ErrorLines(r.out);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("error: PelmoraData: scene '" + missing + "' does not exist " +
                          "(content/scenes/" + missing + ".json); skipped in the play order"),
              std::string::npos)
        << errors;
    auto listings = PrefsListings(r.out);
    ASSERT_EQ(listings.size(), 2u) << r.out;
    EXPECT_EQ(std::stoi(listings[1]["COIN"]) - std::stoi(listings[0]["COIN"]), -5);
    std::ifstream order(data.path() + "/SaveData/StoryLv.txt");
    std::string text((std::istreambuf_iterator<char>(order)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, R"({"dataLiveStory":["StoryLv2"]})");
}

TEST(MenuFlowSim, AfterALevelTheMenuOpensTheLeaderboardScreenWithTheLocalScores) {
    TempDir data;
    data.Write("SaveData/StoryLv.txt", R"({"dataLiveStory":["StoryLv6","StoryLv9"]})");
    std::string script =
        data.Write("board.script", std::string(kWinLevel6) + R"(tap LevelUI/ResultPanel/Home
until scene Main max 10
tap Canvas/Scores
until log Reported score successfully max 10
tap Canvas/ScoresPanel/Board
until overlay leaderboard max 5
leaderboard
)");
    SimResult r = RunSim(PlayArgs(data, script));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ErrorLines(r.out), "");
    EXPECT_NE(r.out.find("Authentication successful"), std::string::npos) << r.out;
    // The won level made a best story streak of 1; the menu's controller filled the two
    // fixed boards at start.
    for (const char* row :
         {"board story_combo Player 1 #1", "board lucky_combo Player 0 #1",
          "board story_iq Player 0 #1", "board STR_BEST Player 0 #1", "board DM_BEST Player 0 #1"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
}

// Headless frames run far ahead of the wall clock; a request in flight holds them, so the
// served document is applied at the same game time in every run, however loaded the machine.
TEST(MenuFlowSim, TheServedDocumentIsAppliedAtTheSameFrameInEveryRun) {
    constexpr int kRuns = 10;
    LocalHttpServer server(
        [](const std::string& path) {
            if (path != "/tuning.json") return HttpReply{404, "{}"};
            return HttpReply{200, R"({"coinFirtOpen":40,"timeShowAd":7})"};
        },
        /*maxRequests*/ 3 * kRuns, /*lifetimeSeconds*/ 120);
    ASSERT_NE(server.Port(), 0) << "no free port on 127.0.0.1";
    std::set<std::string> stamps;
    for (int i = 0; i < kRuns; ++i) {
        TempDir data;
        std::string script = data.Write("remote.script", "until scene Main max 10\nwait 12\n");
        SimResult r = RunSim(PlayArgs(data, script) +
                             " --setting remoteConfigUrl=" + server.Url("/tuning.json"));
        ASSERT_EQ(r.status, 0) << r.out;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(\[\s*([0-9.]+)\] ----\{)")))
            << "run " << i << ": the served document was never applied\n"
            << r.out;
        stamps.insert(m[1]);
    }
    server.Stop();
    EXPECT_EQ(stamps.size(), 1u) << "applied at " << stamps.size() << " different game times";
}

}  // namespace
}  // namespace pelmora::testing
