// Keys and coins, the next-level purchase and the streak, on the test level of play_fixture.h.
#include "economy/AddCoin.h"
#include "economy/WatcADSbutton.h"
#include "play_fixture.h"

namespace pelmora::testing {
namespace {

TEST_F(PlayTest, WinAndFailChangeTheKeyBalance) {
    struct Case {
        const char* name;
        bool win;
        int coin;
        bool remote;
        int dowKeyOnfalse;
        int expected;
    };
    // A win adds 10 to the balance. A fail takes 10 unless the remote value is negative, so -3
    // turns 50 into 47 while 0 and 5 still cost 10. With only 4 keys the balance stops at 0 and
    // does not become -6.
    const Case cases[] = {
        {"win pays the full reward", true, 50, false, 0, 60},
        {"fail without remote costs 10", false, 50, false, 0, 40},
        {"remote penalty -3", false, 50, true, -3, 47},
        {"remote 0 falls back to 10", false, 50, true, 0, 40},
        {"remote 5 falls back to 10", false, 50, true, 5, 40},
        {"never below zero", false, 4, false, 0, 0},
    };
    for (const Case& c : cases) {
        nlohmann::json extra = nlohmann::json::array();
        if (c.remote) extra.push_back(Remote());
        LoadLevel("StoryLv" + std::to_string(kTestLevel), extra);
        Run(0.05);
        // Done after the level is loaded, since the remote object is part of the scene, and before
        // OnResult, so that the verdict sees the value.
        if (c.remote) SetRemote({{"DowKeyOnfalse", c.dowKeyOnfalse}});
        prefs().SetInt("COIN", c.coin);
        ui().chosedObject = Obj("Boy");
        // The verdict is a win when the chosen object is the one that dies, so choosing Boy and
        // letting Girl die makes the fail.
        ui().dieObject = c.win ? Obj("Boy") : Obj("Girl");
        ui().callResult = false;  // the verdict is called here, not by the death check
        ui().OnResult();
        Run(6);  // 1 s + 10 x 0.05 s to release the keys, then their flight
        EXPECT_EQ(ui().lastVerdict(), c.win) << c.name;
        EXPECT_EQ(prefs().GetInt("COIN"), c.expected) << c.name;
    }
}

TEST_F(PlayTest, HourglassLowersTheRewardUntilPlay) {
    LoadLevel();
    Run(0.05);
    OpenChoice();
    // The hint stays 0.7 s, the start label takes 0.1 + 1.2 + 0.1 s; then a step each second.
    Run(5.4);
    // The waits take 0.7 + 1.4 = 2.1 seconds and leave 3.3 of the 5.4, enough for three one-second
    // steps: 10 - 3 = 7.
    EXPECT_EQ(ui().keyACount, 7);
    EXPECT_EQ(LabelText(ChildAt(Obj("LevelUI/KeyCounter"), 2)), "+7");
    Tap("MarkerBoy");
    Tap("Play");
    // If the hourglass were still running, three more seconds would bring the count down to about
    // 4.
    Run(3);
    EXPECT_EQ(ui().keyACount, 7);
}

TEST_F(PlayTest, NextLevelCostsFiveKeysAndHandsOutTheNextLevel) {
    prefs().SetInt("IS_NEW", 1);
    nlohmann::json catalogue = {{"name", "PelmoraData"},
                                {"components", {{{"type", "PelmoraData"}}}}};
    LoadLevel("StoryLv" + std::to_string(kTestLevel), {catalogue});
    Run(0.05);
    ASSERT_TRUE(PelmoraData::instance);
    // Replaces the catalogue's list with two known names, so it is clear which one is taken and
    // which one must remain.
    PelmoraData::instance->listLevel.dataLiveStory = {"StoryLv5", "StoryLv9"};

    // One key short of the price: the balance must stay untouched and no level may be handed out,
    // even after a full second.
    prefs().SetInt("COIN", 4);
    ui().OnNeckLevel();
    Run(1);
    EXPECT_EQ(prefs().GetInt("COIN"), 4);
    EXPECT_EQ(prefs().GetInt("_story"), 0);  // nothing handed out

    prefs().SetInt("COIN", 5);
    ui().OnNeckLevel();
    // The price is taken within the call, before any time passes. The level follows only later,
    // between 0.45 and 0.55 seconds, which the two short runs below pin down.
    EXPECT_EQ(prefs().GetInt("COIN"), 0);
    Run(0.45);
    EXPECT_EQ(prefs().GetInt("_story"), 0);
    Run(0.1);
    EXPECT_EQ(prefs().GetInt("_story"), 1);  // the catalogue handed out StoryLv5
    EXPECT_EQ(PelmoraData::instance->listLevel.dataLiveStory, std::vector<std::string>{"StoryLv9"});
}

TEST_F(PlayTest, ChangeLabelShowsTheSignedChange) {
    LoadLevel();
    Run(0.05);
    auto* coins = Obj("LevelUI")->GetComponent<AddCoin>();
    GameObject* change = coins->ChangeLabel();

    prefs().SetInt("COIN", 4);
    // The checks that follow come without a Run, so the routine must change the balance and the
    // label before its first wait. The balance stops at 0, while the label shows the full change
    // asked for, -10, and not the 4 keys really lost.
    coins->StartRoutine(coins->OnAddCoins(-10));
    EXPECT_EQ(prefs().GetInt("COIN"), 0);
    EXPECT_EQ(LabelText(change), "-10");
    EXPECT_EQ(LabelColor(change), (Color{1, 0, 0, 1}));
    // Lets the red label finish, since the next step expects it to be hidden again.
    Run(2);

    // Zero is treated as an award: it gets a plus sign, the green colour and the delay, unlike the
    // negative change above, which shows at once.
    coins->StartRoutine(coins->OnAddCoins(0));
    Run(1.4);
    EXPECT_FALSE(change->activeSelf());  // awards wait 1.5 s before showing
    Run(0.2);
    EXPECT_EQ(LabelText(change), "+0");
    EXPECT_EQ(LabelColor(change), (Color{0, 1, 0, 1}));
}

TEST_F(PlayTest, StreakCountsUpKeepsTheBestPerModeAndResetsOnAFail) {
    LoadLevel();
    Run(0.05);
    auto* prompt = Obj("LevelUI")->GetComponent<WatcADSbutton>();
    GameObject* comboLabel = prompt->comboTxt.get();
    GameObject* bestLabel = prompt->BestcomboTxt.get();
    EXPECT_EQ(LabelText(bestLabel), "Highest: 0");

    prompt->StartRoutine(prompt->Combo(true));
    Run(0.5);
    EXPECT_EQ(LabelText(comboLabel), "Combo:1");
    EXPECT_EQ(LabelText(bestLabel), "New highest: 1");
    EXPECT_EQ(LabelColor(bestLabel), (Color{1, 0, 0, 1}));
    EXPECT_EQ(prefs().GetInt("COMBO"), 1);

    // The win raises 11 to 12. The label runs through 1 to 10 and then jumps to 12, which is 11
    // shown values; beating the stored best of 1 adds one more chime.
    WatcADSbutton::combo = 11;  // a long streak: 1..10, then the full value
    int chimesBefore = sounds().combos;
    prompt->StartRoutine(prompt->Combo(true));
    Run(3);
    EXPECT_EQ(LabelText(comboLabel), "Combo:12");
    EXPECT_EQ(sounds().combos - chimesBefore, 11 + 1);  // 11 shown values + the new best
    EXPECT_EQ(prefs().GetInt("COMBO"), 12);

    // The reset shows without a Run, so it happens as soon as the routine starts. The best of 12
    // survives the fail.
    prompt->StartRoutine(prompt->Combo(false));
    EXPECT_EQ(WatcADSbutton::combo, 0);
    EXPECT_EQ(LabelText(comboLabel), "Combo:");
    EXPECT_EQ(LabelText(bestLabel), "Highest: 12");

    // The streak is shared by the modes; the best is compared per mode.
    WatcADSbutton::combo = 3;
    // The mode is set before the level loads, so the new prompt comes up with the domino key in
    // comboId.
    PelmoraData::mod = ModChose::domino;
    prefs().SetInt("COMBOdomino", 9);
    LoadLevel("Level" + std::to_string(kTestLevel));
    Run(0.05);
    // Loading a level builds new objects, so the pointer to the previous prompt must not be used
    // any more.
    prompt = Obj("LevelUI")->GetComponent<WatcADSbutton>();
    EXPECT_EQ(prompt->comboId, "COMBOdomino");
    prompt->StartRoutine(prompt->Combo(true));
    Run(1.5);
    // The streak carries on from 3 to 4 across the mode change. That is below the domino best of
    // 9, so the label keeps 9, and the story best of 12 under COMBO is not touched.
    EXPECT_EQ(WatcADSbutton::combo, 4);
    EXPECT_EQ(LabelText(prompt->BestcomboTxt.get()), "Highest: 9");
    EXPECT_EQ(prefs().GetInt("COMBO"), 12);
}

TEST_F(PlayTest, PastTheConfiguredStoryLevelTheResultOffersAdsFirst) {
    prefs().SetInt("Lv_story05", 1);
    LoadLevel("StoryLv" + std::to_string(kTestLevel), {Remote()});
    // Set before the first Run, so the value is already there when the prompt starts up and
    // decides whether to hide the continue button.
    SetRemote({{"level_Hide", 5}});
    Run(0.05);
    auto* prompt = Obj("LevelUI")->GetComponent<WatcADSbutton>();
    EXPECT_TRUE(prompt->isHideButtonContinue);
    // Swaps the buttons: Next is hidden and the ad offer appears with NoThanks. Declining through
    // OnNoClick brings Next back and removes NoThanks, so the player can still go on without an
    // ad.
    prompt->OnCheckShowGetkeyBtn();
    Run(0.2);
    EXPECT_FALSE(IsShowing(Obj("LevelUI/ResultPanel/Next")));
    EXPECT_TRUE(Obj("LevelUI/ResultPanel/WatchAds")->activeSelf());
    EXPECT_TRUE(Obj("LevelUI/ResultPanel/NoThanks")->activeSelf());
    prompt->OnNoClick();
    EXPECT_TRUE(Obj("LevelUI/ResultPanel/Next")->activeSelf());
    EXPECT_FALSE(Obj("LevelUI/ResultPanel/NoThanks")->activeSelf());
}

}  // namespace
}  // namespace pelmora::testing
