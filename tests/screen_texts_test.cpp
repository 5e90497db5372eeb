// What the player reads and where it sits: every label of the scenes and templates is bound to
// a string entry, a level's UI in Japanese or Arabic draws no English, and the menu and the
// level HUD keep their buttons on screen and apart on tall phones and a landscape window; the
// scores panel writes its captions and figures in the player's language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "locale/Localization.h"
#include "menu_fixture.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Labels whose text code writes from string entries before they show (the caption of the
// language list, the loading screen's "Level N", the streak counters of the result panel).
const std::set<std::string> kFilledByCode = {
    "Main.json Main/Canvas/SettingsPanel/Language/Caption",
    "catalogue.json PelmoraData/LoadingScreen/Bar/LevelLabel",
    "level_ui.json LevelUI/ResultPanel/PanelTrue/Combo",
    "level_ui.json LevelUI/ResultPanel/PanelTrue/Highest",
};

/// Figures and signs need no translation: "0", "+10", "0%", "II", "?", "X", "★", "†", a speed
/// ("x½") and a marker's number and shape ("1 ●").
bool NeedsNoWords(const std::string& text) {
    static const std::regex kSigns(R"(^([0-9+\-%:?!. IXx]|★|†|½|●|■|▲|◆|✓)*$)");
    return text.empty() || text == "Pelmora" || std::regex_match(text, kSigns);
}

TEST(ScreenTexts, EveryLabelOfEverySceneAndTemplateIsBoundToAStringEntry) {
    const fs::path content = fs::path(PELMORA_SOURCE_DIR) / "content";
    std::vector<std::string> unbound;
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& file : fs::directory_iterator(content / folder)) {
            std::ifstream in(file.path());
            json doc = json::parse(in);
            const std::string name = file.path().filename().string();
            std::function<void(const json&, const std::string&)> walk =
                [&](const json& node, const std::string& path) {
                    if (node.is_array()) {
                        for (const auto& item : node) walk(item, path);
                        return;
                    }
                    if (!node.is_object()) return;
                    std::string here = path;
                    if (node.contains("name") && node["name"].is_string())
                        here = path.empty() ? node["name"].get<std::string>()
                                            : path + "/" + node["name"].get<std::string>();
                    if (node.contains("components") && node["components"].is_array()) {
                        bool bound = false;
                        const json* label = nullptr;
                        for (const auto& c : node["components"]) {
                            std::string type = c.value("type", "");
                            if (type == "LocalizedText") bound = true;
                            if (type == "Text") label = &c;
                        }
                        std::string text = label ? label->value("text", "") : "";
                        if (label && !bound && !NeedsNoWords(text) &&
                            !kFilledByCode.count(name + " " + here))
                            unbound.push_back(name + " " + here + ": '" + text + "'");
                    }
                    for (const auto& [key, value] : node.items())
                        if (key != "components") walk(value, here);
                };
            walk(doc, "");
        }
    }
    EXPECT_TRUE(unbound.empty()) << "labels with no string entry:\n"
                                 << ::testing::PrintToString(unbound);
}

class ScreenTest : public MenuTest {
  protected:
    /// Every active button of the scene with its rectangle in screen pixels.
    std::vector<std::pair<std::string, std::pair<Vec2, Vec2>>> ActiveButtons() {
        std::vector<std::pair<std::string, std::pair<Vec2, Vec2>>> out;
        for (Button* b : engine->FindObjectsOfType<Button>()) {
            if (!b->isActiveAndEnabled()) continue;
            UiRect* rect = b->gameObject().GetComponent<UiRect>();
            if (!rect) continue;
            bool world = false;
            for (Transform* up = &b->transform(); up; up = up->parent())
                if (Canvas* c = up->gameObject().GetComponent<Canvas>()) world = c->worldSpace;
            if (world) continue;
            Vec2 mn, mx;
            rect->Rect(&mn, &mx);
            out.push_back({b->gameObject().path(), {mn, mx}});
        }
        return out;
    }
    void ExpectButtonsFit(int w, int h, const std::string& where) {
        auto buttons = ActiveButtons();
        ASSERT_FALSE(buttons.empty()) << where;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const auto& [name, r] = buttons[i];
            EXPECT_TRUE(r.first.x >= -0.5f && r.first.y >= -0.5f && r.second.x <= w + 0.5f &&
                        r.second.y <= h + 0.5f)
                << where << " " << w << "x" << h << ": " << name << " is cut off";
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                // A button inside another one (a mode's lock) is part of it.
                const std::string& other = buttons[j].first;
                if (other.rfind(name + "/", 0) == 0 || name.rfind(other + "/", 0) == 0) continue;
                const auto& o = buttons[j].second;
                bool apart = r.second.x <= o.first.x || o.second.x <= r.first.x ||
                             r.second.y <= o.first.y || o.second.y <= r.first.y;
                EXPECT_TRUE(apart) << where << " " << w << "x" << h << ": " << name << " overlaps "
                                   << buttons[j].first;
            }
        }
    }
    float TopGap(const std::string& path, int h) {
        Vec2 mn, mx;
        Find(path)->GetComponent<UiRect>()->Rect(&mn, &mx);
        return float(h) - mx.y;
    }
};

