// Tests for the analytics events: the exact log lines, one JSON line per event appended to
// analytics.jsonl, and once-only level events.
#include <sstream>

#include "game_state_fixture.h"
#include "platform/log.h"
#include "services/TrackingManager.h"

namespace pelmora::testing {
namespace {

using nlohmann::json;

// Drives TrackingManager through a whole engine and checks what it leaves in three places: the
// engine's log, the event file in the data folder and the preferences. Tests send events with
// LogEvent or TrackingLevel, then read the file back through Lines() and compare parsed objects,
// so key order and spacing don't matter. Expected times come from now(), which reads the same
// device clock that the fixture holds.
class AnalyticsTest : public GameStateTest {
  protected:
    // Gives an empty list when the file can't be read. A line that isn't valid JSON makes
    // json::parse throw, which fails the calling test.
    std::vector<json> Lines() {
        std::vector<json> out;
        auto text = engine->data().ReadText(TrackingManager::kEventFile);
        if (!text) return out;
        std::istringstream in(*text);
        std::string line;
        while (std::getline(in, line)) out.push_back(json::parse(line));
        return out;
    }
    int64_t now() const { return device->now.UnixSeconds(); }
};

TEST_F(AnalyticsTest, EventsAreLoggedAsGivenAndAppendedAsJsonLines) {
    // The line already in the file shows that events are appended: a writer that started the file
    // anew would lose it.
    ASSERT_TRUE(engine->data().WriteText(TrackingManager::kEventFile, "{\"event\":\"earlier\"}\n"));
    TrackingManager::LogEvent(*engine, "Story_complete", "istrue", "");
    TrackingManager::LogEvent(*engine, "All_Lv_Complete", "story_Corect", "45");
    TrackingManager::LogEvent(*engine, "get_gift");

    std::vector<std::string> logged;
    for (const auto& l : engine->log().Lines()) logged.push_back(l.text);
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "Log Event: Story_complete- ParamName: istrue- ParamValue : ",
                          "Log Event: All_Lv_Complete- ParamName: story_Corect- ParamValue : 45",
                          "Log Event: get_gift"}));
    // An empty value still gives a "params" object, while an event sent without a parameter name
    // has no "params" key at all.
    EXPECT_EQ(
        Lines(),
        (std::vector<json>{
            {{"event", "earlier"}},
            {{"event", "Story_complete"}, {"params", {{"istrue", ""}}}, {"time", now()}},
            {{"event", "All_Lv_Complete"}, {"params", {{"story_Corect", "45"}}}, {"time", now()}},
            {{"event", "get_gift"}, {"time", now()}}}));
}

TEST_F(AnalyticsTest, ALevelEventIsSentOncePerName) {
    TrackingManager::TrackingLevel(*engine, "Lv_story03");
    TrackingManager::TrackingLevel(*engine, "Lv_story03");
    TrackingManager::TrackingLevel(*engine, "Lv_troll10");
    prefs().SetInt("Lv_domino05", 1);  // sent in an earlier run
    TrackingManager::TrackingLevel(*engine, "Lv_domino05");

    // The event name itself is the preference key, and 1 marks it as sent.
    EXPECT_EQ(prefs().GetInt("Lv_story03"), 1);
    EXPECT_EQ(prefs().GetInt("Lv_troll10"), 1);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "Lv_story03");
    EXPECT_EQ(lines[1]["event"], "Lv_troll10");
    // A skipped repeat leaves no log line either: four calls give two lines.
    EXPECT_EQ(engine->log().Lines().size(), 2u);
}

TEST_F(AnalyticsTest, NamesThatAreNotUtf8StillGiveOneValidLine) {
    // The byte 0xff can't occur in UTF-8, and nlohmann's dump() throws on it by default. The line
    // break must be escaped too, or one event would be read back as two broken lines.
    TrackingManager::LogEvent(*engine, "bad\xff", "p\"q", "line\nbreak");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"]["p\"q"], "line\nbreak");
    EXPECT_TRUE(engine->log().Errors().empty());
}

TEST_F(AnalyticsTest, AFailedAppendIsLoggedAsAnError) {
    ASSERT_TRUE(engine->data().CreateFolder(TrackingManager::kEventFile));  // a folder in the way
    TrackingManager::LogEvent(*engine, "interstitial_Show");
    // The log line appears even though the file can't be written.
    EXPECT_TRUE(engine->log().Contains("Log Event: interstitial_Show"));
    ASSERT_EQ(engine->log().Errors().size(), 1u);
    EXPECT_NE(engine->log().Errors()[0].text.find("analytics.jsonl"), std::string::npos);
}

}  // namespace
}  // namespace pelmora::testing
