// Localisation: the shipped texts, the checks of the loader, and the first-open language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "locale/DeviceLanguage.h"
#include "locale/LocalizationPackage.h"

namespace pelmora {
namespace {

using nlohmann::json;

// Checks the translation data and the code that reads it, in three stages. First the shipped
// strings.json is loaded and its texts are held against rules on script, punctuation and wording.
// Then a valid document is built from kWordIDs and kSupportedLanguages, damaged in one place at a
// time, written to a temporary directory and given to LocalizationPackage::Load, which must refuse
// it with a message naming the spot. Last, locale strings are turned into platform language codes
// and those into display languages. The build has to define PELMORA_SOURCE_DIR as a string
// literal, since the shipped file is read from the source tree.
const std::string kContentPath = std::string(PELMORA_SOURCE_DIR) + "/content/locale/strings.json";

/// Code points of a UTF-8 string (the loader has already rejected invalid UTF-8).
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte alone tells the length of the sequence. A continuation byte (0x80 to 0xBF)
        // would be taken for a two-byte lead here, which is why the text must be valid UTF-8 and i
        // must always land on a lead byte.
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte, and each continuation byte then adds
        // six bits. For the bytes E8 BD BD the mask is 0x0F, so cp goes from 0x8 to 0x23D to
        // 0x8F7D.
        char32_t cp = length == 1 ? c : c & (0xFF >> (length + 1));
        // The test against text.size() keeps a sequence cut off at the end from reading past the
        // string.
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

bool InRange(char32_t cp, char32_t lo, char32_t hi) {
    return cp >= lo && cp <= hi;
}

const LocalizationPackage& Shipped() {
    // Loaded on first use and shared by the content tests. It is handed out as const, so no test
    // can switch the current language for the next one.
    static const LocalizationPackage package = [] {
        std::string error;
        auto loaded = LocalizationPackage::Load(kContentPath, &error);
        if (!loaded) {
            ADD_FAILURE() << error;
            // The function has to return a reference to a package, so without one there is nothing
            // to go on with. The abort ends the whole test program, after the loader's message has
            // been recorded.
            std::abort();
        }
        return *loaded;
    }();
    return package;
}

// --- The shipped texts -------------------------------------------------------------------------

TEST(LocaleContent, LoadsWithEveryWordInEveryLanguage) {
    std::string error = "untouched";
    // Loads the file itself instead of going through Shipped, so a broken file shows up here as an
    // ordinary failed test and not as an abort.
    const auto package = LocalizationPackage::Load(kContentPath, &error);
    ASSERT_TRUE(package.has_value()) << error;
    // English is the language in force until SetCurrentLanguage is called.
    EXPECT_EQ(package->CurrentLanguage(), SupportedLanguages::English);
    for (const auto& word : kWordIDs) {
        for (const auto& language : kSupportedLanguages) {
            EXPECT_FALSE(package->Text(word.id, language.language).empty())
                << word.name << " in " << language.name;
        }
    }
}

TEST(LocaleContent, TranslationsAreNotEnglishCopies) {
    // Words whose text is rightly the same as the English one in some languages.
    const std::set<std::pair<WordIDs, SupportedLanguages>> sameAsEnglish = [] {
        std::set<std::pair<WordIDs, SupportedLanguages>> out;
        for (const auto& language : kSupportedLanguages) {
            out.insert({WordIDs::PelmoraID, language.language});  // the game's name
        }
        return out;
    }();
    const auto& package = Shipped();
    for (const auto& word : kWordIDs) {
        const std::string& english = package.Text(word.id, SupportedLanguages::English);
        for (const auto& language : kSupportedLanguages) {
            if (language.language == SupportedLanguages::English) continue;
            if (sameAsEnglish.count({word.id, language.language})) continue;
            EXPECT_NE(package.Text(word.id, language.language), english)
                << word.name << " in " << language.name << " is the English text";
        }
    }
    // The game's name is exempt from the comparison above, so it gets a stricter check: the same
    // spelling in each language.
    for (const auto& language : kSupportedLanguages) {
        EXPECT_EQ(package.Text(WordIDs::PelmoraID, language.language), "Pelmora") << language.name;
    }
}

TEST(LocaleContent, EachLanguageIsWrittenInItsScript) {
    struct Case {
        SupportedLanguages language;
        std::function<bool(char32_t)> isScript;
    };
    // This range is shared by both forms of Chinese and by Japanese kanji, so it cannot tell
    // simplified from traditional; the test on mixed Chinese scripts does that.
    auto cjk = [](char32_t c) { return InRange(c, 0x4E00, 0x9FFF); };
    const std::vector<Case> cases = {
        {SupportedLanguages::Arabic, [](char32_t c) { return InRange(c, 0x0600, 0x06FF); }},
        {SupportedLanguages::Russian, [](char32_t c) { return InRange(c, 0x0400, 0x04FF); }},
        {SupportedLanguages::Thai, [](char32_t c) { return InRange(c, 0x0E00, 0x0E7F); }},
        {SupportedLanguages::Korean, [](char32_t c) { return InRange(c, 0xAC00, 0xD7A3); }},
        {SupportedLanguages::Japanese,
         [=](char32_t c) { return InRange(c, 0x3040, 0x30FF) || cjk(c); }},
        {SupportedLanguages::ChineseSimplified, cjk},
        {SupportedLanguages::ChineseTraditional, cjk},
    };
    const auto& package = Shipped();
    for (const auto& c : cases) {
        for (const auto& word : kWordIDs) {
            // The game's name is written in Latin letters in each language and would fail the
            // script check.
            if (word.id == WordIDs::PelmoraID) continue;
            const auto points = CodePoints(package.Text(word.id, c.language));
            // One letter of the script is enough, so digits, punctuation and Latin parts such as
            // "IQ" may stand in the text. A text left wholly in Latin letters fails.
            EXPECT_TRUE(std::any_of(points.begin(), points.end(), c.isScript))
                << word.name << " in " << ToName(c.language) << " has no letter of its script";
        }
    }
    // Latin-script languages use Latin letters (Vietnamese: with its extended letters) only.
    for (auto language : {SupportedLanguages::English, SupportedLanguages::French,
                          SupportedLanguages::German, SupportedLanguages::Indonesian,
                          SupportedLanguages::Portuguese, SupportedLanguages::Spanish,
                          SupportedLanguages::Turkish, SupportedLanguages::Vietnamese}) {
        for (const auto& word : kWordIDs) {
            const auto points = CodePoints(package.Text(word.id, language));
            const auto foreign = std::find_if(points.begin(), points.end(), [](char32_t cp) {
                // The first limit takes in ASCII and the accented Latin letters up to U+024F, the
                // second range the Vietnamese letters with stacked marks, such as U+1EBF, and the
                // third general punctuation, such as the ellipsis U+2026.
                return !(cp <= 0x024F || InRange(cp, 0x1E00, 0x1EFF) ||
                         InRange(cp, 0x2000, 0x206F));
            });
            // The streamed message is evaluated only when the check fails, so foreign is not
            // dereferenced when it equals end().
            EXPECT_EQ(foreign, points.end())
                << word.name << " in " << ToName(language) << " has U+" << std::hex
                << static_cast<unsigned>(*foreign) << ", not a Latin letter";
        }
    }
}

TEST(LocaleContent, ChineseScriptsAreNotMixed) {
    // Pairs of the same character in simplified and traditional form, as used by the texts.
    const std::u32string simplified =
        U"载观击选开没错误确时间钥继续图书馆办语项关锁获网络请检连戏钱对处还赋锻炼脑点车运给们评";
    const std::u32string traditional =
        U"載觀擊選開沒錯誤確時間鑰繼續圖書館辦語項關鎖獲網絡請檢連戲錢對處還賦鍛鍊腦點車運給們評";
    // The two strings are paired by position, and a character added to one needs its partner in
    // the other. A character that looks the same in both forms must not be listed, because it
    // would then be refused in both languages.
    ASSERT_EQ(simplified.size(), traditional.size());
    const auto& package = Shipped();
    for (const auto& word : kWordIDs) {
        for (char32_t cp :
             CodePoints(package.Text(word.id, SupportedLanguages::ChineseSimplified))) {
            // Only characters in the lists are noticed. A new text that uses a pair not yet listed
            // passes until that pair is added.
            EXPECT_EQ(traditional.find(cp), std::u32string::npos)
                << word.name << ": traditional character in ChineseSimplified";
        }
        for (char32_t cp :
             CodePoints(package.Text(word.id, SupportedLanguages::ChineseTraditional))) {
            EXPECT_EQ(simplified.find(cp), std::u32string::npos)
                << word.name << ": simplified character in ChineseTraditional";
        }
    }
}

TEST(LocaleContent, TextsFitHowTheGameShowsThem) {
    const auto& package = Shipped();
    // The game appends counts to these, so each ends in a colon (and maybe a space).
    for (auto id : {WordIDs::IQ_Correct, WordIDs::IQ_false, WordIDs::IQ_YourIQ}) {
        for (const auto& language : kSupportedLanguages) {
            std::string text = package.Text(id, language.language);
            // One trailing space is allowed and taken off this copy; a second one would hide the
            // colon and fail the check.
            if (!text.empty() && text.back() == ' ') text.pop_back();
            // The full-width colon takes three bytes in UTF-8, so it is matched as a string and
            // not through back().
            const bool colon = text.ends_with(":") || text.ends_with("\xEF\xBC\x9A");  // ':' '：'
            EXPECT_TRUE(colon) << ToName(id) << " in " << language.name << ": '" << text << "'";
        }
    }
    // Figures are concatenated by the game, never substituted.
    for (const auto& word : kWordIDs) {
        for (const auto& language : kSupportedLanguages) {
            // Searching bytes is enough here, because in UTF-8 an ASCII byte such as '{' never
            // occurs inside a longer sequence.
            EXPECT_EQ(package.Text(word.id, language.language).find('{'), std::string::npos)
                << word.name << " in " << language.name;
        }
    }
    // English texts the game names itself.
    EXPECT_EQ(package.Text(WordIDs::ThatrighthediedfirstID, SupportedLanguages::English),
              "That's right, he died first");
    // Compared letter for letter, including the space before the question mark, so a change to
    // this wording in the content file has to be made here too.
    EXPECT_EQ(package.Text(WordIDs::MESS_LV_34WhowilldieID, SupportedLanguages::English),
              "Who will die first if drop the ball down ? Tap to choose");
    EXPECT_EQ(package.Text(WordIDs::MAIN_MENU_Lucky, SupportedLanguages::English), "Lucky");
    EXPECT_EQ(package.Text(WordIDs::MAIN_MENU_PhysicsID, SupportedLanguages::English), "Physics");
}

// --- Names and lookups -------------------------------------------------------------------------

TEST(LocaleNames, RoundTripAndRejectUnknown) {
    for (const auto& language : kSupportedLanguages) {
        EXPECT_EQ(LanguageFromName(ToName(language.language)), language.language);
    }
    for (const auto& word : kWordIDs) {
        EXPECT_EQ(WordIDFromName(ToName(word.id)), word.id);
    }
    EXPECT_EQ(ToName(SupportedLanguages::ChineseSimplified), "ChineseSimplified");
    EXPECT_EQ(ToName(WordIDs::Leaderboardsid), "Leaderboardsid");
    // The ids have gaps, so the number of a word is fixed by its value and not by its place in the
    // list; 50, for one, belongs to no word.
    EXPECT_EQ(static_cast<int>(WordIDs::Leaderboardsid), 54);
    EXPECT_EQ(ToName(static_cast<SupportedLanguages>(9)), "");  // Dutch: not a display language
    EXPECT_EQ(ToName(static_cast<WordIDs>(50)), "");            // a gap in the ids
    // Names are matched exactly, with case. "Chinese" is refused because the display languages are
    // only ChineseSimplified and ChineseTraditional, although the platform has a general Chinese
    // code.
    for (std::string_view name : {"english", "Chinese", "", "Dutch"}) {
        EXPECT_FALSE(LanguageFromName(name).has_value()) << name;
    }
    for (std::string_view name : {"loading", "IQ_Story", "", "WordIDs"}) {
        EXPECT_FALSE(WordIDFromName(name).has_value()) << name;
    }
}

// --- Loader checks on a fixture ----------------------------------------------------------------

/// A complete document whose texts read "<word>/<language>".
json ValidDocument() {
    // Built from the same tables the tests loop over, so a new word or language enters the fixture
    // without an edit here. Each text names its own word and language, so a lookup that returns
    // the wrong entry is visible in the result.
    json doc;
    doc["languages"] = json::array();
    for (const auto& language : kSupportedLanguages) {
        doc["languages"].push_back({{"name", language.name},
                                    {"code", static_cast<int>(language.language)},
                                    {"rtl", language.language == SupportedLanguages::Arabic}});
    }
    doc["words"] = json::array();
    for (const auto& word : kWordIDs) {
        json texts = json::object();
        for (const auto& language : kSupportedLanguages) {
            texts[std::string(language.name)] =
                std::string(word.name) + "/" + std::string(language.name);
        }
        doc["words"].push_back(
            {{"id", word.name}, {"value", static_cast<int>(word.id)}, {"texts", texts}});
    }
    return doc;
}

json& Word(json& doc, std::string_view id) {
    // Returns a reference into doc, so an edit made through it changes the document that is then
    // written out.
    for (json& word : doc["words"]) {
        if (word["id"] == id) return word;
    }
    // A mistyped id throws and fails the test, instead of leaving the document intact and the case
    // without its damage.
    throw std::runtime_error("no word " + std::string(id));
}

json& Language(json& doc, std::string_view name) {
    for (json& language : doc["languages"]) {
        if (language["name"] == name) return language;
    }
    throw std::runtime_error("no language " + std::string(name));
}

class LocaleLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        // The directory carries the name of the running test, so tests of this fixture running
        // side by side do not overwrite each other's strings.json.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("pelmora_locale_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& content) {
        const std::string path = (dir_ / "strings.json").string();
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // file before the path is returned. Each call replaces what the previous one wrote, and
        // binary mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(LocaleLoad, FixtureLoadsAndTextFollowsTheCurrentLanguage) {
    std::string error;
    auto package = LocalizationPackage::Load(Write(ValidDocument().dump()), &error);
    ASSERT_TRUE(package.has_value()) << error;
    EXPECT_EQ(package->Text(WordIDs::IQ_story), "IQ_story/English");
    package->SetCurrentLanguage(SupportedLanguages::Thai);
    EXPECT_EQ(package->CurrentLanguage(), SupportedLanguages::Thai);
    EXPECT_EQ(package->Text(WordIDs::IQ_story), "IQ_story/Thai");
    // Naming a language in the call overrides the current one, which is still Thai here.
    EXPECT_EQ(package->Text(WordIDs::LOADING, SupportedLanguages::Arabic), "LOADING/Arabic");
    // Values outside the enums: no change, no crash.
    package->SetCurrentLanguage(static_cast<SupportedLanguages>(9));
    // Code 9 is no display language, so the setter ignores it and Thai stays, with no fall back to
    // English.
    EXPECT_EQ(package->CurrentLanguage(), SupportedLanguages::Thai);
    EXPECT_EQ(package->Text(static_cast<WordIDs>(50)), "");
    EXPECT_TRUE(LocalizationPackage::IsRightToLeft(SupportedLanguages::Arabic));
    EXPECT_FALSE(LocalizationPackage::IsRightToLeft(SupportedLanguages::Thai));
}

TEST_F(LocaleLoad, BrokenDocumentsNameFileWordAndLanguage) {
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        std::string expected;  // the message after "<path>: "
    };
    // Some cases depend on the order of the tables: erase(10) must hit Thai, words[0] must be
    // LOADING, and the last entry must be kWordIDs.back(). Reordering a table means changing the
    // index or the message here.
    const std::vector<Case> cases = {
        {"text missing", [](json& d) { Word(d, "IQ_story")["texts"].erase("Thai"); },
         "word 'IQ_story', language 'Thai': missing text"},
        {"text empty", [](json& d) { Word(d, "LOADING")["texts"]["German"] = ""; },
         "word 'LOADING', language 'German': empty text"},
        {"text not a string", [](json& d) { Word(d, "StartID")["texts"]["Korean"] = 4; },
         "word 'StartID', language 'Korean': text is not a string"},
        {"unknown language in texts", [](json& d) { Word(d, "StartID")["texts"]["Klingon"] = "x"; },
         "word 'StartID', language 'Klingon': unknown language"},
        {"language name in wrong case",
         [](json& d) {
             // After this edit "thai" is unknown and "Thai" is missing. The expected message names
             // the first fault, which fixes that unknown names are reported before missing ones.
             auto& texts = Word(d, "OptionsID")["texts"];
             texts["thai"] = texts["Thai"];
             texts.erase("Thai");
         },
         "word 'OptionsID', language 'thai': unknown language"},
        {"unknown word",
         [](json& d) {
             // The entry has no texts at all, yet the error is about the id, so the id has to be
             // checked before the texts.
             d["words"].push_back({{"id", "NOPE"}, {"value", 99}});
         },
         "word 'NOPE': unknown word id"},
        {"wrong value", [](json& d) { Word(d, "IQ_story")["value"] = 36; },
         "word 'IQ_story': value 36 should be 35"},
        {"word twice", [](json& d) { d["words"].push_back(d["words"][0]); },
         "word 'LOADING': listed twice"},
        {"word missing", [](json& d) { d["words"].erase(d["words"].size() - 1); },
         "word '" + std::string(kWordIDs.back().name) + "': missing"},
        {"language not listed", [](json& d) { d["languages"].erase(10); },
         "language 'Thai': missing from 'languages'"},
        {"unknown language listed",
         [](json& d) {
             // The code is the right platform number for Dutch, as the nl_NL case further down
             // shows; the entry is refused for its name alone.
             d["languages"].push_back({{"name", "Dutch"}, {"code", 9}, {"rtl", false}});
         },
         "language 'Dutch': unknown language"},
        {"wrong code", [](json& d) { Language(d, "Thai")["code"] = 35; },
         "language 'Thai': code 35 should be 36"},
        {"wrong direction", [](json& d) { Language(d, "Arabic")["rtl"] = false; },
         "language 'Arabic': 'rtl' should be true"},
        {"no words", [](json& d) { d.erase("words"); }, "member 'words' missing or not an array"},
    };
    for (const auto& c : cases) {
        // Each case damages a new copy, so no fault carries over and the message can only come
        // from this one edit.
        json doc = ValidDocument();
        c.breakIt(doc);
        const std::string path = Write(doc.dump());
        std::string error;
        EXPECT_FALSE(LocalizationPackage::Load(path, &error).has_value()) << c.what;
        // The whole message is compared, so the loader must stop at one fault and put the path in
        // front of it.
        EXPECT_EQ(error, path + ": " + c.expected) << c.what;
    }
}

