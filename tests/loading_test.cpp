// The loading screen on the catalogue object: the level label, the connection rule, the run
// counters and the IQ summary, on the real catalogue template.
#include <gtest/gtest.h>

#include <cmath>

#include "locale/Localization.h"
#include "menu_fixture.h"
#include "play/LoadingLevel.h"

namespace pelmora::testing {
namespace {

// Plays the loading screen through level counts, summaries and scene loads in a scene that holds
// only the catalogue object, then checks what is shown and what is stored. A test sets
// PelmoraData::mod, puts counters into the prefs, and calls SetDataCountLV for a finished level or
// SetDattaCorect for a correct answer, or starts LoadingLeve as a routine. Run then moves
// simulated time on, so that labels, panels and prefs can be read at chosen moments. The mode has
// to be set before these calls, because it selects the counters they work on.
class Loading : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        Start();
    }
    /// A scene holding only the catalogue template; the first-open keys are seeded.
    void Start() {
        prefs().SetInt("IS_NEW", 1);
        std::string err;
        nlohmann::json doc = {{"name", "T"},
                              {"objects", {{{"template", "catalogue"}, {"name", "PelmoraData"}}}}};
        // A failed ASSERT leaves only this helper. Called from SetUp, googletest then skips the
        // test body, but a test that calls Start itself carries on with the previous value of
        // screen.
        ASSERT_TRUE(engine->LoadSceneFromJson(doc, "test", &err)) << err;
        Frame();
        // Read again on each Start, because a test that loads the template anew must work on the
        // new object and not on the one from SetUp.
        screen = LoadingLevel::instance.get();
        ASSERT_TRUE(screen);
        ASSERT_EQ(Errors(), "");
    }
    std::string Word(WordIDs id) { return Localization::Of(*engine).Text(id); }
    /// Runs the IQ summary to its end.
    void FinishSummary() { Run(12); }

    LoadingLevel* screen = nullptr;
};

TEST_F(Loading, IqFigureIsFiftyPlusTheWholePercentage) {
    // Integer division drops the fraction: 19 of 60 gives 1900 / 60 = 31 and so 81, and 33 of 40
    // gives 3300 / 40 = 82 and so 132.
    for (int total : {60, 40})
        for (int correct = 0; correct <= total; ++correct)
            ASSERT_EQ(LoadingLevel::IqFigure(correct, total), 50 + (100 * correct) / total)
                << correct << "/" << total;
    EXPECT_EQ(LoadingLevel::IqFigure(0, 0), 50) << "no levels: no division by zero";
    EXPECT_EQ(LoadingLevel::IqFigure(75, 60), 150) << "held to the run";
}

