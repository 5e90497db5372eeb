// Tests for the level catalogue: first-open keys, the first play orders, handing out levels,
// unlocks, analytics counts, the repeated-tap guard and survival of broken play-order files.
#include <fstream>
#include <iterator>
#include <set>

#include "game_state_fixture.h"
#include "platform/log.h"
#include "services/TrackingManager.h"
#include "state/PrefsKeys.h"

namespace pelmora::testing {
namespace {

using nlohmann::json;

// Adds nothing to the base fixture, so the tests below load the scene themselves and can place
// keys and settings before the catalogue exists.
class StateTest : public GameStateTest {};

TEST_F(StateTest, FirstOpenSeedsKeysAndTwoSecondsLaterWritesThreeShuffledOrders) {
    // Set before the scene loads so that the seeding picks it up: the 25 here is the COIN value
    // expected below.
    engine->settings().SetJson("builtInTuning.coinFirtOpen", 25);
    // The troll list is left unconfigured, so for that mode only the set of names can be checked,
    // not which one comes first.
    LoadScene(json::array({CatalogueObject(
        {{"setListLevelSroyFistOpen", {1, 2, 3}}, {"setListLevelDominoFistOpen", {5}}})}));
    engine->Frame(1.0f / 60);

    const std::vector<std::pair<const char*, int>> seeded = {
        {"IS_NEW", 1},      {"IS_FIRST_STORY", 1}, {"IS_FIRST_DOMINO", 1}, {"COIN", 25},
        {"UNLOCKTROLL", 0}, {"UNLOCKDOMINO", 0},   {"YEAR", 2024},         {"MONTH", 3},
        {"DAY", 5},         {"HOUSE", 14},         {"MINUE", 25},          {"SECOND", 36}};
    for (const auto& [key, value] : seeded) {
        // Presence is checked apart from the value because a key that was never written also reads
        // 0, and the two UNLOCK keys are expected to hold exactly 0.
        EXPECT_TRUE(prefs().HasKey(key)) << key;
        EXPECT_EQ(prefs().GetInt(key), value) << key;
    }

    // With the frame above this makes about 1.92 s, just short of the delay. The next 0.2 s
    // carries the clock to about 2.12 s, past it.
    Run(1.9);
    EXPECT_FALSE(ReadFile("StoryLv.txt")) << "the orders are written 2 s after the first frame";
    Run(0.2);

    auto story = ReadOrder("StoryLv.txt");
    auto domino = ReadOrder("Level.txt");
    auto troll = ReadOrder("TrollLv.txt");
    ASSERT_TRUE(story && domino && troll);
    // Comparing sorted lists proves that every level occurs exactly once, whatever the shuffle
    // did: a lost or doubled name changes the sorted result.
    EXPECT_EQ(Sorted(*story), AllNames("StoryLv", 60));
    EXPECT_EQ(Sorted(*domino), AllNames("Level", 40));
    EXPECT_EQ(Sorted(*troll), AllNames("TrollLv", 11));
    EXPECT_EQ((std::vector<std::string>(story->begin(), story->begin() + 3)),
              (std::vector<std::string>{"StoryLv1", "StoryLv2", "StoryLv3"}));
    EXPECT_EQ(domino->front(), "Level5");
    // The rest is shuffled, not in counting order.
    std::vector<std::string> counting;
    for (int n = 4; n <= 60; ++n) counting.push_back("StoryLv" + std::to_string(n));
    // Leaves out the three configured names, since they stand in counting order on purpose. The
    // other 57, levels 4 to 60, must not.
    EXPECT_NE(std::vector<std::string>(story->begin() + 3, story->end()), counting);
    // Compact JSON.
    EXPECT_EQ(ReadFile("TrollLv.txt")->rfind("{\"dataLiveStory\":[\"", 0), 0u);
    EXPECT_EQ(ReadFile("StoryLv.txt")->find_first_of(" \n"), std::string::npos);
    // The message indexes the first error, which is fine on an empty list because the streamed
    // part runs only when the expectation fails.
    EXPECT_TRUE(engine->log().Errors().empty()) << engine->log().Errors()[0].text;
}

TEST_F(StateTest, BadConfiguredOpeningNumbersAreSkipped) {
    // Of 4, 0, 4, 12, 2, the 0 lies below the range, the second 4 is a repeat and 12 exceeds the
    // 11 troll levels. That leaves 4 and 2 at the front, and the other nine levels follow.
    LoadScene(json::array({CatalogueObject({{"setListLevelTrollFistOpen", {4, 0, 4, 12, 2}}})}));
    Run(2.1);
    auto troll = ReadOrder("TrollLv.txt");
    ASSERT_TRUE(troll);
    EXPECT_EQ(Sorted(*troll), AllNames("TrollLv", 11));
    EXPECT_EQ((*troll)[0], "TrollLv4");
    EXPECT_EQ((*troll)[1], "TrollLv2");
}

TEST_F(StateTest, ALaterLaunchReseedsNothing) {
    // Presence of "IS_NEW" alone marks a seeded install, even when it holds 0.
    for (int isNew : {1, 0}) {
        MakeEngine();
        prefs().SetInt("IS_NEW", isNew);
        prefs().SetInt("COIN", 7);
        prefs().SetInt("YEAR", 2020);
        // Differs from the stored 7, just as the stored year 2020 differs from the 2024 a first
        // open writes in the test above, so any reseeding would show in the values.
        engine->settings().SetJson("builtInTuning.coinFirtOpen", 99);
        LoadScene(json::array({CatalogueObject()}));
        // Runs past the 2 s delay, so a missing order file means that it is not written at all
        // rather than not yet.
        Run(2.5);
        EXPECT_EQ(prefs().GetInt("COIN"), 7);
        EXPECT_EQ(prefs().GetInt("YEAR"), 2020);
        EXPECT_FALSE(prefs().HasKey("IS_FIRST_STORY"));
        EXPECT_FALSE(ReadFile("StoryLv.txt"));
    }
}

TEST_F(StateTest, OneCatalogueSurvivesSceneLoadsAndDuplicatesDestroyThemselves) {
    prefs().SetInt("IS_NEW", 1);
    LoadScene(json::array({CatalogueObject()}), "First");
    engine->Frame(1.0f / 60);
    PelmoraData* first = Catalogue();
    ASSERT_NE(first, nullptr);

    // The second scene brings a catalogue of its own, which has to give way to the one that was
    // carried over from the first scene.
    LoadScene(json::array({CatalogueObject(), {{"name", "Other"}}}), "Second");
    Run(0.1);
    EXPECT_EQ(Catalogue(), first);
    // The pointer comparison alone could pass while the duplicate still lingers, so the objects
    // are counted as well.
    EXPECT_EQ(engine->FindObjectsOfType<PelmoraData>(true).size(), 1u);
    EXPECT_EQ(PelmoraData::GetInstance(*engine), first);
}

TEST_F(StateTest, GetInstanceCreatesTheCatalogueWhenThereIsNone) {
    prefs().SetInt("IS_NEW", 1);
    // No scene has been loaded here, so the call itself has to make both the game object and its
    // component.
    PelmoraData* made = PelmoraData::GetInstance(*engine);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "PelmoraData");
    EXPECT_EQ(Catalogue(), made);
}

TEST(PrefsKeysTest, LevelEventFlagInsertsAZeroBelowTen) {
    const struct {
        ModChose mode;
        int count;
        const char* flag;
    } cases[] = {
        {ModChose::story, 1, "Lv_story01"},    {ModChose::story, 9, "Lv_story09"},
        {ModChose::story, 10, "Lv_story10"},   {ModChose::story, 61, "Lv_story61"},
        {ModChose::troll, 3, "Lv_troll03"},    {ModChose::troll, 10, "Lv_troll10"},
        {ModChose::domino, 41, "Lv_domino41"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrefsKeys::LevelEventFlag(c.mode, c.count), c.flag);
    // A mode number outside the table above yields an empty suffix.
    EXPECT_EQ(PrefsKeys::ModeSuffix(ModChose(7)), "");
}

TEST_F(GameStateTest, StartClearsUnfinishedSavesAndANegativeBalance) {
    prefs().SetInt("IS_NEW", 1);
    prefs().SetInt("COIN", -40);
    WriteFile("StoryLv.txt", R"({"dataLiveStory":["StoryLv2"]})");
    // Stands for a save that was interrupted: a temporary name beside the real file, with its JSON
    // cut off. It must go, while the finished StoryLv.txt keeps its exact bytes.
    const std::string orphan = "StoryLv.txt.tmp.99999999.3";
    WriteFile(orphan, "{\"dataLi");
    LoadScene(json::array({CatalogueObject()}));
    engine->Frame(1.0f / 60);
    EXPECT_EQ(prefs().GetInt("COIN"), 0);
    EXPECT_FALSE(engine->data().Exists("/SaveData/" + orphan));
    EXPECT_EQ(ReadFile("StoryLv.txt"), R"({"dataLiveStory":["StoryLv2"]})");
}

// ---- handing out levels ---------------------------------------------------------------------

class HandOutTest : public GameStateTest {
  protected:
    // The content folder has to be chosen before the base set-up, after which the engine is in
    // use. A fatal failure in here makes the test framework skip the test body.
    void SetUp() override {
        contentDir = EveryLevelContent();
        ASSERT_FALSE(contentDir.empty());
        GameStateTest::SetUp();
        // Marks the install as seeded, which keeps the first-open seeding and its delayed order
        // files away. The play orders then hold just what a test writes.
        prefs().SetInt("IS_NEW", 1);
        prefs().SetInt("COIN", 33);
        LoadScene(json::array({CatalogueObject()}));
        engine->Frame(1.0f / 60);
    }
    /// A menu request for `mode`, run until it has had time to finish.
    void Request(ModChose mode) {
        // A request is not served at once but after a short wait. Tests below act 0.05 s and 0.1 s
        // into that wait, and 0.2 s is enough to get through it.
        Catalogue()->StartLevelOnMainPlay(mode);
        Run(0.2);
    }
};

// The event flag follows the number of starts, not the level: StoryLv4 is handed out, but as the
// first story start it sets Lv_story01.
TEST_F(HandOutTest, RequestTakesTheFirstNameStoresTheRestAndCountsTheStart) {
    WriteFile("StoryLv.txt", R"({"dataLiveStory":["StoryLv4","StoryLv9"]})");
    Request(ModChose::story);
    EXPECT_EQ(Screen()->loaded, std::vector<std::string>{"StoryLv4"});
    EXPECT_EQ(ReadFile("StoryLv.txt"), R"({"dataLiveStory":["StoryLv9"]})");
    EXPECT_EQ(prefs().GetInt("_story"), 1);
    EXPECT_EQ(prefs().GetInt("Lv_story01"), 1);
    EXPECT_TRUE(engine->log().Contains("Log Event: Lv_story01"));
    EXPECT_EQ(PelmoraData::mod, ModChose::story);
    // The guard flag has to be true again once a request is finished, otherwise the next tap would
    // not be served.
    EXPECT_TRUE(Catalogue()->fixManyToch);
}

TEST_F(HandOutTest, WithoutALoadingScreenTheSceneIsLoadedDirectly) {
    Catalogue()->gameObject().GetComponent<RecordingLoadingLevel>()->SetEnabled(false);
    engine->Destroy(Screen());
    // Gives the destruction a frame to take effect, because the request must find no loading
    // screen at all.
    engine->Frame(1.0f / 60);
    ASSERT_EQ(Screen(), nullptr);
    WriteFile("TrollLv.txt", R"({"dataLiveStory":["TrollLv2","TrollLv5"]})");
    Request(ModChose::troll);
    // The direct scene load needs time of its own after the request has been served.
    Run(0.2);
    EXPECT_EQ(engine->activeSceneName(), "TrollLv2");
    EXPECT_EQ(prefs().GetInt("_troll"), 1);
}

// Each file holds a single name, so handing it out empties the list and a full new order must be
// stored. Finishing story unlocks domino, finishing domino unlocks troll, and finishing troll
// unlocks nothing.
TEST_F(HandOutTest, TheLastNameReshufflesAndUnlocksByMode) {
    const struct {
        ModChose mode;
        const char* file;
        const char* last;
        const char* prefix;
        int count;
        bool domino, troll;  // unlocked afterwards
    } cases[] = {
        {ModChose::story, "StoryLv.txt", "StoryLv8", "StoryLv", 60, true, false},
        {ModChose::domino, "Level.txt", "Level40", "Level", 40, false, true},
        {ModChose::troll, "TrollLv.txt", "TrollLv11", "TrollLv", 11, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The story case leaves UNLOCKDOMINO at 1, which would spoil the domino case that expects
        // 0.
        prefs().DeleteKey("UNLOCKDOMINO");
        prefs().DeleteKey("UNLOCKTROLL");
        WriteFile(c.file, json{{"dataLiveStory", {c.last}}}.dump());
        Request(c.mode);
        EXPECT_EQ(Screen()->loaded.back(), c.last);
        auto order = ReadOrder(c.file);
        ASSERT_TRUE(order);
        EXPECT_EQ(Sorted(*order), AllNames(c.prefix, c.count));
        // The list held in memory must be refilled together with the file, because later hand-outs
        // in the same mode are served from it.
        EXPECT_EQ(Sorted(Catalogue()->listLevel.dataLiveStory), AllNames(c.prefix, c.count));
        EXPECT_EQ(prefs().GetInt("UNLOCKDOMINO"), c.domino ? 1 : 0);
        EXPECT_EQ(prefs().GetInt("UNLOCKTROLL"), c.troll ? 1 : 0);
    }
}

// The switch comes one start later than the list length. With 60 story levels, start 61 still
// sends Lv_story61 and start 62 sends PlayGain; with 40 domino levels the same happens at 41 and
// 42. Troll has 11 levels, yet start 100 still sends a level event.
TEST_F(HandOutTest, StartsPastTheListLengthSendPlayGainInsteadOfALevelEvent) {
    const struct {
        ModChose mode;
        const char* file;
        const char* level;
        const char* key;
        int before;
        const char* expectLine;
        const char* flag;  // set afterwards, or nullptr
    } cases[] = {
        {ModChose::story, "StoryLv.txt", "StoryLv3", "_story", 60, "Log Event: Lv_story61",
         "Lv_story61"},
        {ModChose::story, "StoryLv.txt", "StoryLv3", "_story", 61,
         "Log Event: PlayGain- ParamName: storyAgain- ParamValue : 62", nullptr},
        {ModChose::domino, "Level.txt", "Level3", "_domino", 40, "Log Event: Lv_domino41",
         "Lv_domino41"},
        {ModChose::domino, "Level.txt", "Level3", "_domino", 41,
         "Log Event: PlayGain- ParamName: DominoAgain- ParamValue : 42", nullptr},
        {ModChose::troll, "TrollLv.txt", "TrollLv3", "_troll", 99, "Log Event: Lv_troll100",
         "Lv_troll100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectLine);
        engine->log().Clear();
        prefs().SetInt(c.key, c.before);
        // The name is stored twice so that one remains after the hand-out, which keeps the
        // reshuffle and the unlocks out of this test.
        WriteFile(c.file, json{{"dataLiveStory", {c.level, c.level}}}.dump());
        Request(c.mode);
        EXPECT_EQ(prefs().GetInt(c.key), c.before + 1);
        EXPECT_TRUE(engine->log().Contains(c.expectLine));
        if (c.flag) {
            EXPECT_EQ(prefs().GetInt(c.flag), 1);
        }
        // 62 and 42 are the two starts in the table that send PlayGain, and no level flag may be
        // stored for them.
        EXPECT_FALSE(prefs().HasKey(PrefsKeys::LevelEventFlag(c.mode, 62)));
        EXPECT_FALSE(prefs().HasKey(PrefsKeys::LevelEventFlag(c.mode, 42)));
    }
}

TEST_F(HandOutTest, TwoRequestsWithinTheWaitStartOneLevel) {
    WriteFile("StoryLv.txt", R"({"dataLiveStory":["StoryLv1","StoryLv2","StoryLv3"]})");
    Catalogue()->StartLevelOnMainPlay(ModChose::story);
    // Shorter than the wait, so the second request arrives while the first is still pending. It
    // must be dropped without taking a name or raising the start count.
    Run(0.1);
    Catalogue()->StartLevelOnMainPlay(ModChose::story);
    Run(0.5);
    EXPECT_EQ(Screen()->loaded, std::vector<std::string>{"StoryLv1"});
    EXPECT_EQ(prefs().GetInt("_story"), 1);
    EXPECT_EQ(ReadOrder("StoryLv.txt"), (std::vector<std::string>{"StoryLv2", "StoryLv3"}));
    // Once the first request is through, the next one is served.
    Request(ModChose::story);
    EXPECT_EQ(Screen()->loaded.back(), "StoryLv2");
}

TEST_F(HandOutTest, AModeSwitchWhileAListIsHeldNeverWritesOneModesNamesIntoAnother) {
    WriteFile("StoryLv.txt", R"({"dataLiveStory":["StoryLv1","StoryLv2","StoryLv3"]})");
    WriteFile("Level.txt", R"({"dataLiveStory":["Level7","Level8","Level9"]})");
    // Play, then Domino at once: the mode changes while the story request waits.
    Catalogue()->StartLevelOnMainPlay(ModChose::story);
    Run(0.05);
    // Changes the shared mode behind the pending request, which must still use the mode it was
    // called with and set this value back to story.
    PelmoraData::mod = ModChose::domino;
    Run(0.5);
    EXPECT_EQ(Screen()->loaded, std::vector<std::string>{"StoryLv1"});
    EXPECT_EQ(PelmoraData::mod, ModChose::story) << "the level being loaded is a story level";
    EXPECT_EQ(ReadOrder("StoryLv.txt"), (std::vector<std::string>{"StoryLv2", "StoryLv3"}));
    EXPECT_EQ(ReadOrder("Level.txt"), (std::vector<std::string>{"Level7", "Level8", "Level9"}));

    // The story list is still held when the mode changes again: the next hand-out comes
    // from the domino file and each file keeps its own names.
    PelmoraData::mod = ModChose::domino;
    // Takes no mode argument and so goes by the shared one. The list in memory still holds
    // StoryLv2 and StoryLv3, so it has to be replaced from Level.txt before a name is taken.
    Catalogue()->Playlevel();
    EXPECT_EQ(Screen()->loaded.back(), "Level7");
    EXPECT_EQ(ReadOrder("Level.txt"), (std::vector<std::string>{"Level8", "Level9"}));
    EXPECT_EQ(ReadOrder("StoryLv.txt"), (std::vector<std::string>{"StoryLv2", "StoryLv3"}));
    // Without these two checks, a mixed-up list that was repaired by dropping the foreign names
    // could look like a correct switch.
    EXPECT_FALSE(engine->log().Contains("not levels of its mode"));
    EXPECT_FALSE(engine->log().Contains("is not a level of its mode"));
    // The mode is static and outlives the engine, so it is put back for the tests that follow.
    PelmoraData::mod = ModChose::story;
}

TEST_F(HandOutTest, TheInLevelNextFlowHandsOutFromMemory) {
    WriteFile("Level.txt", R"({"dataLiveStory":["Level7","Level8","Level9"]})");
    Request(ModChose::domino);
    // Nothing runs between this call and the checks: unlike a menu request, the in-level flow
    // hands out the level immediately. It still stores the rest and counts the start.
    Catalogue()->Playlevel();
    EXPECT_EQ(Screen()->loaded, (std::vector<std::string>{"Level7", "Level8"}));
    EXPECT_EQ(ReadOrder("Level.txt"), std::vector<std::string>{"Level9"});
    EXPECT_EQ(prefs().GetInt("_domino"), 2);
}

// ---- broken play-order files ------------------------------------------------------------------

class BrokenOrderTest : public HandOutTest {
  protected:
    /// Requests a story level with StoryLv.txt holding `text` (or missing when nullopt) and
    /// checks that a story level was started, the file is a sound story list and nothing else
    /// was touched.
    void ExpectSurvives(const std::optional<std::string>& text, const std::string& label) {
        SCOPED_TRACE(label);
        if (text) {
            WriteFile("StoryLv.txt", *text);
        } else {
            // Removing a file that is already absent is no error, so this works whether or not an
            // earlier case left one behind.
            std::filesystem::remove(root + "/SaveData/StoryLv.txt");
        }
        // The recorded loads pile up over all cases of a test, so the check is for one more than
        // before.
        size_t before = Screen()->loaded.size();
        Request(ModChose::story);
        ASSERT_EQ(Screen()->loaded.size(), before + 1) << "no level started";
        const std::string& started = Screen()->loaded.back();
        EXPECT_TRUE(Catalogue()->IsLevelOf(ModChose::story, started)) << started;
        auto order = ReadOrder("StoryLv.txt");
        ASSERT_TRUE(order);
        EXPECT_FALSE(order->empty());
        for (const auto& name : *order)
            EXPECT_TRUE(Catalogue()->IsLevelOf(ModChose::story, name)) << name;
        // The balance from the fixture's set-up shows that recovering one file does not reset the
        // player's other data.
        EXPECT_EQ(prefs().GetInt("COIN"), 33);
        EXPECT_EQ(prefs().GetInt("UNLOCKDOMINO"), 0) << "a rebuilt list unlocks nothing";
        // Compared byte for byte, so even a harmless rewrite of another mode's file would be
        // noticed.
        EXPECT_EQ(ReadFile("TrollLv.txt"), trollText);
        EXPECT_TRUE(Catalogue()->fixManyToch);
    }
    void SetUp() override {
        HandOutTest::SetUp();
        WriteFile("TrollLv.txt", trollText);
    }
    const std::string trollText = R"({"dataLiveStory":["TrollLv3"]})";
};

TEST_F(BrokenOrderTest, MissingEmptyMalformedOrForeignListsAreRebuilt) {
    // An empty optional means no file, while an empty string means a file without content. In the
    // list of bad names, 0 and 61 lie just outside 1 to 60, and StoryLv07 fails for its leading
    // zero although level 7 exists.
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {std::nullopt, "missing"},
        {"", "empty text"},
        {"{\"dataLiveStory\":[\"StoryLv1\"", "cut short"},
        {"[\"StoryLv1\"]", "an array, not the record"},
        {"{\"dataLiveStory\":[]}", "an exhausted list"},
        {"{\"dataLiveStory\":\"StoryLv1\"}", "a string, not a list"},
        {"{\"dataLiveStory\":[1,2]}", "numbers"},
        {"{\"dataLiveStory\":[\"StoryLv0\",\"StoryLv61\",\"StoryLv07\",\"TrollLv2\",\"Level3\","
         "\"StoryLv-1\",\"StoryLv 5\",\"storylv5\",\"StoryLv99999999999\"]}",
         "names of no story level"},
        {"{\"dataLiveStory\":[\"StoryLv\\u0000\"]}", "a NUL in a name"},
    };
    for (const auto& [text, label] : cases) ExpectSurvives(text, label);
}

// Level3 and StoryLv61 are dropped, StoryLv5 is played and StoryLv6 stays. One usable name is
// enough to prevent a rebuild, which would have left 59 names.
TEST_F(BrokenOrderTest, ForeignNamesAreDroppedAndTheRestIsKept) {
    WriteFile("StoryLv.txt", R"({"dataLiveStory":["Level3","StoryLv5","StoryLv61","StoryLv6"]})");
    Request(ModChose::story);
    EXPECT_EQ(Screen()->loaded.back(), "StoryLv5");
    EXPECT_EQ(ReadOrder("StoryLv.txt"), std::vector<std::string>{"StoryLv6"});
}

TEST_F(BrokenOrderTest, EveryFileOfTheJsonTestSuiteIsSurvived) {
    std::filesystem::path suite =
        std::filesystem::path(PELMORA_SOURCE_DIR) / "../shared/testdata/jsontestsuite";
    if (!std::filesystem::is_directory(suite)) GTEST_SKIP() << "no " << suite;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        // Read as binary so that the odd bytes in these documents reach the play-order file
        // unchanged.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectSurvives(text, entry.path().filename().string());
        // None of the suite's documents is a play-order record: each one is rebuilt whole.
        auto order = ReadOrder("StoryLv.txt");
        ASSERT_TRUE(order);
        // A rebuilt order has 60 names and one was just handed out, which leaves 59. Counting them
        // through a set also rules out repeats.
        EXPECT_EQ(std::set<std::string>(order->begin(), order->end()).size(), 59u);
        ++files;
        // A fatal check inside the helper leaves only the helper, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
    // Keeps the test from passing on a folder that exists but holds few or no documents.
    EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace pelmora::testing
