// Tests for the scores panel and the leaderboard controller on the local leaderboard service:
// labels and placeholders, reports in order once signed in, and the connection test that keeps
// an offline start from submitting anything.
#include "platform/leaderboards.h"

#include "economy/LeaderboardController.h"
#include "economy/RankScore.h"
#include "game_state_fixture.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "tests/realtime_wait.h"

namespace pelmora::testing {
namespace {

using nlohmann::json;

// Runs the scores panel and the leaderboard controller against the local service and compares the
// reports that reached it. Stored prefs supply the numbers, while engine settings decide whether a
// sign-in succeeds and which address the connection test asks. Reports are compared as ordered
// "board=score" strings, so a wrong order fails as well as a wrong value. Components are
// registered per engine and before a scene names them, which is why a test that makes its own
// engine calls Register again.
class LeaderboardsTest : public GameStateTest {
  protected:
    void SetUp() override {
        GameStateTest::SetUp();
        Register();
    }
    void Register() {
        RegisterEconomyComponents(engine->registry());
        // The ids differ in wording from the panel's labels: the lucky combo goes to the troll
        // board, and the physics scores go to the domino boards.
        engine->settings().SetJson("leaderboardIdsAndroid", {{"storyCombo", "b-story-combo"},
                                                             {"phsicCombo", "b-domino-combo"},
                                                             {"luckyCombo", "b-troll-combo"},
                                                             {"storyIq", "b-story-iq"},
                                                             {"phsicIq", "b-domino-iq"}});
    }
    /// A label object with a placeholder child 0.
    static json Label(const std::string& name) {
        // The text starts as "old", so an untouched label can be told from a written one. The
        // placeholder starts hidden, so if it is visible later, the panel has shown it.
        return {{"name", name},
                {"components", {{{"type", "Text"}, {"text", "old"}}}},
                {"children", {{{"name", "Placeholder"}, {"active", false}}}}};
    }
    void LoadPanel() {
        json panel = {{"type", "RankScore"},         {"storyCombo", "Panel/Story"},
                      {"luckyCombo", "Panel/Lucky"}, {"physicsCombo", "Panel/Physics"},
                      {"storyIQ", "Panel/StoryIQ"},  {"physicIQ", "Panel/PhysicIQ"}};
        LoadScene(json::array({{{"name", "Panel"},
                                {"components", {panel}},
                                {"children",
                                 {Label("Story"), Label("Lucky"), Label("Physics"),
                                  Label("StoryIQ"), Label("PhysicIQ")}}}}));
        Run(0.05);
    }
    RankScore& Panel() { return *engine->Find("Panel")->GetComponent<RankScore>(); }
    std::string TextOf(const std::string& path) {
        return engine->FindIncludingInactive(path)->GetComponent<Text>()->text;
    }
    bool PlaceholderShown(const std::string& label) {
        // The placeholder may be inactive, so the lookup has to include inactive objects; the
        // result is used without a null check.
        return engine->FindIncludingInactive("Panel/" + label + "/Placeholder")->activeSelf();
    }
    LocalLeaderboardService& Service() { return LocalLeaderboardService::Get(*engine); }
    std::vector<std::string> ReportTexts() {
        std::vector<std::string> out;
        for (const auto& r : Service().Reports())
            out.push_back(r.boardId + "=" + std::to_string(r.score));
        return out;
    }
};

TEST_F(LeaderboardsTest, ThePanelShowsItsNumbersAndReportsInOrderOnceSignedIn) {
    prefs().SetInt("COMBO", 3);
    // A combo of 0 is a value and gets printed, unlike the missing story IQ, whose label keeps its
    // text and shows the placeholder.
    prefs().SetInt("COMBOtroll", 0);
    prefs().SetInt("COMBOdomino", 5);
    prefs().SetInt("domino_Corect", 120);  // one domino run, 7 of 10; no story run yet
    engine->settings().SetJson("leaderboardSignInSucceeds", false);
    LoadPanel();

    // The labels are filled from the stored values although the sign-in fails; only the reports
    // are held back.
    Panel().LoadScore();
    Run(0.2);
    EXPECT_EQ(TextOf("Panel/Story"), "Story Combo: 3");
    EXPECT_EQ(TextOf("Panel/Lucky"), "Lucky Combo: 0");
    EXPECT_EQ(TextOf("Panel/Physics"), "Physics Combo: 5");
    EXPECT_EQ(TextOf("Panel/StoryIQ"), "old") << "no story run: the text stays";
    EXPECT_TRUE(PlaceholderShown("StoryIQ"));
    EXPECT_EQ(TextOf("Panel/PhysicIQ"), "Physic IQ: 120");
    EXPECT_FALSE(PlaceholderShown("PhysicIQ"));
    EXPECT_TRUE(engine->log().Contains("Authentication failed"));
    EXPECT_FALSE(Panel().isLog);
    EXPECT_TRUE(Service().Reports().empty()) << "nothing goes out before a sign-in";

    // A later sign-in of the same panel releases both waiting report routines.
    engine->settings().SetJson("leaderboardSignInSucceeds", true);
    Panel().LoadScore();
    Run(0.2);
    EXPECT_TRUE(engine->log().Contains("Authentication successful"));
    // One set holds five reports in this fixed order. The missing story IQ goes out as 0 even
    // though its label shows no number.
    const std::vector<std::string> once = {"b-story-combo=3", "b-troll-combo=0", "b-domino-combo=5",
                                           "b-story-iq=0", "b-domino-iq=120"};
    std::vector<std::string> twice = once;
    // Both LoadScore calls left a routine waiting and one sign-in releases them, so ten reports
    // arrive, one whole set after the other and not interleaved.
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(ReportTexts(), twice);
    EXPECT_TRUE(engine->log().Contains("Reported score successfully"));
    EXPECT_TRUE(engine->log().Contains("New Score:120"));
    EXPECT_EQ(Service().PlayerRow("b-domino-iq").score, 120);
    EXPECT_EQ(Service().PlayerRow("b-domino-iq").rank, 1);
    EXPECT_TRUE(engine->data().Exists("leaderboards.db"));
}

TEST_F(LeaderboardsTest, ReportsWithoutABoardOrSignInFailAndAreOnlyLogged) {
    LoadPanel();
    Panel().ReportScore(9, "b-story-combo");  // not signed in
    Run(0.1);
    EXPECT_TRUE(engine->log().Contains("Failed to report score"));
    // This line is logged for a failed report too, so it does not prove that a score was accepted.
    EXPECT_TRUE(engine->log().Contains("New Score:9"));
    // Signing in directly on the service leaves the empty board id as the only reason for the next
    // report to fail.
    Service().Authenticate(nullptr);
    Panel().ReportScore(9, "");
    Run(0.1);
    EXPECT_TRUE(Service().Reports().empty());
}

TEST_F(LeaderboardsTest, TheControllerSubmitsOnlyAfterASuccessfulConnectionTest) {
    LocalHttpServer server([](const std::string& path) {
        return path == "/ok" ? HttpReply{200, "ok", "text/plain"}
                             : HttpReply{500, "down", "text/plain"};
    });
    // The probe server is destroyed when the lambda returns, which leaves a port number that
    // nobody listens on.
    const int closedPort = [] {
        LocalHttpServer probe(nullptr);
        return probe.Port();
    }();
    // Online needs a network interface in every case. With an address the server also has to
    // answer with success; without one the interface alone decides.
    const struct {
        const char* name;
        bool reachable;
        std::string url;
        bool online;
    } cases[] = {
        {"answered", true, server.Url("/ok"), true},
        {"server error", true, server.Url("/down"), false},
        {"nobody listening", true, "http://127.0.0.1:" + std::to_string(closedPort) + "/", false},
        {"no interface up", false, server.Url("/ok"), false},
        {"no address, interface up", true, "", true},
        {"no address, no interface", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps the sign-in and the reports of the case before out of
        // this one.
        MakeEngine();
        Register();
        // Reachability, address and score have to be in place before LoadScene, because the
        // controller begins its connection test once the scene is loaded.
        device->networkReachable = c.reachable;
        engine->settings().SetJson("connectionTestUrl", c.url);
        prefs().SetInt("MAX_COMBO_STORY", 4);
        LoadScene(json::array(
            {{{"name", "Boards"}, {"components", {{{"type", "LeaderboardController"}}}}}}));
        ASSERT_TRUE(LeaderboardController::instance);
        // The answer comes from a real socket in real time, so the loop waits for the state to
        // leave Testing instead of counting frames.
        ASSERT_TRUE(RunUntil(*engine, [] {
            return LeaderboardController::instance->connection !=
                   LeaderboardController::Connection::Testing;
        }));
        // Gives the sign-in and the reports time to follow the test, and in the offline cases
        // gives an unwanted report time to show up.
        Run(0.1);
        EXPECT_EQ(LeaderboardController::instance->connection ==
                      LeaderboardController::Connection::Online,
                  c.online);
        EXPECT_EQ(Service().IsAuthenticated(), c.online) << "offline: no sign-in either";
        const std::vector<std::string> submitted = {"STR_BEST=4", "DM_BEST=0"};
        EXPECT_EQ(ReportTexts(), c.online ? submitted : std::vector<std::string>());
    }
    // Six starts, two requests: /ok and /down reach this server, the closed port is a different
    // one, and the other three cases lack an address or a network.
    EXPECT_EQ(server.Requests(), 2) << "one request per start that had an address and a network";
}

TEST_F(LeaderboardsTest, TheLeaderboardScreenShowsAndSubmitsTheFixedBoards) {
    Service().Authenticate(nullptr);
    engine->settings().SetJson("connectionTestUrl", "");
    // No address and no interface make this an offline start, so the single pair of reports below
    // comes from opening the screen, with zeros because no score is stored.
    device->networkReachable = false;
    LoadScene(
        json::array({{{"name", "Boards"}, {"components", {{{"type", "LeaderboardController"}}}}}}));
    Run(0.1);
    LeaderboardController::instance->showLeaderBoardsUI();
    EXPECT_TRUE(Service().ScreenShowing());
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{"STR_BEST=0", "DM_BEST=0"}));
}

}  // namespace
}  // namespace pelmora::testing