TEST_F(Loading, TheSummaryCountsUpAndPicksTheMessageByIq) {
    // The rows sit on both sides of two message limits, which are exclusive: 80 still gets
    // IQ_infor1 while 81 gets IQ_info80, and 130 gets IQ_info110 while 132 gets IQ_info130. An IQ
    // of 131 cannot occur with 40 levels, since each answer adds 2.5 points before rounding down.
    struct Case {
        ModChose mode;
        int correct;
        int iq;
        WordIDs message;
        bool cut, den, nen;
    } cases[] = {
        {ModChose::story, 45, 125, WordIDs::IQ_info110, false, true, true},
        {ModChose::story, 0, 50, WordIDs::IQ_infor1, true, false, false},
        {ModChose::story, 60, 150, WordIDs::IQ_info140, false, true, true},
        {ModChose::story, 18, 80, WordIDs::IQ_infor1, true, false, false},
        {ModChose::story, 19, 81, WordIDs::IQ_info80, false, true, false},
        {ModChose::domino, 32, 130, WordIDs::IQ_info110, false, true, true},
        {ModChose::domino, 33, 132, WordIDs::IQ_info130, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " with " + std::to_string(c.correct));
        FreshInstall();
        Start();
        PelmoraData::mod = c.mode;
        bool story = c.mode == ModChose::story;
        int total = story ? 60 : 40;
        // One level short of the full run, so the single SetDataCountLV call below completes it
        // and opens the panel.
        prefs().SetInt(story ? "COUNTLVSTORY" : "COUNTLVdomino", total - 1);
        prefs().SetInt(story ? "CRSTORY" : "CRDM", c.correct);
        screen->SetDataCountLV();
        EXPECT_TRUE(Active("PelmoraData/LoadingScreen/IQPanel"));
        // Replay stays hidden while the figures count up, and is expected again only after
        // FinishSummary.
        EXPECT_FALSE(Active("PelmoraData/LoadingScreen/IQPanel/Replay"));
        EXPECT_EQ(
            TextOf("PelmoraData/LoadingScreen/IQPanel/Info"),
            std::to_string(total) + " " + Word(story ? WordIDs::IQ_story : WordIDs::IQ_Physics));
        FinishSummary();
        // A count of zero leaves the label at its bare text: "Correct: " in the row with 0 of 60,
        // and "Wrong: " in the row with 60 of 60.
        EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/IQPanel/Correct"),
                  c.correct ? Word(WordIDs::IQ_Correct) + std::to_string(c.correct) : "Correct: ");
        EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/IQPanel/Wrong"),
                  c.correct < total ? Word(WordIDs::IQ_false) + std::to_string(total - c.correct)
                                    : "Wrong: ");
        EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/IQPanel/IQ"),
                  Word(WordIDs::IQ_YourIQ) + std::to_string(c.iq));
        EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/IQPanel/IQInfo"), Word(c.message));
        EXPECT_EQ(Active("PelmoraData/LoadingScreen/IQPanel/Head/cut"), c.cut);
        EXPECT_EQ(Active("PelmoraData/LoadingScreen/IQPanel/Head/den"), c.den);
        EXPECT_EQ(Active("PelmoraData/LoadingScreen/IQPanel/Head/nen"), c.nen);
        Vec3 s = Find("PelmoraData/LoadingScreen/IQPanel/Head/nen")->transform().localScale();
        // Above an IQ of 100 the factor turns negative, so the object is mirrored as well as
        // scaled: 125 gives 7 * (1 - 1.25) = -1.75. In rows where it stays hidden the scale
        // remains 1.
        float want = c.nen ? 7.0f * (1.0f - c.iq / 100.0f) : 1.0f;
        EXPECT_NEAR(s.x, want, 1e-5);
        EXPECT_NEAR(s.y, want, 1e-5);
        EXPECT_TRUE(Active("PelmoraData/LoadingScreen/IQPanel/Replay"));
        EXPECT_EQ(prefs().GetInt(story ? "story_Corect" : "domino_Corect"), c.iq);
        EXPECT_TRUE(engine->log().Contains("All_Lv_Complete"));
        // The domino rows follow story rows, so this holds only if the log starts empty again for
        // each row.
        EXPECT_EQ(engine->log().Contains("Story_complete"), story);
    }
}

TEST_F(Loading, AStoryRunOfSixtyVerdictsEndsInTheSummaryWithItsIq) {
    PelmoraData::mod = ModChose::story;
    for (int level = 0; level < 60; ++level) {
        // The verdict is recorded before the level is counted, because the 60th count opens the
        // summary and level 59 is itself a correct one.
        if (level % 4 != 0) screen->SetDattaCorect();  // 45 of 60 correct
        screen->SetDataCountLV();
        EXPECT_EQ(Active("PelmoraData/LoadingScreen/IQPanel"), level == 59) << level;
    }
    EXPECT_EQ(prefs().GetInt("COUNTLVSTORY"), 60);
    EXPECT_EQ(prefs().GetInt("CRSTORY"), 45);
    FinishSummary();
    EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/IQPanel/IQ"), Word(WordIDs::IQ_YourIQ) + "125");
    EXPECT_EQ(prefs().GetInt("story_Corect"), 125);

    ASSERT_TRUE(Tap("PelmoraData/LoadingScreen/IQPanel/Replay"));
    EXPECT_FALSE(Active("PelmoraData/LoadingScreen"));
    // Replay clears both run counters, so the next story run starts from zero.
    EXPECT_EQ(prefs().GetInt("COUNTLVSTORY"), 0);
    EXPECT_EQ(prefs().GetInt("CRSTORY"), 0);
    EXPECT_EQ(prefs().GetInt("story_Corect"), 125) << "the best IQ stays";
}

TEST_F(Loading, ALowerIqLeavesTheBestStored) {
    PelmoraData::mod = ModChose::domino;
    prefs().SetInt("domino_Corect", 140);
    prefs().SetInt("COUNTLVdomino", 39);
    // 10 of 40 gives 50 + 25 = 75, which is below the stored 140 and must not replace it.
    prefs().SetInt("CRDM", 10);
    screen->SetDataCountLV();
    FinishSummary();
    EXPECT_EQ(prefs().GetInt("domino_Corect"), 140);
}