TEST_F(LocaleLoad, UnreadableFilesAreErrors) {
    std::string error;
    const std::string missing = (dir_ / "absent.json").string();
    EXPECT_FALSE(LocalizationPackage::Load(missing, &error).has_value());
    EXPECT_EQ(error, missing + ": cannot open file");

    const std::string path = Write("{\"languages\": [");
    EXPECT_FALSE(LocalizationPackage::Load(path, &error).has_value());
    // Only the start is compared, as the rest is the parser's own wording.
    EXPECT_TRUE(error.starts_with(path + ": invalid JSON: ")) << error;

    // The byte C3 opens a two-byte sequence, but a quote follows, so the text is not valid UTF-8.
    // The null second argument also shows that a caller may do without the message.
    EXPECT_FALSE(
        LocalizationPackage::Load(Write("{\"words\": [\"\xC3\"]}"), nullptr));  // bad UTF-8
}

// --- First-open language -----------------------------------------------------------------------

TEST(DeviceLanguage, LocaleStringsPickTheDisplayLanguage) {
    // Both steps are recorded, since different codes can end in one language: "zh" gives 6 and
    // "zh_CN" gives 40, and both show ChineseSimplified.
    struct Case {
        const char* locale;
        int code;
        SupportedLanguages language;
    };
    using L = SupportedLanguages;
    // Case does not matter, and an encoding after the dot is ignored. For Chinese the script or
    // the territory decides, and a script counts even after '@'. Of a list divided by colons the
    // first entry is used. A language the game does not display keeps its own code, such as 9 for
    // nl_NL, and becomes English only in the second step; an unknown one gets 42.
    const std::vector<Case> cases = {
        {"", 10, L::English},
        {"C", 10, L::English},
        {"POSIX", 10, L::English},
        {"C.UTF-8", 10, L::English},
        {"en_US", 10, L::English},
        {"EN_gb.UTF-8", 10, L::English},
        {"ar_SA.UTF-8", 1, L::Arabic},
        {"ar_EG.UTF-8", 1, L::Arabic},
        {"fr_CA", 14, L::French},
        {"de_DE@euro", 15, L::German},
        {"id_ID", 20, L::Indonesian},
        {"in_ID", 20, L::Indonesian},
        {"ja_JP.eucJP", 22, L::Japanese},
        {"ko_KR.UTF-8", 23, L::Korean},
        {"pt_BR", 28, L::Portuguese},
        {"pt_PT.UTF-8", 28, L::Portuguese},
        {"ru_RU.KOI8-R", 30, L::Russian},
        {"es_MX", 34, L::Spanish},
        {"th_TH", 36, L::Thai},
        {"tr_TR.UTF-8", 37, L::Turkish},
        {"vi_VN", 39, L::Vietnamese},
        {"zh", 6, L::ChineseSimplified},
        {"zh.UTF-8", 6, L::ChineseSimplified},
        {"zh_CN", 40, L::ChineseSimplified},
        {"zh_CN.GB18030", 40, L::ChineseSimplified},
        {"zh_SG", 40, L::ChineseSimplified},
        {"zh_Hans", 40, L::ChineseSimplified},
        {"zh-Hans-HK", 40, L::ChineseSimplified},  // the script wins over the territory
        {"zh_TW", 41, L::ChineseTraditional},
        {"zh_HK.UTF-8", 41, L::ChineseTraditional},
        {"zh_MO", 41, L::ChineseTraditional},
        {"zh_Hant", 41, L::ChineseTraditional},
        {"zh-Hant-TW", 41, L::ChineseTraditional},
        {"zh@Hant", 41, L::ChineseTraditional},
        {"nl_NL", 9, L::English},
        {"he_IL.UTF-8", 17, L::English},
        {"uk_UA", 38, L::English},
        {"xx_YY", 42, L::English},
        {"pt_BR:pt:en", 28, L::Portuguese},
    };
    for (const auto& c : cases) {
        // The code from the first step is fed into the second, so a wrong code can make both
        // checks of a row fail.
        const int code = PlatformLanguageCodeFromLocale(c.locale);
        EXPECT_EQ(code, c.code) << "'" << c.locale << "'";
        EXPECT_EQ(LanguageForDevice(code), c.language) << "'" << c.locale << "'";
    }
}

TEST(DeviceLanguage, PlatformCodesMapToThemselvesOrEnglish) {
    for (const auto& language : kSupportedLanguages) {
        // Works by plain cast because the display languages use the platform's own numbers as
        // their values.
        EXPECT_EQ(LanguageForDevice(static_cast<int>(language.language)), language.language)
            << language.name;
    }
    EXPECT_EQ(LanguageForDevice(static_cast<int>(PlatformLanguage::Chinese)),
              SupportedLanguages::ChineseSimplified);
    // Takes in codes without a display language, such as 9, the 42 given for unknown locales, and
    // the far-off values -1 and 1000: each must end in English and not in an error.
    for (int code : {0, 9, 18, 42, -1, 1000}) {
        EXPECT_EQ(LanguageForDevice(code), SupportedLanguages::English) << code;
    }
}

}  // namespace
}  // namespace pelmora
