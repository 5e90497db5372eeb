// Display language and sound switch: the first-open choice from the device locale, the
// settings drop-down, localised labels and the mute key.
#include <gtest/gtest.h>

#include "locale/LanguageManager.h"
#include "locale/Localization.h"
#include "locale/StringLocalizationComponent.h"
#include "menu_fixture.h"
#include "platform/audio.h"

namespace pelmora::testing {
namespace {

using Language = MenuTest;

// Starts the menu under different device locales and stored settings and checks the language, the
// labels and the sound state that result. FreshInstall gives a start with nothing chosen, Launch a
// new start that keeps what was stored, and Boot brings up the menu. Choices in the settings are
// made by tapping the controls, so the tests follow the path from the tap through the stored key
// to the next start. Expected labels mostly come from Localization itself, not from literals.
SupportedLanguages Current(Engine& e) {
    return Localization::Of(e).CurrentLanguage();
}

TEST_F(Language, FirstLaunchTakesTheDeviceLanguage) {
    // The region matters for Chinese: zh_TW gives the traditional script, while zh_CN and plain zh
    // give the simplified one. Dutch, "C" and an empty locale all end in English.
    struct Case {
        const char* locale;
        SupportedLanguages want;
    } cases[] = {
        {"zh", SupportedLanguages::ChineseSimplified},
        {"zh_CN.UTF-8", SupportedLanguages::ChineseSimplified},
        {"zh_TW.UTF-8", SupportedLanguages::ChineseTraditional},
        {"nl_NL.UTF-8", SupportedLanguages::English},
        {"de_DE.UTF-8", SupportedLanguages::German},
        {"pt_BR.UTF-8", SupportedLanguages::Portuguese},
        {"ar_EG.UTF-8", SupportedLanguages::Arabic},
        {"ja_JP.UTF-8", SupportedLanguages::Japanese},
        {"vi_VN", SupportedLanguages::Vietnamese},
        {"C", SupportedLanguages::English},
        {"", SupportedLanguages::English},
    };
    for (const auto& c : cases) {
        // Without a fresh install the language stored by the case before would win over the new
        // locale, as the next test shows.
        FreshInstall();
        // Has to be set before Boot loads, since the language is chosen and stored during that
        // start.
        device->locale = c.locale;
        LoadNow("Boot");
        Frame();
        EXPECT_EQ(Current(*engine), c.want) << c.locale;
        EXPECT_EQ(prefs().GetInt("LANGUAGE"), int(c.want)) << c.locale;
    }
}

TEST_F(Language, ALaterLaunchKeepsTheChosenLanguageWhateverTheDevice) {
    device->locale = "de_DE.UTF-8";
    Boot();
    ASSERT_EQ(Current(*engine), SupportedLanguages::German);
    // French is neither the stored German nor the English fallback, so a locale read again and a
    // lost setting would each show up as a different wrong language.
    Launch({}, "fr_FR.UTF-8");
    Boot();
    EXPECT_EQ(Current(*engine), SupportedLanguages::German);
    EXPECT_EQ(TextOf("Canvas/Play/Label"), Localization::Of(*engine).Text(WordIDs::MAIN_MENU_play));
}

TEST_F(Language, TheDropDownListsTheFifteenLanguagesInTheirOwnNamesAndSwitchesTheLabels) {
    device->locale = "ko_KR.UTF-8";
    Boot();
    Dropdown* d = Find("Canvas/SettingsPanel/Language")->GetComponent<Dropdown>();
    ASSERT_EQ(d->options.size(), 15u);
    // Option i is entry i of the language table, and the tap on a numbered row below relies on
    // this.
    for (size_t i = 0; i < kSupportedLanguages.size(); ++i)
        EXPECT_EQ(d->options[i], kSupportedLanguages[i].ownName);
    // A literal, so that the list is not compared only with the table it is checked against above.
    EXPECT_EQ(d->options[3], "Deutsch");
    EXPECT_EQ(d->selectedText(), "한국어");
    EXPECT_EQ(TextOf("Canvas/SettingsPanel/Language/Caption"), "한국어");

    ASSERT_TRUE(Tap("Canvas/Settings"));
    ASSERT_TRUE(Tap("Canvas/SettingsPanel/Language"));  // opens the list of languages
    Frame();
    // The row is looked up by language, so the test survives a new order of the table.
    size_t pt = 0;
    while (pt < kSupportedLanguages.size() &&
           kSupportedLanguages[pt].language != SupportedLanguages::Portuguese)
        ++pt;
    ASSERT_TRUE(Tap("Canvas/Dropdown List/Item " + std::to_string(pt) + "/Label"));
    EXPECT_EQ(Current(*engine), SupportedLanguages::Portuguese);
    // The language has switched with the tap itself; the labels get one frame to follow.
    Frame();
    std::string play = Localization::Of(*engine).Text(WordIDs::MAIN_MENU_play);
    EXPECT_EQ(TextOf("Canvas/Play/Label"), play) << "labels follow the language";

    Launch();
    Boot();
    EXPECT_EQ(Current(*engine), SupportedLanguages::Portuguese) << "the choice is kept";
}

// The development pseudo-language: every label accented, bracketed and longer than its English,
// never stored, and gone once a real language is chosen.
TEST_F(Language, PseudoLanguageStretchesEveryTextUntilALanguageIsChosen) {
    Launch({"language=pseudo"});
    Boot();
    Localization& l = Localization::Of(*engine);
    const std::string play = TextOf("Canvas/Play/Label");
    EXPECT_TRUE(l.pseudo());
    EXPECT_EQ(play, PseudoText("Play"));
    EXPECT_EQ(play.front(), '[');
    EXPECT_EQ(play.back(), ']');
    EXPECT_EQ(play.find("Play"), std::string::npos) << "letters are accented: " << play;
    EXPECT_NE(engine->prefs().GetInt(Localization::kLanguageKey), 0) << "a real one is stored";

    ASSERT_TRUE(Tap("Canvas/Settings"));
    ASSERT_TRUE(Tap("Canvas/SettingsPanel/Language"));
    Frame();
    ASSERT_TRUE(Tap("Canvas/Dropdown List/Item 2/Label"));  // French
    Frame();
    EXPECT_FALSE(l.pseudo());
    EXPECT_EQ(TextOf("Canvas/Play/Label"), l.Text(WordIDs::MAIN_MENU_play));
}

TEST(PseudoText, IsAboutFortyPercentLongerAndKeepsDigitsAndSpaces) {
    auto letters = [](const std::string& s) {
        size_t n = 0;
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Skipping them
        // counts characters; a byte count would make accented letters look like extra length.
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    for (std::string english : {"Play", "Watch the story first", "Next -5", "Level 12"}) {
        std::string p = PseudoText(english);
        // Integer division rounds the bound down: "Play" needs at least 4 * 14 / 10 = 5 characters
        // and "Level 12" at least 11.
        EXPECT_GE(letters(p), letters(english) * 14 / 10) << p;
        for (char c : english) {
            if (c == ' ' || c == '-' || (c >= '0' && c <= '9')) {
                // Checks that the character is present, not where it stands or how often it
                // occurs.
                EXPECT_NE(p.find(c), std::string::npos) << p;
            }
        }
    }
    EXPECT_EQ(PseudoText(""), "");
}

TEST_F(Language, CodeAsksForTextsInTheCurrentLanguage) {
    Boot();
    auto* lookup = Find("Menu")->AddComponent<StringLocalizationComponent>();
    Localization::Of(*engine).SetCurrentLanguage(SupportedLanguages::French);
    std::string fr = lookup->GetTtexr(WordIDs::IQ_YourIQ);
    Localization::Of(*engine).SetCurrentLanguage(SupportedLanguages::English);
    std::string en = lookup->GetTtexr(WordIDs::IQ_YourIQ);
    EXPECT_FALSE(fr.empty());
    EXPECT_NE(fr, en);
    // An id outside the table gives an empty text instead of a failure.
    EXPECT_EQ(lookup->GetTtexr(WordIDs(9999)), "");
}

TEST_F(Language, MutingStoresTheKeyAndPausesAudioAlsoOnTheNextStart) {
    Boot();
    AudioSystem* audio = AudioOf(*engine);
    ASSERT_TRUE(audio);
    EXPECT_TRUE(Find("Canvas/SettingsPanel/Sound")->GetComponent<Toggle>()->isOn());
    ASSERT_TRUE(Tap("Canvas/Settings"));
    ASSERT_TRUE(Tap("Canvas/SettingsPanel/Sound"));
    // The switch and the key are opposites: the toggle is on for sound, while the key is 1 for
    // silence. Key, audio and manager all have to change with the tap, before another frame runs.
    EXPECT_EQ(prefs().GetInt("MUTE"), 1);
    EXPECT_TRUE(audio->IsGlobalPaused());
    EXPECT_TRUE(LanguageManager::instance->isMute);

    Launch();
    Boot();
    // The audio system is fetched again from the engine, because the pointer taken above belongs
    // to the earlier start.
    EXPECT_TRUE(AudioOf(*engine)->IsGlobalPaused()) << "the menu applies the stored switch";
    EXPECT_FALSE(Find("Canvas/SettingsPanel/Sound")->GetComponent<Toggle>()->isOn());
    ASSERT_TRUE(Tap("Canvas/Settings"));
    ASSERT_TRUE(Tap("Canvas/SettingsPanel/Sound"));
    EXPECT_EQ(prefs().GetInt("MUTE"), 0);
    EXPECT_FALSE(AudioOf(*engine)->IsGlobalPaused());
}

}  // namespace
}  // namespace pelmora::testing
