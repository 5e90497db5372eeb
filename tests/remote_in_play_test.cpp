// The remote tuning document in play, through the simulator binary: a loopback HTTP server
// serves the document, the simulator boots with its address, and two story levels show the
// document's values where the player meets them: the hourglass steps at the document's speed
// (a win pays fewer keys for the same wait) and a wrong pick costs the document's penalty.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>

#include "platform/http.h"
#include "sim_run.h"

namespace pelmora::testing {
namespace {

// Each answer carries its request number as an extra member (the record ignores unknown
// members), so the script can wait for the fetch of the scene it is in: the "----" log line
// prints the document.
std::string Document(int serial) {
    return R"({"coinFirtOpen":40,"timeDowKey":0.4,"DowKeyOnfalse":-3,"serial":)" +
           std::to_string(serial) + "}";
}

// StoryLv6: the lift fighter kills wcBoy whatever the variant; StoryLv9: the kick kills the
// chair thief slayerIdie, so picking slayerSit is wrong.
constexpr const char* kStoryOrder = R"({"dataLiveStory":["StoryLv6","StoryLv9"]})";

// The hourglass lowers the reward once per step after the start label (about 1.35 s after it
// shows). Waiting 2.75 s in all: three steps of 0.4 s have passed (the built-in 1 s gives one),
// so the win pays 7 keys rather than 9.
constexpr const char* kScript = R"(until scene Main max 10
until log Fetching data... max 10
until log Remote data loaded and ready for use max 30
until log "serial":1 max 1
prefs
tap Canvas/Play
until scene StoryLv6 max 10
until log "serial":2 max 10
until active StartText max 60
wait 2.75
pick wcBoy
tap Play
until verdict max 30
wait 5
prefs
tap Next
until scene StoryLv9 max 10
until log "serial":3 max 10
prefs
until active StartText max 60
pick slayerSit
tap Play
until verdict max 30
wait 3
prefs
)";

TEST(RemoteInPlay, TheServedDocumentSetsTheHourglassSpeedAndTheWrongPickPenalty) {
    std::atomic<int> served{0};
    // Loopback only, a handful of requests, and it stops itself well after the run.
    LocalHttpServer server(
        [&](const std::string& path) {
            if (path != "/tuning.json") return HttpReply{404, "{}"};
            return HttpReply{200, Document(++served)};
        },
        /*maxRequests*/ 8, /*lifetimeSeconds*/ 30);
    ASSERT_NE(server.Port(), 0) << "no free port on 127.0.0.1";
    ASSERT_EQ(server.Url("/tuning.json").rfind("http://127.0.0.1:", 0), 0u);

    TempDir data;
    ASSERT_FALSE(data.path().empty());
    data.Write("SaveData/StoryLv.txt", kStoryOrder);
    std::string script = data.Write("remote.script", kScript);

    SimResult r = RunSim("play --data-dir '" + data.path() + "' --content '" + PELMORA_SOURCE_DIR +
                         "/content' --set IS_NEW=1 --set first_open=1" +
                         " --setting remoteConfigUrl=" + server.Url("/tuning.json") +
                         " --script '" + script + "'");
    server.Stop();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ErrorLines(r.out), "");
    EXPECT_EQ(served.load(), 3) << "the menu and each level fetch once";
    EXPECT_EQ(server.Requests(), 3);
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex(R"(Remote data loaded and ready for use\. Last fetch time \S)")))
        << r.out;

    auto listings = PrefsListings(r.out);
    ASSERT_EQ(listings.size(), 4u) << r.out;
    auto coin = [&](size_t i) { return std::stoi(listings[i]["COIN"]); };
    // The first arrival on this device sets the balance to the document's coinFirtOpen.
    EXPECT_EQ(coin(0), 40);
    EXPECT_EQ(listings[0]["IS_FIRST_Play"], "1");
    EXPECT_EQ(coin(1) - coin(0), 7) << "10 keys less three hourglass steps of 0.4 s";
    EXPECT_EQ(coin(2) - coin(1), -5) << "the next level for 5 keys";
    EXPECT_EQ(coin(3) - coin(2), -3) << "the document's wrong-pick penalty, not -10";
    EXPECT_NE(r.out.find("Uimanager: verdict true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Uimanager: verdict false"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace pelmora::testing
