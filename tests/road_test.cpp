// The road of one level through the real app: boot into "Main", Play hands out the first story
// level of the play order behind the loading screen, the choice opens, a pick and Play, the
// death, the verdict `timedelay` later, keys, run counters and streak, the next level for 5
// keys, home. Driven through the simulator's script commands; the simulator binary runs the
// same road from tests/data/road.script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "apps/common/script_runner.h"
#include "economy/WatcADSbutton.h"
#include "menu_fixture.h"
#include "platform/ui.h"
#include "play/Uimanager.h"
#include "tests/sim_run.h"

namespace pelmora::testing {
namespace {

// Levels whose scripts kill one known character: in StoryLv6 the lift fighter kills "wcBoy",
// in StoryLv9 the kick kills the chair thief "slayerIdie".
constexpr const char* kStoryOrder = R"({"dataLiveStory":["StoryLv6","StoryLv9"]})";

class Road : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        WatcADSbutton::combo = 0;
        runner = std::make_unique<ScriptRunner>(*engine, out, [this] { Frame(); });
    }
    void TearDown() override {
        runner.reset();
        WatcADSbutton::combo = 0;
        MenuTest::TearDown();
    }

    /// A new app start with deployment `settings`, on the same data folder.
    void Relaunch(std::vector<std::string> settings) {
        runner.reset();
        Launch(std::move(settings));
        runner = std::make_unique<ScriptRunner>(*engine, out, [this] { Frame(); });
    }
    /// One script line; fails with the line, its error and the log's error lines.
    ::testing::AssertionResult Do(const std::string& line) {
        std::string error;
        if (runner->RunLine(line, &error)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "'" << line << "': " << error << "\n" << Errors();
    }
    /// Runs frames until `done` holds; the game seconds it took, or -1 after `max` seconds.
    double RunUntil(const std::function<bool()>& done, double max) {
        double start = engine->time().time;
        while (!done()) {
            if (engine->time().time - start > max) return -1;
            Frame();
        }
        return engine->time().time - start;
    }
    std::vector<std::string> StoryOrder() {
        auto text = engine->data().ReadText("/SaveData/StoryLv.txt");
        if (!text) return {};
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_object() || !doc["dataLiveStory"].is_array()) return {"<not a list>"};
        return doc["dataLiveStory"].get<std::vector<std::string>>();
    }
    int Key(const char* key) { return prefs().GetInt(key); }

    /// From an open choice: picks `name`, presses Play, and runs to the verdict. Returns the
    /// seconds from the recorded death to the verdict (-1 when either never came).
    double PickAndPlay(const std::string& name, const std::string& dies) {
        EXPECT_TRUE(Do("pick " + name));
        EXPECT_TRUE(Do("tap Play"));
        Uimanager* ui = Uimanager::instance.get();
        EXPECT_TRUE(ui && ui->exitDelay);
        if (!ui) return -1;
        EXPECT_EQ(ui->keyACount, 10) << "Play during the start label keeps the full reward";
        if (RunUntil([ui] { return bool(ui->dieObject); }, 40) < 0) return -1;
        EXPECT_EQ(ui->dieObject->name(), dies);
        return RunUntil([ui] { return ui->verdictShown(); }, ui->timedelay + 1);
    }

