// The level bootstrap, the choice phase and the verdict, on the test level of play_fixture.h.
#include <set>
#include <sstream>

#include "apps/common/script_runner.h"
#include "locale/Localization.h"
#include "play/ChooseEnamy.h"
#include "play/EnamyChoseManager.h"
#include "play_fixture.h"

namespace pelmora::testing {
namespace {

// Walks through the whole choice phase in order: markers register, the opening blocks taps, the
// markers appear, the choice opens, and a second tap moves the pick. Each part relies on the time
// already spent in the parts before it.
TEST_F(PlayTest, MarkersComeInOneByOneAndTapsSelectOnlyOnceTheChoiceOpens) {
    LoadLevel();
    // Gives the scene's components a few frames to start. The markers enter themselves in the
    // registry and in their characters' choseUi during this time, so checking right after
    // LoadLevel would be too early.
    Run(0.1);
    auto& reg = *EnamyChoseManager::instance;
    ASSERT_EQ(reg.lisUiChoose.size(), 2u);
    // Registration follows the order of the objects in the scene, and the markers later appear in
    // that same order.
    EXPECT_EQ(reg.lisUiChoose[0]->name(), "MarkerBoy");
    EXPECT_TRUE(Obj("Boy")->GetComponent<TestCharacter>()->choseUi == Obj("MarkerBoy"));
    EXPECT_FALSE(Obj("Bystander")->GetComponent<TestCharacter>()->choseUi);

    // Story mode: the choice is closed during the opening; a tap flashes the banner instead.
    EXPECT_FALSE(ui().isChoose);
    EXPECT_TRUE(IsShowing(Obj("LevelUI/ShowStoryInfo")));
    Tap("MarkerBoy");
    EXPECT_FALSE(ui().chosedObject);

    ui().OnOnCompleteStartStory();
    auto* boyIndicator = Obj("MarkerBoy")->GetComponent<ChooseEnamy>()->NotSelected();
    auto* girlIndicator = Obj("MarkerGirl")->GetComponent<ChooseEnamy>()->NotSelected();
    // -1 stands for "not seen yet"; the check on it in the loop keeps the first frame in which an
    // indicator is active.
    int boyFrame = -1, girlFrame = -1;
    for (int f = 0; f < 120; ++f) {
        engine->Frame(1.0f / 60);
        if (boyFrame < 0 && boyIndicator->activeSelf()) boyFrame = f;
        if (girlFrame < 0 && girlIndicator->activeSelf()) girlFrame = f;
    }
    // 1.5 s at 60 frames a second is 90 frames; the limit of 85 leaves a little room for rounding
    // and for the frame in which a timer starts.
    ASSERT_GE(boyFrame, 85);  // 0.5 s opening + 1 s before the first marker
    EXPECT_GT(girlFrame, boyFrame);
    // One sound for each marker that comes in, so exactly two.
    EXPECT_EQ(std::count(sounds().played.begin(), sounds().played.end(), "metaHit"), 2);
    EXPECT_FALSE(ui().isChoose);  // the hourglass has not started yet

    // The loop above used up 2.0 s, so this ends 2.6 s after the opening was closed, well past the
    // start of the choice.
    Run(0.6);
    ASSERT_TRUE(ui().isChoose);
    // Two taps in a row: the second must take over the pick and put Boy's marker back to its
    // unselected look, so that one marker at most appears chosen.
    Tap("MarkerBoy");
    Tap("MarkerGirl");
    EXPECT_TRUE(ui().chosedObject == Obj("Girl"));
    auto* boy = Obj("MarkerBoy")->GetComponent<ChooseEnamy>();
    auto* girl = Obj("MarkerGirl")->GetComponent<ChooseEnamy>();
    EXPECT_TRUE(boy->NotSelected()->activeSelf());
    EXPECT_FALSE(boy->Selected()->activeSelf());
    EXPECT_TRUE(girl->Selected()->activeSelf());
    EXPECT_FALSE(girl->NotSelected()->activeSelf());
    EXPECT_TRUE(IsShowing(Obj("LevelUI/Play")));
    EXPECT_EQ(prefs().GetInt("IS_FIRST_STORY"), 0);
}

TEST_F(PlayTest, PlayWithoutAPickShowsTheNoticeForTwoSecondsAndStartsNothing) {
    LoadLevel();
    Run(0.1);
    ui().OnClickStart();
    EXPECT_TRUE(IsShowing(Obj("LevelUI/NotSelected")));
    EXPECT_EQ(script().plays, 0);
    // 1.9 s and then 2.1 s in total enclose the two seconds from both sides; a single check could
    // not catch a notice that closes too early.
    Run(1.9);
    EXPECT_TRUE(IsShowing(Obj("LevelUI/NotSelected")));
    Run(0.2);
    EXPECT_FALSE(IsShowing(Obj("LevelUI/NotSelected")));
    EXPECT_FALSE(EnamyChoseManager::instance->isplayed);
}

TEST_F(PlayTest, VerdictComparesThePickWithTheFirstDeath) {
    struct Case {
        const char* chosen;
        const char* died;
        bool verdict;
    };
    // The verdict is plain equality in which "none" counts as a value: no pick and no death match
    // and win, while a pick with no death loses.
    const Case cases[] = {
        {nullptr, nullptr, true}, {nullptr, "Boy", false}, {"Boy", nullptr, false},
        {"Boy", "Boy", true},     {"Boy", "Girl", false},
    };
    for (const Case& c : cases) {
        // A fresh level for each row, so no pick, death or shown verdict carries over from the row
        // before.
        LoadLevel();
        Run(0.05);
        // Both objects are written directly, leaving markers and physics out, so only the
        // comparison in OnResult is tested.
        ui().chosedObject = c.chosen ? Obj(c.chosen) : nullptr;
        ui().dieObject = c.died ? Obj(c.died) : nullptr;
        // callResult is true while no death has been taken up and false afterwards, so clearing it
        // gives the state in which a scheduled result would arrive.
        ui().callResult = false;
        ui().OnResult();
        EXPECT_EQ(ui().lastVerdict(), c.verdict)
            << (c.chosen ? c.chosen : "none") << " / " << (c.died ? c.died : "none");
    }
}

TEST_F(PlayTest, TheFallingBallKillsThePickAndTheVerdictComesOnceTimedelayLater) {
    LoadLevel();
    Run(0.1);
    OpenChoice();
    Tap("MarkerBoy");
    // Shorter than the level's own delay of about 5 s, and set before Play so that it is in force
    // when the death comes.
    ui().timedelay = 3;
    Tap("Play");
    EXPECT_EQ(script().plays, 1);
    EXPECT_EQ(script().variant, 2);  // no catalogue: the scene's theScript
    EXPECT_TRUE(EnamyChoseManager::instance->isplayed);
    EXPECT_FALSE(IsShowing(Obj("LevelUI/Play")));

    double died = -1;
    // Allows 3 s for a fall of 2.6 units, from the ball's lower edge at 3.6 to the top of the box
    // at 1. The loop stops in the frame of the death, so the waits below count from that moment.
    for (int f = 0; f < 180 && died < 0; ++f) {
        engine->Frame(1.0f / 60);
        if (ui().dieObject) died = engine->time().time;
    }
    ASSERT_GT(died, 0) << "the ball never hit the boy";
    EXPECT_TRUE(ui().dieObject == Obj("Boy"));
    EXPECT_FALSE(ui().callResult);

    // A later death changes nothing.
    Obj("Girl")->GetComponent<TestCharacter>()->Ondie();
    EXPECT_TRUE(ui().dieObject == Obj("Boy"));

    // 2.8 s and then 3.1 s after the death enclose the delay of 3 s.
    Run(2.8);
    EXPECT_FALSE(ui().verdictShown());
    Run(0.3);
    ASSERT_TRUE(ui().verdictShown());
    EXPECT_TRUE(ui().lastVerdict());
    // Waits twice the delay again, so a wrongly scheduled second verdict would have time to
    // arrive. verdictShown() cannot tell one from two, hence the count of log lines.
    Run(6);
    int verdicts = 0;
    for (auto& l : engine->log().Lines())
        verdicts += l.text.find("Uimanager: verdict") != std::string::npos;
    EXPECT_EQ(verdicts, 1);
}

TEST_F(PlayTest, APlayInWhichNobodyDiesEndsInANobodyDiedVerdictThatNoPickWins) {
    LoadLevel();
    Run(0.1);
    OpenChoice();
    Tap("MarkerBoy");
    script().ball = nullptr;  // Play drops nothing: nobody can die
    // The wait runs from the tap on Play: nothing may show at 11.9 s, and the verdict must be
    // there at 12.1 s.
    ui().noDeathDelay = 12;
    Tap("Play");
    Run(11.9);
    EXPECT_FALSE(ui().verdictShown());
    Run(0.2);
    ASSERT_TRUE(ui().verdictShown());
    // Boy was picked and nobody died, so the two differ, as in the third row of the verdict table.
    EXPECT_FALSE(ui().lastVerdict());
    EXPECT_FALSE(ui().dieObject);
    // The expected text is put together from the same localization tables the label uses, so the
    // check does not depend on the language in force.
    Localization& texts = Localization::Of(*engine);
    EXPECT_EQ(LabelText(Obj("LevelUI/ResultPanel/FirstToDie")),
              texts.Text(WordIDs::UI_LEVEL_FirstToDie) + texts.Text(WordIDs::UI_LEVEL_Nobody));
    // A death after the verdict schedules no second one.
    Obj("Girl")->GetComponent<TestCharacter>()->Ondie();
    // 6 s is longer than the usual delay of about 5 s, so a second verdict scheduled by this death
    // would be in the log by now.
    Run(6);
    int verdicts = 0;
    for (auto& l : engine->log().Lines())
        verdicts += l.text.find("Uimanager: verdict") != std::string::npos;
    EXPECT_EQ(verdicts, 1);
}

TEST_F(PlayTest, ACharacterWithoutAMarkerIsNeverRecorded) {
    LoadLevel();
    Run(0.1);
    Obj("Bystander")->GetComponent<TestCharacter>()->Ondie();
    Run(0.1);
    EXPECT_FALSE(ui().dieObject);
    // Still true, so the ignored death has not started the countdown to a verdict either. Girl's
    // death afterwards shows that the place for the first death was left free.
    EXPECT_TRUE(ui().callResult);
    Obj("Girl")->GetComponent<TestCharacter>()->Ondie();
    EXPECT_TRUE(ui().dieObject == Obj("Girl"));
}

TEST_F(PlayTest, ADeathBeforeAnyPickIsAFailTimedelayLater) {
    LoadLevel();
    Run(0.1);
    prefs().SetInt("COIN", 30);
    Obj("Boy")->GetComponent<TestCharacter>()->Ondie();
    // timedelay is left alone here, so 4.9 s and 5.1 s pin the level's own value to about 5 s.
    // Nobody was picked and Boy died, which is the second row of the verdict table.
    Run(4.9);
    EXPECT_FALSE(ui().verdictShown());
    Run(0.2);
    ASSERT_TRUE(ui().verdictShown());
    EXPECT_FALSE(ui().lastVerdict());
}

TEST_F(PlayTest, ALevelFromTheSelectListTouchesNoKeysCountersOrStreak) {
    prefs().SetInt("IS_NEW", 1);  // Play adds a catalogue; this is not a fresh install
    // Both statics are set before the level loads, so they hold from its first frame. A streak of
    // 4 would reveal a reset to 0 as well as a step to 5.
    PelmoraData::isSelect = true;
    WatcADSbutton::combo = 4;
    LoadLevel();
    Run(0.1);
    prefs().SetInt("COIN", 30);
    OpenChoice();
    Tap("MarkerGirl");
    Tap("Play");
    // Boy dies at once instead of when the ball lands, which fixes the moment of death. The ball
    // hitting him later changes nothing.
    Obj("Boy")->GetComponent<TestCharacter>()->Ondie();
    Run(12);
    ASSERT_TRUE(ui().verdictShown());
    EXPECT_FALSE(ui().lastVerdict());
    EXPECT_EQ(prefs().GetInt("COIN"), 30);
    EXPECT_EQ(WatcADSbutton::combo, 4);
    // HasKey is stricter than reading the value: it also fails if a 0 was written.
    EXPECT_FALSE(prefs().HasKey("COMBO"));
    EXPECT_FALSE(IsShowing(Obj("LevelUI/ResultPanel/PanelTrue/Combo")));
    // With its parent panel showing, Combo must have been hidden in its own right.
    EXPECT_TRUE(IsShowing(Obj("LevelUI/ResultPanel/PanelTrue")));
}

// Levels 27 and 12 have a fixed variant, and a non-zero second argument, such as the 7 for level
// 13, comes back unchanged. The other rows pass 0 and draw at random.
TEST_F(PlayTest, VariantTableByLevelNumber) {
    Random random(11);
    EXPECT_EQ(Managerlv::DrawVariant(27, 0, random), 4);
    EXPECT_EQ(Managerlv::DrawVariant(12, 0, random), 1);
    EXPECT_EQ(Managerlv::DrawVariant(13, 7, random), 7);
    struct Range {
        int level, lo, hi;
    };
    for (Range r : {Range{1, 1, 5}, Range{3, 1, 4}, Range{5, 1, 5}, Range{7, 1, 2}, Range{10, 1, 3},
                    Range{11, 1, 6}}) {
        std::set<int> seen;
        // 300 draws for at most six values make a missing one practically impossible, and the
        // fixed seed makes every run the same.
        for (int i = 0; i < 300; ++i) seen.insert(Managerlv::DrawVariant(r.level, 0, random));
        // The set is sorted, so its ends are the smallest and largest draw, and its size rules out
        // gaps: 1 to 6 must give 6 - 1 + 1 = 6 values.
        EXPECT_EQ(*seen.begin(), r.lo) << r.level;
        EXPECT_EQ(*seen.rbegin(), r.hi) << r.level;
        EXPECT_EQ(int(seen.size()), r.hi - r.lo + 1) << r.level;
    }
    // Level 2 is kept out of the range table because its values are not consecutive: 3 must never
    // come up.
    std::set<int> troll2;
    for (int i = 0; i < 400; ++i) troll2.insert(Managerlv::DrawVariant(2, 0, random));
    EXPECT_EQ(troll2, (std::set<int>{1, 2, 4}));
}

TEST_F(PlayTest, BootstrapParsesTheSceneNameCountsAndDispatches) {
    prefs().SetInt("IS_NEW", 1);
    // The catalogue comes from an earlier scene and is kept across loads.
    std::string err;
    nlohmann::json boot = {
        {"name", "Boot"},
        {"objects", {{{"name", "PelmoraData"}, {"components", {{{"type", "PelmoraData"}}}}}}}};
    ASSERT_TRUE(engine->LoadSceneFromJson(boot, "test", &err)) << err;
    Run(0.05);
    LoadLevel("StoryLv27");
    EXPECT_EQ(Managerlv::instance->ValueLevel, 27);
    // With a catalogue present the drawn variant is used, 4 for level 27, instead of the scene's
    // own 2. The play counter then rises by one with each of the next loads.
    EXPECT_EQ(Managerlv::instance->scriptsts, 4);
    EXPECT_EQ(Managerlv::instance->countlv, 1);

    PelmoraData::mod = ModChose::troll;
    LoadLevel("TrollLv12");
    EXPECT_EQ(Managerlv::instance->ValueLevel, 12);
    EXPECT_EQ(prefs().GetInt("Count_lv"), 2);
    // The script lookup needs both mode and number to match, and this fixture registers story 900
    // alone.
    Managerlv::instance->OnPlay();  // no row for troll 12: nothing starts
    EXPECT_EQ(script().plays, 0);

    PelmoraData::mod = ModChose::domino;
    LoadLevel("Level7");
    EXPECT_EQ(Managerlv::instance->ValueLevel, 7);
    EXPECT_EQ(prefs().GetInt("Count_lv"), 3);

    // The mode switched on the menu while a story level loads: the number still comes from the
    // scene's own name (random play found "StoryLv16 does not end in a level number").
    PelmoraData::mod = ModChose::domino;
    LoadLevel("StoryLv16");
    EXPECT_EQ(Managerlv::instance->ValueLevel, 16);
    // The log keeps the lines of all earlier loads, so this check has to come before the
    // "StoryLvX" load, which writes that very message.
    EXPECT_FALSE(engine->log().Contains("does not end in a level number"));

    // A name without a number bootstraps as level 0 and Play starts nothing.
    PelmoraData::mod = ModChose::story;
    LoadLevel("StoryLvX");
    EXPECT_EQ(Managerlv::instance->ValueLevel, 0);
    EXPECT_TRUE(engine->log().Contains("does not end in a level number"));
}

TEST_F(PlayTest, OpenedOnItsOwnPlayAddsACatalogueWithTheTestMode) {
    LoadLevel();
    // The premise of the test: the level was opened without a catalogue, and OnPlay has to create
    // it.
    ASSERT_FALSE(PelmoraData::instance);
    Managerlv::instance->modChoseToTest = ModChose::story;
    Managerlv::instance->OnPlay();
    EXPECT_TRUE(PelmoraData::instance);
    EXPECT_EQ(script().plays, 1);
    // The catalogue arrives only at Play, after the variant was settled, so the scene's own 2
    // still applies.
    EXPECT_EQ(script().variant, 2);
}

TEST_F(PlayTest, SimulatorPicksByCharacterNameAndWaitsForTheVerdict) {
    LoadLevel();
    Run(0.05);
    ui().OnOnCompleteStartStory();
    std::ostringstream out;
    // The runner has no clock of its own here: it advances the game through this callback, one
    // frame of 1/60 s at a time.
    ScriptRunner runner(*engine, out, [this] { engine->Frame(1.0f / 60); });
    std::string error;
    ASSERT_TRUE(runner.RunLine("wait 2.3", &error)) << error;
    // An unknown name fails that line and is named in the error, but the runner remains usable for
    // the lines that follow.
    EXPECT_FALSE(runner.RunLine("pick Nobody", &error));
    EXPECT_NE(error.find("Nobody"), std::string::npos);
    // The name is the character's, "Boy", not that of its marker, "MarkerBoy".
    ASSERT_TRUE(runner.RunLine("pick Boy", &error)) << error;
    EXPECT_TRUE(ui().chosedObject == Obj("Boy"));
    ASSERT_TRUE(runner.RunLine("tap Play", &error)) << error;
    // The limit of 10 s has to cover the ball's fall plus the delay of about 5 s before the
    // verdict.
    ASSERT_TRUE(runner.RunLine("until verdict max 10", &error)) << error;
    EXPECT_TRUE(ui().lastVerdict());
}

}  // namespace
}  // namespace pelmora::testing