TEST_F(ScreenTest, MenuAndLevelHudFitPhonesFrom16By9To21By9AndALandscapeWindow) {
    struct Shape {
        int w, h;
    };
    float menuGap = -1, hudGap = -1;
    for (Shape s : {Shape{1080, 1920}, Shape{1080, 2400}, Shape{1080, 1440}, Shape{1920, 1080}}) {
        Launch();
        ASSERT_TRUE(engine->GetSystem<RenderSystem>()->SetScreen(s.w, s.h));
        Boot();
        ExpectButtonsFit(s.w, s.h, "Main");
        // Tall phones keep the balance as close under the top edge as the reference does.
        float gap = TopGap("Canvas/Balance", s.h);
        if (menuGap < 0) menuGap = gap;
        if (s.h * 9 >= s.w * 16) {
            EXPECT_NEAR(gap, menuGap, 1) << s.w << "x" << s.h;
        }
        EXPECT_GE(gap, 0) << s.w << "x" << s.h;

        LoadNow("StoryLv1");
        Run(0.2);
        ExpectButtonsFit(s.w, s.h, "StoryLv1");
        gap = TopGap("LevelUI/Coins", s.h);
        if (hudGap < 0) hudGap = gap;
        if (s.h * 9 >= s.w * 16) {
            EXPECT_NEAR(gap, hudGap, 1) << s.w << "x" << s.h;
        }
        EXPECT_GE(gap, 0) << s.w << "x" << s.h;
    }
}

TEST_F(ScreenTest, LevelUiInJapaneseAndArabicDrawsNoEnglish) {
    std::string error;
    auto package = LocalizationPackage::Load(
        std::string(PELMORA_SOURCE_DIR) + "/content/" + Localization::kStringsFile, &error);
    ASSERT_TRUE(package) << error;
    for (auto language : {SupportedLanguages::Japanese, SupportedLanguages::Arabic}) {
        Launch();
        Boot();
        Localization::Of(*engine).SetCurrentLanguage(language);
        LoadNow("StoryLv1");
        Run(0.2);
        // Open every panel and notice of the level UI at once, then read what each label says.
        std::function<void(Transform&)> open = [&](Transform& t) {
            t.gameObject().SetActive(true);
            for (Transform* child : t.children()) open(*child);
        };
        open(Find("LevelUI")->transform());
        Run(0.1);
        int labels = 0;
        for (Text* label : engine->FindObjectsOfType<Text>()) {
            if (!label->isActiveAndEnabled() || NeedsNoWords(label->text)) continue;
            ++labels;
            for (const auto& word : kWordIDs) {
                const std::string& english = package->Text(word.id, SupportedLanguages::English);
                if (english == package->Text(word.id, language)) continue;  // a name
                EXPECT_EQ(label->text.find(english), std::string::npos)
                    << ToName(language) << ": " << label->gameObject().path() << " shows '"
                    << label->text << "'";
            }
        }
        EXPECT_GT(labels, 10) << ToName(language);
    }
}

TEST_F(ScreenTest, ScoresPanelShowsItsFiguresInThePlayersLanguageAndKeepsThemOnALanguageChange) {
    Launch();
    Boot();
    prefs().SetInt("COMBO", 7);
    prefs().SetInt("COMBOtroll", 0);
    prefs().SetInt("COMBOdomino", 4);
    prefs().SetInt("domino_Corect", 120);  // a finished domino run, no story run yet
    Localization& texts = Localization::Of(*engine);
    texts.SetCurrentLanguage(SupportedLanguages::Japanese);
    ASSERT_TRUE(Tap("Canvas/Scores"));
    Run(0.1);
    const std::string panel = "Canvas/ScoresPanel/";
    auto expectFigures = [&](const std::string& where) {
        EXPECT_EQ(TextOf(panel + "StoryCombo"), texts.Text(WordIDs::BOARD_StoryCombo) + "7")
            << where;
        EXPECT_EQ(TextOf(panel + "LuckyCombo"), texts.Text(WordIDs::BOARD_LuckyCombo) + "0")
            << where;
        EXPECT_EQ(TextOf(panel + "PhysicsCombo"), texts.Text(WordIDs::BOARD_PhysicsCombo) + "4")
            << where;
        EXPECT_EQ(TextOf(panel + "PhysicIQ"), texts.Text(WordIDs::BOARD_PhysicIQ) + "120") << where;
        EXPECT_TRUE(Active(panel + "StoryIQ/Placeholder")) << where;
        EXPECT_EQ(TextOf(panel + "StoryIQ/Placeholder"), texts.Text(WordIDs::BOARD_StoryIQNone))
            << where;
        EXPECT_EQ(TextOf(panel + "Close/Label"), texts.Text(WordIDs::BOARD_Close)) << where;
    };
    expectFigures("opened in Japanese");
    EXPECT_EQ(TextOf(panel + "StoryCombo"), "ストーリーのコンボ：7");

    // Picking another language with the panel open rewrites the captions, figures included.
    texts.SetCurrentLanguage(SupportedLanguages::Arabic);
    Run(0.1);
    expectFigures("switched to Arabic");
    EXPECT_NE(TextOf(panel + "StoryCombo").find("7"), std::string::npos);
}

}  // namespace
}  // namespace pelmora::testing