    std::ostringstream out;
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(Road, BootPlayWinNextForFiveKeysFailHome) {
    prefs().SetInt("first_open", 1);  // the tutorial has been played
    LoadNow("Boot");
    ASSERT_TRUE(Do("until scene Main max 10"));

    // First open: the seeded keys, the launch count and the first-open language.
    for (const auto& [key, value] : std::map<std::string, int>{{"IS_NEW", 1},
                                                               {"IS_FIRST_STORY", 1},
                                                               {"IS_FIRST_DOMINO", 1},
                                                               {"COIN", 0},
                                                               {"UNLOCKTROLL", 0},
                                                               {"UNLOCKDOMINO", 0},
                                                               {"COUNT_OPEN", 1},
                                                               {"setlanguage", 1}}) {
        EXPECT_TRUE(prefs().HasKey(key)) << key;
        EXPECT_EQ(prefs().GetInt(key), value) << key;
    }
    for (const char* key : {"YEAR", "MONTH", "DAY", "HOUSE", "MINUE", "SECOND"})
        EXPECT_TRUE(prefs().HasKey(key)) << key;
    // The first open wrote the three shuffled orders 2 s in; the story order is now replaced
    // by levels of known outcome, and the player is given keys to pay with.
    EXPECT_EQ(StoryOrder().size(), 60u);
    engine->data().WriteText("/SaveData/StoryLv.txt", kStoryOrder);
    prefs().SetInt("COIN", 12);

    ASSERT_TRUE(Do("tap Play"));
    ASSERT_TRUE(Do("until active PelmoraData/LoadingScreen max 1"));
    EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/Bar/LevelLabel"), "Level 1");
    ASSERT_TRUE(Do("until scene StoryLv6 max 10"));
    EXPECT_EQ(StoryOrder(), std::vector<std::string>{"StoryLv9"});
    EXPECT_EQ(Key("_story"), 1);
    EXPECT_EQ(Key("Lv_story01"), 1);
    EXPECT_EQ(Key("Count_lv"), 1);
    EXPECT_FALSE(prefs().HasKey("COUNTLVSTORY"));

    // Level 1: the right pick.
    ASSERT_TRUE(Do("until active StartText max 40"));
    EXPECT_FALSE(Active("PelmoraData/LoadingScreen")) << "the screen closes once the level runs";
    double delay = PickAndPlay("wcBoy", "wcBoy");
    ASSERT_GE(delay, 0) << "no verdict";
    EXPECT_NEAR(delay, 5, 0.05) << "the verdict comes timedelay after the death";
    EXPECT_TRUE(Uimanager::instance->lastVerdict());
    EXPECT_EQ(Key("IS_FIRST_STORY"), 0) << "cleared by the first story pick";
    EXPECT_EQ(Key("CRSTORY"), 1) << "the correct pick counts with the verdict";
    EXPECT_EQ(Key("COIN"), 12) << "the won keys are still in flight";
    ASSERT_TRUE(Do("wait 5"));
    EXPECT_EQ(Key("COIN"), 22) << "each of the 10 flying keys adds one";
    EXPECT_EQ(Key("COUNTLVSTORY"), 1);
    EXPECT_EQ(WatcADSbutton::combo, 1);
    EXPECT_EQ(Key("COMBO"), 1);

    // The next level for 5 keys: the last name of the order, so the list is refilled and
    // domino unlocks.
    ASSERT_TRUE(Do("tap Next"));
    EXPECT_EQ(Key("COIN"), 17);
    ASSERT_TRUE(Do("until active PelmoraData/LoadingScreen max 1"));
    EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/Bar/LevelLabel"), "Level 2");
    ASSERT_TRUE(Do("until scene StoryLv9 max 10"));
    EXPECT_EQ(Key("Count_lv"), 2);
    EXPECT_EQ(Key("_story"), 2);
    EXPECT_EQ(Key("Lv_story02"), 1);
    EXPECT_EQ(Key("UNLOCKDOMINO"), 1);
    EXPECT_EQ(StoryOrder().size(), 60u);

    // Level 2: the wrong pick.
    ASSERT_TRUE(Do("until active StartText max 60"));
    ASSERT_GE(PickAndPlay("slayerSit", "slayerIdie"), 0) << "no verdict";
    EXPECT_FALSE(Uimanager::instance->lastVerdict());
    EXPECT_EQ(Key("COIN"), 7) << "the penalty is taken with the verdict";
    ASSERT_TRUE(Do("wait 5"));
    EXPECT_EQ(Key("COIN"), 7);
    EXPECT_EQ(Key("COUNTLVSTORY"), 2);
    EXPECT_EQ(Key("CRSTORY"), 1);
    EXPECT_EQ(WatcADSbutton::combo, 0);
    EXPECT_EQ(Key("COMBO"), 1) << "the best streak stays";

    ASSERT_TRUE(Do("tap Home"));
    ASSERT_TRUE(Do("until scene Main max 5"));
    ASSERT_TRUE(Do("wait 0.2"));
    EXPECT_EQ(Key("COIN"), 7);
    EXPECT_TRUE(Find("Canvas/Domino")->GetComponent<Button>()->interactable);
    EXPECT_EQ(TextOf("Canvas/Balance/Count"), "7");
    EXPECT_NE(engine->data().ReadText("/analytics.jsonl").value_or("").find("Lv_story02"),
              std::string::npos)
        << "the level starts reach the analytics file";
    EXPECT_TRUE(engine->log().Errors().empty()) << Errors();
}

TEST_F(Road, AFreshInstallOpensTheStoryWithTheRemoteLevelsThoughTheyArriveOnTheMenu) {
    std::ofstream(root + "/tuning.json") << R"({"coinFirtOpen":20,"levelLoadStory":[6,9,5,2,3,4]})";
    Relaunch({"remoteConfigFile=" + root + "/tuning.json"});
    prefs().SetInt("first_open", 1);
    LoadNow("Boot");
    ASSERT_TRUE(Do("until scene Main max 10"));
    ASSERT_TRUE(Do("wait 0.2"));
    EXPECT_EQ(Key("COIN"), 20);
    std::vector<std::string> order = StoryOrder();
    ASSERT_EQ(order.size(), 60u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 6),
              (std::vector<std::string>{"StoryLv6", "StoryLv9", "StoryLv5", "StoryLv2", "StoryLv3",
                                        "StoryLv4"}));
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), 60u);

    ASSERT_TRUE(Do("tap Play"));
    ASSERT_TRUE(Do("until scene StoryLv6 max 10"));
    // Once a story level is handed out, a later menu keeps the player's order.
    LoadNow("Main");
    ASSERT_TRUE(Do("wait 0.2"));
    EXPECT_EQ(StoryOrder(), std::vector<std::string>(order.begin() + 1, order.end()));
    EXPECT_TRUE(engine->log().Errors().empty()) << Errors();
}

