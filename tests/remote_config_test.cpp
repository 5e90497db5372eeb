// Tests for the remote tuning record: the fetch and activation flow over the local file
// provider, the first arrival's key balance, the story opening hand-over, the failure paths,
// and a table of hostile documents that must leave a sound record.
#include "game_state_fixture.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/FibaseRemod.h"

namespace pelmora::testing {
namespace {

using nlohmann::json;

// Runs the remote configuration component in a small scene and checks the record it ends up with,
// the saved balance, the catalogue's story list and the log. Boot writes the document and the
// setting, loads the scene and lets it run, after which a test reads the result through Remote().
// Three sources of values compete: the record's own initial values, the built-in settings and the
// fetched document. Tests give them different numbers so that the outcome shows which one won.
// Loops call MakeEngine for each case, and whatever a case configures has to come after that call.
class RemoteConfigTest : public GameStateTest {
  protected:
    /// Boots a scene with the catalogue and the remote configuration component, serving
    /// `document` from the local provider's file (no file when nullopt).
    void Boot(const std::optional<std::string>& document, json remoteFields = json::object()) {
        prefs().SetInt("IS_NEW", 1);  // keep the first-open routine out of these tests
        engine->settings().Set("remoteConfigFile", file);
        if (document) {
            // The name is spelled out instead of taken from `file`, so a case can change the
            // setting while the document still exists. A failed ASSERT leaves only Boot, not the
            // calling test.
            ASSERT_TRUE(engine->data().WriteText("remote/tuning.json", *document));
        }
        json remote = {{"type", "FibaseRemod"}};
        // Merges the caller's fields into the component, replacing any of the same name.
        remote.update(remoteFields);
        LoadScene(json::array({CatalogueObject(), {{"name", "Remote"}, {"components", {remote}}}}));
        Run(0.2);
    }
    // Valid only once a scene with the component has been loaded, as it dereferences the shared
    // instance.
    FibaseRemod& Remote() { return *FibaseRemod::instance; }
    std::string file = "remote/tuning.json";  ///< the setting remoteConfigFile
    bool Logged(const std::string& text) { return engine->log().Contains(text); }
};

TEST_F(RemoteConfigTest, FirstArrivalSetsTheBalanceOnceAndLaterStartsLeaveIt) {
    // An earlier balance that the first arrival must overwrite: 3 becomes 40.
    prefs().SetInt("COIN", 3);
    Boot(R"({"coinFirtOpen":40,"timeShowAd":30,"timeDowKey":0.5,"unknownMember":1})");
    EXPECT_TRUE(Logged("Fetching data..."));
    EXPECT_TRUE(
        Logged("Remote data loaded and ready for use. Last fetch time 2024-03-05 14:25:36."));
    EXPECT_TRUE(Logged("----{\"coinFirtOpen\":40"));
    EXPECT_EQ(Remote().idConfig, "pelmora_data");
    EXPECT_EQ(Remote().dataConfig.coinFirtOpen, 40);
    EXPECT_EQ(Remote().dataConfig.timeShowAd, 30);
    EXPECT_FLOAT_EQ(Remote().dataConfig.timeDowKey, 0.5f);
    EXPECT_EQ(Remote().dataConfig.coutCheckAdsNull, 1) << "missing members keep initial values";
    // The two figures at the end are timeShowAd and then coinFirtOpen.
    EXPECT_TRUE(Remote().txxtText.ends_with(" |30 |40")) << Remote().txxtText;
    EXPECT_EQ(prefs().GetInt("COIN"), 40);
    EXPECT_EQ(prefs().GetInt("IS_FIRST_Play"), 1);
    // The streamed message is evaluated only when the check fails, that is, when the list has an
    // element 0 to show.
    EXPECT_TRUE(engine->log().Errors().empty()) << engine->log().Errors()[0].text;

    // The next start of the component reads a new document but leaves the earned keys alone.
    prefs().SetInt("COIN", 12);
    ASSERT_TRUE(engine->data().WriteText("remote/tuning.json", R"({"coinFirtOpen":99})"));
    // Loads a new scene in the same engine, so IS_FIRST_Play and the balance of 12 are still
    // there. The record takes the new 99 while the balance stays.
    LoadScene(json::array({{{"name", "Remote"}, {"components", {{{"type", "FibaseRemod"}}}}}}));
    Run(0.2);
    EXPECT_EQ(Remote().dataConfig.coinFirtOpen, 99);
    EXPECT_EQ(prefs().GetInt("COIN"), 12);
}

// The diagnostics label is a Text widget in the scene: it shows the read document and the two
// figures appended after it.
TEST_F(RemoteConfigTest, TheDiagnosticsLabelShowsTheDocument) {
    prefs().SetInt("IS_NEW", 1);
    engine->settings().Set("remoteConfigFile", file);
    ASSERT_TRUE(engine->data().WriteText(file, R"({"coinFirtOpen":40,"timeShowAd":30})"));
    // Builds the scene by hand because the component's `txxt` field needs a "Label" object to
    // name, which Boot does not supply.
    LoadScene(json::array(
        {CatalogueObject(),
         {{"name", "Label"}, {"components", {{{"type", "UiRect"}}, {{"type", "Text"}}}}},
         {{"name", "Remote"}, {"components", {{{"type", "FibaseRemod"}, {"txxt", "Label"}}}}}}));
    Run(0.2);
    GameObject* label = engine->Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<Text>()->text, Remote().txxtText);
    EXPECT_TRUE(Remote().txxtText.ends_with(" |30 |40")) << Remote().txxtText;
}

// The two rows sit on either side of the limit: five levels are not handed over, six are, in their
// given order.
TEST_F(RemoteConfigTest, TheStoryOpeningIsHandedOverOnlyWhenLongerThanFive) {
    const struct {
        const char* levels;
        std::vector<int> expected;
    } cases[] = {
        {"[7,8,9,10,11]", {}},
        {"[7,8,9,10,11,12]", {7, 8, 9, 10, 11, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        // A new engine for each row, so a list from an earlier row cannot pass for this one's
        // result.
        MakeEngine();
        Boot(std::string(R"({"levelLoadStory":)") + c.levels + "}");
        EXPECT_EQ(Catalogue()->setListLevelSroyFistOpen, c.expected);
    }
}

TEST_F(RemoteConfigTest, WithoutAUsableFetchTheBuiltInRecordStaysAndTheBalanceIsUntouched) {
    const struct {
        const char* label;
        std::function<void()> prepare;
        std::optional<std::string> document;
        json fields;
        // Null for the case in which no fetch may even begin; the loop then checks that the
        // starting line is absent.
        const char* line;  // expected log line
    } cases[] = {
        {"offline", [this] { device->networkReachable = false; }, R"({"coinFirtOpen":40})",
         json::object(), " No Fetch!! Check internet connection!"},
        {"fetching switched off",
         [] {},
         R"({"coinFirtOpen":40})",
         {{"getDataConfix", false}},
         nullptr},
        {"document file missing", [] {}, std::nullopt, json::object(),
         "FetchComplete was unsuccessful\nLastFetchStatus: Failure"},
        {"no service configured", [this] { file = ""; }, R"({"coinFirtOpen":40})", json::object(),
         "Remote configuration is off, using the built-in record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MakeEngine();
        // A value that none of the documents contain, so reading 17 afterwards proves that the
        // built-in record is in force.
        engine->settings().SetJson("builtInTuning.timeShowAd", 17);
        prefs().SetInt("COIN", 5);
        // Has to precede prepare(), which in one case changes `file`; the other way round, this
        // line would undo that change.
        file = "remote/tuning.json";
        c.prepare();
        Boot(c.document, c.fields);
        EXPECT_EQ(Remote().dataConfig.timeShowAd, 17);
        EXPECT_FALSE(Remote().isFetchComplete);
        EXPECT_EQ(prefs().GetInt("COIN"), 5);
        // With the mark still absent, the first arrival has not been used up by a failed attempt.
        EXPECT_FALSE(prefs().HasKey("IS_FIRST_Play"));
        if (c.line) {
            EXPECT_TRUE(Logged(c.line));
        } else {
            EXPECT_FALSE(Logged("Fetching data..."));
        }
    }
}

TEST_F(RemoteConfigTest, HostileDocumentsLeaveASoundRecord) {
    using Check = std::function<void(const ApiLoadForPelmora&)>;
    // Holds the initial values of the type, not the built-in settings. An object whose only
    // members are refused must produce exactly this record.
    const ApiLoadForPelmora initial;
    auto initialRecord = [initial](const ApiLoadForPelmora& r) {
        EXPECT_EQ(r.ToJson(), initial.ToJson());
    };
    // Rows cover wrong types, fractions, values out of range and numbers too large for an int,
    // such as 99999999999. In levelLoadStory one bad element (0, 61, a repeated 5, a string, 6.5)
    // refuses the whole list.
    const struct {
        const char* document;
        bool replaces;  // the record is replaced (the document is an object)
        // Null in the rows that do not replace the record; the loop calls it only when `replaces`
        // is true.
        Check check;
    } cases[] = {
        {"not json at all", false, nullptr},
        {"", false, nullptr},
        {"[1,2,3]", false, nullptr},
        {"\"coinFirtOpen\"", false, nullptr},
        {R"({"coinFirtOpen":"50"})", true, initialRecord},
        {R"({"coinFirtOpen":-5})", true, initialRecord},
        {R"({"coinFirtOpen":7.5})", true, initialRecord},
        {R"({"coinFirtOpen":1e40})", true, initialRecord},
        {R"({"coinFirtOpen":99999999999})", true, initialRecord},
        {R"({"coinFirtOpen":18446744073709551615})", true, initialRecord},
        {R"({"timeShowAd":null,"timeReloadCheckAds":[10]})", true, initialRecord},
        {R"({"timeDowKey":"fast","timeDowKeyDomino":-1})", true, initialRecord},
        {R"({"timeDowKey":1e300})", true, initialRecord},
        {R"({"isShowAdsAOP":1,"isCheckInternet":"true"})", true, initialRecord},
        {R"({"coutCheckAdsNull":3})", true, initialRecord},
        {R"({"levelLoadStory":[1,2,3,4,5,61]})", true, initialRecord},
        {R"({"levelLoadStory":[1,2,3,4,5,0]})", true, initialRecord},
        {R"({"levelLoadStory":[1,2,3,4,5,5]})", true, initialRecord},
        {R"({"levelLoadStory":[1,2,"3",4,5,6]})", true, initialRecord},
        {R"({"levelLoadStory":{"a":1}})", true, initialRecord},
        {R"({"levelLoadStory":[1,2,3,4,5,6.5]})", true, initialRecord},
        {R"({"coinFirtOpen":"x","timeShowAd":12,"DowKeyOnfalse":-3,"coutCheckAdsNull":0})", true,
         [](const ApiLoadForPelmora& r) {
             // Members are judged one by one: "x" is refused and leaves the initial 0, while 12,
             // -3 and 0 from the same document are taken.
             EXPECT_EQ(r.coinFirtOpen, 0);
             EXPECT_EQ(r.timeShowAd, 12);
             EXPECT_EQ(r.DowKeyOnfalse, -3);
             EXPECT_EQ(r.coutCheckAdsNull, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        MakeEngine();
        engine->settings().SetJson("builtInTuning.timeShowAd", 17);
        // Differs from the initial 0, so a record that had merely kept its built-in values would
        // fail initialRecord.
        engine->settings().SetJson("builtInTuning.coinFirtOpen", 4);
        Boot(std::string(c.document));
        const ApiLoadForPelmora& r = Remote().dataConfig;
        if (c.replaces) {
            c.check(r);
            EXPECT_EQ(prefs().GetInt("IS_FIRST_Play"), 1);
            // The balance follows the replaced record: a refused coinFirtOpen leads to 0, not to
            // the built-in 4.
            EXPECT_EQ(prefs().GetInt("COIN"), r.coinFirtOpen);
            EXPECT_TRUE(Logged("remote configuration key pelmora_data: field "))
                << "the rejected member is named";
        } else {
            EXPECT_EQ(r.timeShowAd, 17) << "the built-in record stays";
            EXPECT_FALSE(prefs().HasKey("IS_FIRST_Play"));
            // A document that is not an object must not create the balance key at all, not even
            // with a zero.
            EXPECT_FALSE(prefs().HasKey("COIN"));
            EXPECT_TRUE(Logged("the document is not a JSON object"));
        }
        // Holds for each row, because none offers a valid list of more than five levels.
        EXPECT_TRUE(Catalogue()->setListLevelSroyFistOpen.empty());
        EXPECT_GE(r.coinFirtOpen, 0);
        EXPECT_GE(r.coutCheckAdsNull, 0);
        EXPECT_LE(r.coutCheckAdsNull, 2);
    }
}

TEST_F(RemoteConfigTest, BadBuiltInValuesAreReportedAgainstTheSettingsFile) {
    engine->settings().SetJson("builtInTuning.coinFirtOpen", "lots");
    // Called directly with no scene loaded, so the record and the log line come from reading the
    // settings alone.
    ApiLoadForPelmora r = ApiLoadForPelmora::BuiltIn(*engine);
    EXPECT_EQ(r.coinFirtOpen, 0);
    EXPECT_TRUE(Logged("content/settings/deployment.json: builtInTuning: field coinFirtOpen"));
    // The shipped defaults themselves are clean.
    MakeEngine();
    // Read from a new engine, so the "lots" set above no longer applies.
    ApiLoadForPelmora shipped = ApiLoadForPelmora::BuiltIn(*engine);
    EXPECT_TRUE(engine->log().Errors().empty());
    EXPECT_FLOAT_EQ(shipped.timeDowKey, 1.0f);
    EXPECT_EQ(shipped.timeReloadCheckAds, 10);
}

TEST_F(RemoteConfigTest, TheRateActionRecordsRatedUnlessSwitchedOff) {
    for (bool on : {true, false}) {
        MakeEngine();
        // An empty object is still a usable document, so the switch is the only thing that differs
        // between the two passes.
        Boot(R"({})", {{"isShowrate", on}});
        Remote().ShowRate();
        // Tests for the key itself, since GetInt would return 0 both for an absent key and for a
        // stored zero.
        EXPECT_EQ(prefs().HasKey("RATED"), on);
        EXPECT_EQ(Logged("showw rate"), on);
    }
}

}  // namespace
}  // namespace pelmora::testing