TEST_F(Loading, CountersByModeAndTheTrollCycle) {
    PelmoraData::mod = ModChose::troll;
    std::vector<int> seen;
    for (int i = 0; i < 11; ++i) {
        screen->SetDataCountLV();
        seen.push_back(prefs().GetInt("COUNTLVtroll"));
    }
    // The troll counter goes from 9 back to 1, never to 0 or 10, and the key is absent before the
    // first call.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2}));
    screen->SetDattaCorect();
    EXPECT_FALSE(prefs().HasKey("CRSTORY"));
    EXPECT_FALSE(prefs().HasKey("CRDM"));
    EXPECT_FALSE(Active("PelmoraData/LoadingScreen/IQPanel")) << "troll has no summary";

    PelmoraData::mod = ModChose::domino;
    screen->SetDattaCorect();
    screen->SetDattaCorect();
    EXPECT_EQ(prefs().GetInt("CRDM"), 2);
}

TEST_F(Loading, TheLevelLabelReadsTheRunCounterOfTheMode) {
    PelmoraData::mod = ModChose::troll;
    struct Case {
        int trollLevelsFinished;
        std::string label;
    } cases[] = {{9, "Level 10"}, {10, "Level 2"}};
    for (const auto& c : cases) {
        // Each row counts from an absent key. Nine finished levels leave the counter at 9 and the
        // label one higher; ten leave it at 1, hence "Level 2".
        prefs().DeleteKey("COUNTLVtroll");
        for (int i = 0; i < c.trollLevelsFinished; ++i) screen->SetDataCountLV();
        // The label is read with no frame in between, so the routine has to write it before its
        // first wait.
        screen->StartRoutine(screen->LoadingLeve("Main"));
        EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/Bar/LevelLabel"), c.label);
        Run(2);
    }
    PelmoraData::mod = ModChose(7);
    // The last row left "Level 2" on the label; with this mode value the same text is followed by
    // " ...".
    screen->StartRoutine(screen->LoadingLeve("Main"));
    EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/Bar/LevelLabel"), "Level 2 ...");
}

TEST_F(Loading, AConnectionIsRequiredOnlyPastTheCheckLevel) {
    // The limit is exclusive: with levelCheckInternet at 5, a count of 5 loads offline, and 6 is
    // the first that needs a connection.
    struct Case {
        int count;
        bool online;
        bool panel;
    } cases[] = {{5, false, false}, {6, false, true}, {6, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.online ? " online" : " offline"));
        FreshInstall({"builtInTuning.isCheckInternet=true", "builtInTuning.levelCheckInternet=5"});
        Start();
        PelmoraData::mod = ModChose::domino;  // the story counter decides in every mode
        prefs().SetInt("COUNTLVSTORY", c.count);
        device->networkReachable = c.online;
        screen->StartRoutine(screen->LoadingLeve("Main"));
        Run(1);
        EXPECT_EQ(Active("PelmoraData/Connection"), c.panel);
        EXPECT_EQ(engine->activeSceneName(), c.panel ? "T" : "Main");
        if (c.panel) {
            // The requested scene name is kept while the panel is open, so that Retry can load it
            // without being told again.
            EXPECT_EQ(screen->namesToload, "Main");
            device->networkReachable = true;
            ASSERT_TRUE(Tap("PelmoraData/Connection/Retry"));
            EXPECT_FALSE(Active("PelmoraData/Connection"));
            Run(1.5);
            EXPECT_EQ(engine->activeSceneName(), "Main") << "the retry loads the scene";
        }
    }
}

TEST_F(Loading, TheScreenClosesAfterTheLoadAndAfterAFailedLoad) {
    screen->StartRoutine(screen->LoadingLeve("Main"));
    EXPECT_TRUE(Active("PelmoraData/LoadingScreen"));
    Run(0.3);
    EXPECT_NEAR(Find("PelmoraData/LoadingScreen/Bar/Slider")->GetComponent<Slider>()->value(), 0.17,
                0.03);
    Run(1.5);
    EXPECT_EQ(engine->activeSceneName(), "Main");
    EXPECT_FALSE(Active("PelmoraData/LoadingScreen")) << "the closing animation's event";
    // activeSelf is the slider's own flag, which must be on even though the LoadingScreen above it
    // is now closed.
    EXPECT_TRUE(Find("PelmoraData/LoadingScreen/Bar/Slider")->activeSelf());

    // A scene that cannot be loaded must not leave the player behind the loading screen; the
    // failure goes to the log instead.
    screen->StartRoutine(screen->LoadingLeve("NoSuchLevel"));
    Run(1.5);
    EXPECT_FALSE(Active("PelmoraData/LoadingScreen"));
    EXPECT_TRUE(engine->log().Contains("'NoSuchLevel' could not be loaded"));
}

}  // namespace
}  // namespace pelmora::testing
