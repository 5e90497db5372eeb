// What the level HUD and the result panel tell the player, on the test level of
// play_fixture.h: the live key balance, Back and the pause panel, the greyed next-level
// button with its reason, and the verdict's headline and who-died lines.
#include "locale/Localization.h"
#include "platform/device.h"
#include "platform/ui.h"
#include "play_fixture.h"

namespace pelmora::testing {
namespace {

// Puts the level screen into a known state and reads back what it shows. The level tests set the
// stored balance, or the pick and the victim on the manager, by hand; some then run frames so that
// the screen can catch up. Expected wording is fetched through this lookup in the engine's current
// language, so the checks hold whichever language is active.
std::string Word(Engine& engine, WordIDs id) {
    return Localization::Of(engine).Text(id);
}

TEST_F(PlayTest, TheBalanceShowsTheStoredKeysFromTheFirstFrame) {
    // Stored before the load, so the single frame below has to show 50 already, with no stale
    // number first.
    prefs().SetInt("COIN", 50);
    LoadLevel();
    engine->Frame(1.0f / 60);
    EXPECT_EQ(LabelText(ChildAt(Obj("LevelUI/Coins"), 2)), "50");
}

TEST_F(PlayTest, BackOpensThePausePanelAndClosesItAgain) {
    LoadLevel();
    Run(0.1);
    auto& device = dynamic_cast<TestDevice&>(engine->device());
    auto pressBack = [&] {
        // Held for one frame and released for the next, so that two calls make two separate
        // presses rather than one long hold.
        device.backKeyDown = true;
        engine->Frame(1.0f / 60);
        device.backKeyDown = false;
        engine->Frame(1.0f / 60);
    };
    GameObject* pause = Obj("LevelUI/PausePanel");
    pressBack();
    EXPECT_TRUE(IsShowing(pause));
    EXPECT_EQ(engine->time().timeScale, 0);
    pressBack();
    EXPECT_FALSE(IsShowing(pause));
    EXPECT_EQ(engine->time().timeScale, 1);
}

TEST_F(PlayTest, NextIsGreyedWithItsReasonUntilTheBalanceCanPay) {
    // One key short of the price: the button is grey at 4 here and live at 5 further down.
    prefs().SetInt("COIN", 4);
    LoadLevel();
    Run(0.05);
    ui().chosedObject = Obj("Boy");
    ui().dieObject = Obj("Boy");
    ui().callResult = false;
    ui().OnResult();
    Run(0.1);
    GameObject* next = Obj("LevelUI/ResultPanel/Next");
    GameObject* reason = ChildNamed(next, "Reason");
    ASSERT_TRUE(IsShowing(next)) << "the buttons come with the panel";
    EXPECT_TRUE(IsShowing(reason));
    EXPECT_EQ(LabelText(reason), Word(*engine, WordIDs::UI_LEVEL_you_need));
    EXPECT_LT(next->GetComponent<Image>()->color.a, 1);

    // A tap on the greyed button spends nothing and keeps saying why.
    ui().OnNeckLevel();
    Run(0.6);
    EXPECT_TRUE(IsShowing(reason));

    // The won keys arrive: the button comes back to life.
    prefs().SetInt("COIN", 5);
    Run(0.05);
    EXPECT_FALSE(IsShowing(reason));
    EXPECT_EQ(next->GetComponent<Image>()->color.a, 1);
}

TEST_F(PlayTest, TheVerdictNamesRightOrWrongThePickAndWhoDiedFirst) {
    struct Case {
        const char* chosen;
        const char* died;
        WordIDs headline;
    };
    const Case cases[] = {
        {"Boy", "Boy", WordIDs::UI_LEVEL_correct},
        {"Girl", "Boy", WordIDs::UI_LEVEL_Wrong},
        {nullptr, "Girl", WordIDs::UI_LEVEL_Wrong},
    };
    for (const Case& c : cases) {
        LoadLevel();
        Run(0.05);
        ui().chosedObject = c.chosen ? Obj(c.chosen) : nullptr;
        ui().dieObject = Obj(c.died);
        ui().callResult = false;
        ui().OnResult();
        // The lines are read with no frame after OnResult, so the call itself has to write them.
        GameObject* panel = Obj("LevelUI/ResultPanel");
        // A null pick means the player chose nobody: the line shows the localised word for that,
        // and the verdict still counts as wrong.
        std::string picked = c.chosen ? c.chosen : Word(*engine, WordIDs::UI_LEVEL_Nobody);
        EXPECT_EQ(LabelText(ChildNamed(panel, "Headline")), Word(*engine, c.headline)) << picked;
        EXPECT_EQ(LabelText(ChildNamed(panel, "YourPick")),
                  Word(*engine, WordIDs::UI_LEVEL_YourPick) + picked);
        EXPECT_EQ(LabelText(ChildNamed(panel, "FirstToDie")),
                  Word(*engine, WordIDs::UI_LEVEL_FirstToDie) + c.died);
    }
}

TEST_F(PlayTest, ShownNamesReadSceneNamesAsAPlayerWould) {
    struct Case {
        const char* object;
        const char* shown;
    };
    // A leading "player" or "enamy" goes when a capitalised word follows, so "enamyBigGun" gives
    // "Big Gun" but "players" stays whole. Copy marks such as "(2)" and "(Clone)" are dropped, and
    // an underscore becomes a space.
    const Case cases[] = {
        {"playerDance", "Dance"},      {"Enamy (2)", "Enamy"}, {"enamyBigGun", "Big Gun"},
        {"old_man(Clone)", "Old man"}, {"Boy", "Boy"},         {"players", "Players"},
    };
    for (const Case& c : cases) {
        GameObject* g = engine->CreateObject(c.object);
        EXPECT_EQ(Uimanager::ShownName(g), c.shown) << c.object;
    }
}

}  // namespace
}  // namespace pelmora::testing