// The same road in the simulator binary, from the committed script.
TEST_F(Road, TheSimulatorPlaysTheRoadScriptWithTheKeysMovingStepByStep) {
    // An install whose first open ran on an earlier launch ("IS_NEW" present, so nothing
    // reseeds the keys or rewrites the orders), with keys to pay with and a known story order.
    std::string data = root + "/sim";
    std::filesystem::create_directories(data + "/SaveData");
    std::ofstream(data + "/SaveData/StoryLv.txt") << kStoryOrder;
    pelmora::testing::SimResult r =
        pelmora::testing::RunSim("play --data-dir '" + data +
                                 "' --set IS_NEW=1 --set first_open=1 --set COIN=12 --script '" +
                                 PELMORA_SOURCE_DIR + "/tests/data/road.script'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Uimanager: verdict true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Uimanager: verdict false"), std::string::npos) << r.out;

    // One row per `prefs` of the script: the keys that must hold there ("-" = absent).
    const std::vector<std::map<std::string, std::string>> want = {
        {{"COIN", "12"}, {"Count_lv", "-"}, {"_story", "-"}},                         // Main
        {{"COIN", "12"}, {"Count_lv", "1"}, {"_story", "1"}, {"Lv_story01", "1"}},    // level 1
        {{"COIN", "12"}, {"CRSTORY", "1"}, {"COUNTLVSTORY", "-"}},                    // verdict
        {{"COIN", "22"}, {"COUNTLVSTORY", "1"}, {"COMBO", "1"}},                      // keys in
        {{"COIN", "17"}, {"Count_lv", "2"}, {"_story", "2"}, {"UNLOCKDOMINO", "1"}},  // level 2
        {{"COIN", "7"}, {"COUNTLVSTORY", "2"}, {"CRSTORY", "1"}, {"COMBO", "1"}},     // fail
        {{"COIN", "7"}, {"COUNTLVSTORY", "2"}},                                       // Main
    };
    auto blocks = pelmora::testing::PrefsListings(r.out);
    ASSERT_EQ(blocks.size(), want.size()) << r.out;
    for (size_t i = 0; i < want.size(); ++i)
        for (const auto& [key, value] : want[i]) {
            auto it = blocks[i].find(key);
            EXPECT_EQ(it == blocks[i].end() ? "-" : it->second, value)
                << "prefs #" << i + 1 << " " << key;
        }
}

}  // namespace
}  // namespace pelmora::testing
