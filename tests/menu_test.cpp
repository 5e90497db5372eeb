// The boot scene, the main menu and the level-select list, driven through the real scenes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "locale/Localization.h"
#include "menu_fixture.h"
#include "play/ListLevel.h"
#include "play/UImanagerMain.h"
#include "state/PrefsKeys.h"

namespace pelmora::testing {
namespace {

using MainMenu = MenuTest;

// Ask again after each load of Main instead of keeping the pointer: a reload builds a new menu
// object, and the old one goes with its scene.
UImanagerMain* Menu() {
    return UImanagerMain::instance.get();
}

// Joins the three stored play orders in a fixed order, one per line, so a single string comparison
// shows a change in any of them. A file that is not there reads as "-", which keeps it apart from
// an empty one.
std::string OrderFiles(Engine& e) {
    std::string out;
    for (const char* f : {"StoryLv.txt", "TrollLv.txt", "Level.txt"})
        out += e.data().ReadText(std::string("/SaveData/") + f).value_or("-") + "\n";
    return out;
}

TEST_F(MainMenu, EachBootCountsTheLaunchAndOnlyTheFirstSetsTheLanguage) {
    Boot();
    EXPECT_EQ(prefs().GetInt("COUNT_OPEN"), 1);
    EXPECT_EQ(prefs().GetInt("setlanguage"), 1);
    EXPECT_TRUE(Menu());

    // Launch keeps the data folder, so the count goes on from 1 to 2. The German locale is set
    // once the engine exists but before Boot loads a scene, so this boot already runs on a device
    // whose locale differs from the first one's.
    Launch({}, "de_DE.UTF-8");
    Boot();
    EXPECT_EQ(prefs().GetInt("COUNT_OPEN"), 2);
    EXPECT_EQ(prefs().GetInt("LANGUAGE"), 10) << "a later launch keeps the first-open language";
}

TEST_F(MainMenu, FirstPlayOpensTheTutorialLaterOnesStartALevelOfTheChosenMode) {
    Boot();
    Run(2.5);  // the catalogue writes the play orders 2 s after the first open
    ASSERT_TRUE(Tap("Canvas/Play"));
    EXPECT_EQ(prefs().GetInt("first_open"), 1);
    Run(1);
    EXPECT_EQ(engine->activeSceneName(), "Story_How_Play");
    EXPECT_FALSE(prefs().HasKey("_story")) << "the tutorial Play hands out no level";

    // Main is loaded by hand instead of playing the tutorial through. The first Play has stored
    // first_open = 1, so the same button now takes the path that hands out a level.
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Main", &error)) << error;
    Run(0.5);
    ASSERT_TRUE(Tap("Canvas/Play"));
    Run(1.5);
    EXPECT_EQ(prefs().GetInt("_story"), 1);
    EXPECT_FALSE(PelmoraData::isSelect);
    EXPECT_EQ(TextOf("PelmoraData/LoadingScreen/Bar/LevelLabel"), "Level 1");
    // The level number is handed out within 1.5 s of the tap; these 3 s more give the loading
    // screen time to finish before the active scene is checked.
    Run(3);
    EXPECT_EQ(engine->activeSceneName(), "StoryLv1") << "a fresh install opens with level 1";
}

// The options panel's comfort switches: a flip is stored and applied at once, and the next
// launch shows and applies the stored choice.
TEST_F(MainMenu, ComfortSwitchesAreStoredAndAppliedAtOnceAndAfterARestart) {
    Boot();
    ASSERT_TRUE(Tap("Canvas/Settings"));
    for (const char* row : {"ReducedMotion", "ClearMarkers", "BigTargets"})
        ASSERT_TRUE(Tap(std::string("Canvas/SettingsPanel/") + row)) << row;
    EXPECT_EQ(engine->prefs().GetInt(PrefsKeys::REDUCED_MOTION), 1);
    EXPECT_EQ(engine->prefs().GetInt(PrefsKeys::CLEAR_MARKERS), 1);
    EXPECT_TRUE(engine->settings().GetBool("reducedMotion"));
    EXPECT_TRUE(engine->settings().GetBool("clearMarkers"));
    EXPECT_FLOAT_EQ(engine->settings().GetFloat("minTapDp"), 48);
    // This second tap leaves one switch off and two on, so the restart below has to bring back a
    // stored "off" as well as a stored "on".
    ASSERT_TRUE(Tap("Canvas/SettingsPanel/BigTargets"));  // off again
    EXPECT_FLOAT_EQ(engine->settings().GetFloat("minTapDp"), 0);

    Launch();
    Boot();
    EXPECT_TRUE(engine->settings().GetBool("reducedMotion"));
    EXPECT_FLOAT_EQ(engine->settings().GetFloat("minTapDp"), 0);
    // The settings were checked above without the panel. It is opened here, with one frame to run,
    // because the toggles' own display is what comes next.
    ASSERT_TRUE(Tap("Canvas/Settings"));
    Frame();
    auto isOn = [&](const char* row) {
        return Find(std::string("Canvas/SettingsPanel/") + row)->GetComponent<Toggle>()->isOn();
    };
    EXPECT_TRUE(isOn("ReducedMotion"));
    EXPECT_TRUE(isOn("ClearMarkers"));
    EXPECT_FALSE(isOn("BigTargets"));
}

// SetMode is called directly because on a fresh install the domino and troll buttons are locked
// and take no tap. The table begins with troll since the menu starts in story mode: that way each
// of its three calls has to change the mode, and the last one returns to story.
TEST_F(MainMenu, SetModeCodesChooseStoryDominoAndTroll) {
    Boot();
    struct Case {
        int code;
        ModChose mode;
        std::string button;
    } cases[] = {{3, ModChose::troll, "Canvas/Lucky"},
                 {2, ModChose::domino, "Canvas/Domino"},
                 {1, ModChose::story, "Canvas/Story"}};
    for (const auto& c : cases) {
        Menu()->SetMode(c.code);
        EXPECT_EQ(Menu()->isMode, c.mode) << c.code;
        // The mode's name is compared with the label on its own button, not with a fixed word, so
        // the test holds when the wording changes.
        EXPECT_EQ(Menu()->setNameLevel, TextOf(c.button + "/Label")) << c.code;
        EXPECT_EQ(TextOf("Canvas/ModeLabel"), Menu()->setNameLevel) << c.code;
    }
    Menu()->SetMode(7);
    EXPECT_EQ(Menu()->isMode, ModChose::story) << "an unknown code keeps the mode";
}

// No troll scene of the catalogue's list can be loaded (here: a catalogue of no troll
// levels): Play in troll mode starts nothing, takes nothing from the troll order, and tells the
// player on the menu instead of a silent dead tap.
TEST_F(MainMenu, TrollPlayWithNoTrollSceneShowsANoticeAndKeepsTheOrder) {
    // The game's content without its troll level scenes.
    contentDir = root + "/content-without-troll";
    // The copy lies under root, so TearDown deletes it with the data folder. SetUp has already
    // started an engine on the full content, so the Launch below is what makes the reduced copy
    // take effect.
    std::filesystem::copy(std::string(PELMORA_SOURCE_DIR) + "/content", contentDir,
                          std::filesystem::copy_options::recursive);
    for (auto& f : std::filesystem::directory_iterator(contentDir + "/scenes"))
        if (f.path().filename().string().rfind("TrollLv", 0) == 0) std::filesystem::remove(f);
    Launch();
    Boot();
    // The play orders are written about 2 s after the first open. Without this wait there would be
    // no troll order to compare later.
    Run(2.5);
    // Three keys prepare the tap: first_open skips the tutorial, UNLOCKTROLL makes the Lucky
    // button answer, and 12 keys give a balance on which any charge would show. Main is loaded
    // again afterwards so that the menu starts from these values.
    prefs().SetInt("first_open", 1);
    prefs().SetInt("UNLOCKTROLL", 1);
    prefs().SetInt("COIN", 12);
    LoadNow("Main");
    Run(0.1);
    ASSERT_TRUE(PelmoraData::instance);
    PelmoraData::instance->countStoryLevelTroll = 0;
    std::string before = engine->data().ReadText("/SaveData/TrollLv.txt").value_or("");
    // Without this check a missing order file would read as "" both before and after, and the
    // comparison below would pass without proving anything.
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(Tap("Canvas/Lucky"));
    EXPECT_EQ(Menu()->isMode, ModChose::troll);
    ASSERT_TRUE(Tap("Canvas/Play"));
    Run(0.5);
    EXPECT_EQ(engine->activeSceneName(), "Main");
    EXPECT_FALSE(prefs().HasKey("_troll"));
    EXPECT_EQ(prefs().GetInt("COIN"), 12);
    EXPECT_EQ(engine->data().ReadText("/SaveData/TrollLv.txt").value_or(""), before);
    ASSERT_TRUE(Menu()->notice);
    GameObject* notice = &Menu()->notice->gameObject();
    EXPECT_TRUE(notice->activeInHierarchy());
    EXPECT_EQ(Menu()->notice->text, PelmoraData::kNoLevelNotice);
    // The notice was showing 0.5 s after the tap and has to be gone by 3.5 s.
    Run(3);
    EXPECT_FALSE(notice->activeInHierarchy()) << "the notice is short";
}

TEST_F(MainMenu, LockedModesShowTheirLockUntilTheStoredKeyUnlocksThem) {
    Boot();
    for (const char* b : {"Canvas/Domino", "Canvas/Lucky"}) {
        EXPECT_FALSE(Find(b)->GetComponent<Button>()->interactable) << b;
        EXPECT_TRUE(Active(std::string(b) + "/Lock")) << b;
        EXPECT_FALSE(Tap(b)) << "a locked mode cannot be chosen";
    }
    EXPECT_EQ(Menu()->isMode, ModChose::story);

    prefs().SetInt("UNLOCKDOMINO", 1);  // as finishing the story list does
    // The key was written straight to the store, past the menu, so the scene is loaded again for a
    // new menu to read it.
    LoadNow("Main");
    Run(0.1);
    EXPECT_TRUE(Find("Canvas/Domino")->GetComponent<Button>()->interactable);
    EXPECT_FALSE(Active("Canvas/Domino/Lock"));
    EXPECT_EQ(Find("Canvas/Domino")->GetComponent<Image>()->color, Color::White());
    // Each mode has its own key: UNLOCKDOMINO leaves the troll mode behind the Lucky button
    // locked.
    EXPECT_TRUE(Active("Canvas/Lucky/Lock"));
    EXPECT_TRUE(Tap("Canvas/Domino"));
    EXPECT_EQ(Menu()->isMode, ModChose::domino);
}

TEST_F(MainMenu, LockBadgeFollowsTheUnlockByVideoFlag) {
    // The flag is a launch setting, so each value needs its own engine. The emptied folder keeps
    // both modes locked, which matters because Active also requires the parents to be active:
    // neither badge could show under a hidden Lock.
    for (bool byVideo : {true, false}) {
        FreshInstall(
            {std::string("builtInTuning.isUnlockByVideo=") + (byVideo ? "true" : "false")});
        Boot();
        EXPECT_EQ(Active("Canvas/Lucky/Lock/Video"), byVideo);
        EXPECT_EQ(Active("Canvas/Lucky/Lock/Badge"), !byVideo);
        EXPECT_EQ(Active("Canvas/Domino/Lock/Video"), byVideo);
    }
}

TEST_F(MainMenu, ATappedLockedModeSaysHowItUnlocksForAMoment) {
    FreshInstall({"builtInTuning.isUnlockByVideo=false"});
    Boot();
    EXPECT_FALSE(Active("Canvas/Lucky/Mark")) << "no NEW badge on a locked mode";
    // Called directly, since a tap on the locked button is not taken. The text is then compared
    // with the localization entry, which keeps the test independent of the wording.
    Menu()->UnlockLucky();
    ASSERT_TRUE(Active("Canvas/LockedInfo"));
    EXPECT_EQ(Find("Canvas/LockedInfo/Label")->GetComponent<Text>()->text,
              Localization::Of(*engine).Text(WordIDs::MAIN_MENU_LuckyLocked));
    Run(2.6);
    EXPECT_FALSE(Active("Canvas/LockedInfo"));
}

TEST_F(MainMenu, TheListShowsTheChosenModesLevelsFromOneTemplateEntry) {
    Boot();
    ListLevel* list = ListLevel::instance.get();
    ASSERT_TRUE(list);
    EXPECT_FALSE(Active("Canvas/ListScreen/Panel")) << "the list opens on request";

    // One row per mode: the title used in labels, the scene name prefix, the thumbnail folder and
    // the number of levels. Entry 3 of troll, for example, is named "TrollLv3", labelled "Lucky 3"
    // and shows sprite "trolllv/3". The counts rise from 11 to 40 to 60, so each pass must switch
    // on again entries that the pass before had hidden.
    struct Case {
        ModChose mode;
        std::string name, prefix, folder;
        int shown;
    } cases[] = {{ModChose::troll, "Lucky", "TrollLv", "trolllv", 11},
                 {ModChose::domino, "Physics", "Level", "lvdomino", 40},
                 {ModChose::story, "Story", "StoryLv", "lv", 60}};
    for (const auto& c : cases) {
        list->loadlisstLevel(c.mode, c.name);
        Transform* content = &Find("Canvas/ListScreen/Panel/Scroll/Content")->transform();
        // All modes share the same 60 entries, and switching only renames and hides them. A count
        // above 60 would mean that a mode had added entries of its own.
        ASSERT_EQ(content->childCount(), 60) << "entries are made once and kept";
        int shown = 0;
        for (int i = 0; i < 60; ++i) {
            GameObject& entry = content->GetChild(i)->gameObject();
            if (!entry.activeSelf()) continue;
            ++shown;
            std::string n = std::to_string(i + 1);
            EXPECT_EQ(entry.name(), c.prefix + n);
            EXPECT_EQ(entry.transform().Find("Label")->gameObject().GetComponent<Text>()->text,
                      c.name + " " + n);
            EXPECT_EQ(
                entry.transform().Find("Frame/Thumb")->gameObject().GetComponent<Image>()->sprite,
                c.folder + "/" + n);
        }
        EXPECT_EQ(shown, c.shown) << c.prefix;
        // The count alone would also accept gaps in the list. This proves that the hidden entries
        // are the tail: for troll, indexes 11 to 59.
        for (int i = c.shown; i < 60; ++i)
            EXPECT_FALSE(content->GetChild(i)->gameObject().activeSelf()) << c.prefix << i;
    }
}

TEST_F(MainMenu, OpeningTheListForTrollHidesFortyNineEntries) {
    Boot();
    prefs().SetInt("UNLOCKTROLL", 1);
    LoadNow("Main");
    Run(0.1);
    ASSERT_TRUE(Tap("Canvas/Lucky"));
    ASSERT_TRUE(Tap("Canvas/SelectLevel"));
    Run(0.1);
    EXPECT_TRUE(Active("Canvas/ListScreen/Panel"));
    EXPECT_TRUE(Active("Canvas/ListScreen/Panel/Scroll/Content/TrollLv11"));
    int hidden = 0;
    for (Transform* t : Find("Canvas/ListScreen/Panel/Scroll/Content")->transform().children())
        hidden += t->gameObject().activeSelf() ? 0 : 1;
    // 60 shared entries less the 11 troll levels leaves 49. Unlike the test above, this one gets
    // there by real taps, so the menu itself must pass its mode on to the list.
    EXPECT_EQ(hidden, 49);
    EXPECT_EQ(Find("Canvas/ListScreen/Panel/Scrollbar")->GetComponent<Scrollbar>()->value(), 1);
}

TEST_F(MainMenu, TheLevelSelectPathTouchesNoKeysAndNoPlayOrder) {
    Boot();
    // Let the delayed write of the play orders happen before the snapshots are taken, or it would
    // look like a change made by the level select. The first_open key is set before them for the
    // same reason.
    Run(2.5);
    prefs().SetInt("first_open", 1);
    std::vector<std::string> keys = PrefsSnapshot();
    std::string orders = OrderFiles(*engine);

    ASSERT_TRUE(Tap("Canvas/SelectLevel"));
    Run(0.1);
    ASSERT_TRUE(Tap("Canvas/ListScreen/Panel/Scroll/Content/StoryLv7"));
    EXPECT_TRUE(PelmoraData::isSelect);
    Run(1);
    EXPECT_EQ(engine->activeSceneName(), "StoryLv7") << "the entry opens its own scene";
    // Every level scene counts itself in "Count_lv"; nothing else may move.
    std::vector<std::string> after = PrefsSnapshot();
    // Only the later snapshot needs filtering: on this new install no level scene had run when the
    // first one was taken.
    std::erase_if(after, [](const std::string& k) { return k.rfind("Count_lv", 0) == 0; });
    EXPECT_EQ(after, keys);
    EXPECT_EQ(OrderFiles(*engine), orders);
}

TEST_F(MainMenu, BackActsLikeTappingTheButtonItSitsOn) {
    // Both rounds start from a fresh install and end in the same checks, so Back and the Close
    // button must have the same effect. Back needs a frame for the key to be read, while Tap
    // delivers at once.
    for (bool useBack : {false, true}) {
        FreshInstall();
        Boot();
        ASSERT_TRUE(Tap("Canvas/Settings"));
        ASSERT_TRUE(Active("Canvas/SettingsPanel"));
        if (useBack)
            Back();
        else
            ASSERT_TRUE(Tap("Canvas/SettingsPanel/Close"));
        EXPECT_FALSE(Active("Canvas/SettingsPanel")) << (useBack ? "back" : "tap");
        EXPECT_EQ(engine->activeSceneName(), "Main");
    }
}

TEST_F(MainMenu, BackOnTheOpenListGoesHome) {
    Boot();
    ASSERT_TRUE(Tap("Canvas/SelectLevel"));
    Run(0.1);
    // Kept only to compare addresses. It must not be dereferenced after Back, because the object
    // belongs to the scene being replaced.
    GameObject* before = Find("Menu");
    Back();
    Run(0.5);
    EXPECT_EQ(engine->activeSceneName(), "Main");
    EXPECT_NE(engine->Find("Menu"), before) << "the menu scene was loaded again";
    EXPECT_FALSE(Active("Canvas/ListScreen/Panel"));
}

TEST_F(MainMenu, AddedKeysBounceTheBalanceAndHideTheAdButtonUnlessBought) {
    for (bool bought : {true, false}) {
        FreshInstall();
        Boot();
        prefs().SetInt("COIN", 12);
        // Forced on first, so that the last check can tell "left alone" (bought) from "hidden"
        // (not bought).
        Find("Canvas/GiftAds")->SetActive(true);
        Menu()->StartRoutine(Menu()->DelayAdd(30, bought));
        // No frame has run since StartRoutine, so the routine must store 12 + 30 = 42 before its
        // first wait. The bounce that follows is display only.
        EXPECT_EQ(prefs().GetInt("COIN"), 42) << "paid at once";
        EXPECT_TRUE(Active("Canvas/Balance/Added"));
        EXPECT_EQ(TextOf("Canvas/Balance/Added"), "+30");
        Run(0.5);
        EXPECT_FALSE(Active("Canvas/Balance/Added"));
        EXPECT_EQ(TextOf("Canvas/Balance/Count"), "42");
        Vec3 s = Find("Canvas/Balance/Count")->transform().localScale();
        EXPECT_NEAR(s.x, 1, 1e-4);
        EXPECT_EQ(Active("Canvas/GiftAds"), bought);
    }
}

TEST_F(MainMenu, GiftIsHiddenUntilTheFirstStoryPick) {
    Boot();
    EXPECT_FALSE(Active("Canvas/Gift"));
    // Stands in for the first story pick. The menu is then loaded again so that it sees the stored
    // 0.
    prefs().SetInt("IS_FIRST_STORY", 0);
    LoadNow("Main");
    Run(0.1);
    EXPECT_TRUE(Active("Canvas/Gift"));
}

// Runs the simulator with `args`; stderr folded into the output.
std::string Sim(const std::string& args, int* status) {
    // The quotes keep a program path with spaces in one piece. Callers quote the paths inside args
    // themselves.
    std::string cmd = std::string("'") + PELMORA_SIM_PATH + "' " + args + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    // On this early return status is left untouched, which is why the caller starts it at -1.
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The output is read to its end first, so the child cannot stall on a full pipe. pclose then
    // waits for it and returns a wait status, not an exit code; a run ended by a signal becomes
    // -1, which no normal exit can give.
    int st = ::pclose(p);
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

TEST_F(MainMenu, TheSimulatorPrintsTheStoredKeysAndThePlayOrdersOfABootedInstall) {
    std::string script = root + "/boot.txt";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the simulator opens it. The wait of 2.5 s covers the delayed write of the play
    // orders.
    std::ofstream(script) << "until scene Main max 10\nwait 2.5\n";
    // A folder of its own, apart from the one the fixture's engine has open.
    std::string data = root + "/sim";
    int status = -1;
    Sim("play --data-dir '" + data + "' --script '" + script + "'", &status);

    std::string keys = Sim("prefs --data-dir '" + data + "'", &status);
    EXPECT_EQ(status, 0) << keys;
    EXPECT_NE(keys.find("COUNT_OPEN = 1\n"), std::string::npos) << keys;
    EXPECT_LT(keys.find("COUNT_OPEN"), keys.find("IS_NEW")) << "sorted by key";
    EXPECT_LT(keys.find("IS_NEW"), keys.find("setlanguage")) << "byte order";

    std::string orders = Sim("orders --data-dir '" + data + "'", &status);
    EXPECT_EQ(status, 0) << orders;
    for (const char* line : {"StoryLv.txt: {\"dataLiveStory\":[\"StoryLv", "TrollLv.txt: {",
                             "Level.txt: {\"dataLiveStory\":[\"Level"})
        EXPECT_NE(orders.find(line), std::string::npos) << orders;

    // This folder was never created: that is reported in the output as missing files and still
    // counts as success, unlike the call below, which names no folder at all.
    std::string none = Sim("orders --data-dir '" + root + "/empty'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(none.find("StoryLv.txt: missing"), std::string::npos) << none;
    Sim("orders", &status);
    EXPECT_EQ(status, 2) << "the data folder must be named";
}

}  // namespace
}  // namespace pelmora::testing
