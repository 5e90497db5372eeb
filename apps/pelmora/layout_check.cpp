/*
 * Measures each text that scene and template JSON binds to a string entry against its box, once
 * per language and once in a pseudo-language, and prints those that overflow or shrink too far.
 * CheckLayout loads the string package first, then BoundTexts walks the files and Collect flattens
 * every object tree into a list of BoundText records. That list holds only word IDs and layout, so
 * it is built once and reused for all languages. The wording is looked up inside the language
 * loop, after the text engine has been switched to that language's Han style.
 */
#include "apps/pelmora/layout_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "locale/Localization.h"
#include "locale/LocalizationPackage.h"
#include "locale/SupportedLanguages.h"
#include "locale/WordIDs.h"
#include "platform/sdl_text.h"

namespace pelmora {

namespace {

using nlohmann::json;

/// A text bound to a string entry, as a scene or template lays it out.
struct BoundText {
    std::string file, path;
    WordIDs word{};
    float w = 0, h = 0;
    float fontSize = 36;
    bool bold = false;
    TextAlign align = TextAlign::Center;
};

// Returns the first component of the given type, or null when the object has no component array or
// no match. The pointer refers into the parsed document, so it is valid only while that document
// lives.
const json* ComponentOf(const json& object, const char* type) {
    auto it = object.find("components");
    if (it == object.end() || !it->is_array()) return nullptr;
    for (const json& c : *it)
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

// Walks depth first and builds the slash-separated path shown in the report: a child "Title" under
// "Menu/Panel" becomes "Menu/Panel/Title", and a nameless object appears as "?".
void Collect(const json& object, const std::string& file, const std::string& parent,
             std::vector<BoundText>* out) {
    if (!object.is_object()) return;
    std::string path =
        parent.empty() ? object.value("name", "?") : parent + "/" + object.value("name", "?");
    const json* text = ComponentOf(object, "Text");
    const json* bound = ComponentOf(object, "LocalizedText");
    const json* rect = ComponentOf(object, "UiRect");
    // All three components are needed to measure a text. An object lacking one is skipped itself,
    // but its children are still visited below.
    if (text && bound && rect && (*bound)["wordID"].is_number_integer()) {
        BoundText t;
        t.file = file;
        t.path = path;
        t.word = WordIDs((*bound)["wordID"].get<int>());
        auto size = rect->value("size", json::array({100, 100}));
        // An absent size has already become 100 by 100; one that is present but not a pair of
        // numbers leaves the box at 0 by 0.
        if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number()) {
            t.w = size[0].get<float>();
            t.h = size[1].get<float>();
        }
        t.fontSize = text->value("fontSize", 36.0f);
        // As the window draws it: bold on buttons and for large type.
        t.bold = ComponentOf(object, "Button") != nullptr || t.fontSize >= 48;
        std::string align = text->value("alignment", "center");
        t.align = align == "left"    ? TextAlign::Left
                  : align == "right" ? TextAlign::Right
                                     : TextAlign::Center;
        out->push_back(t);
    }
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (const json& child : *it) Collect(child, file, path, out);
}

std::vector<BoundText> BoundTexts(const std::filesystem::path& content) {
    std::vector<BoundText> out;
    for (const char* folder : {"scenes", "templates"}) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(content / folder, ec))
            if (e.path().extension() == ".json") files.push_back(e.path());
        // Directory iteration order is unspecified, so sorting keeps the report in the same order
        // from run to run.
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            std::ifstream in(f);
            json doc = json::parse(in, nullptr, false);
            if (doc.is_discarded()) continue;  // `pelmora-sim check` reports broken files
            std::string name = std::string(folder) + "/" + f.filename().string();
            // A file with an "objects" array holds several roots; any other document is treated as
            // a single root object.
            if (doc.contains("objects") && doc["objects"].is_array()) {
                for (const json& o : doc["objects"]) Collect(o, name, "", &out);
            } else {
                Collect(doc, name, "", &out);
            }
        }
    }
    return out;
}

// Every language not named here, the pseudo-language's English included, falls back to "zh".
std::string HanCode(SupportedLanguages language) {
    switch (language) {
        case SupportedLanguages::Japanese:
            return "ja";
        case SupportedLanguages::Korean:
            return "ko";
        case SupportedLanguages::ChineseTraditional:
            return "zh-Hant";
        default:
            return "zh";
    }
}

/// Below this share of its size a shrunk text is listed as "shrunk" (it fits, but small).
constexpr float kReadable = 0.7f;

}  // namespace

int CheckLayout(const std::string& contentDir) {
    std::filesystem::path content(contentDir);
    std::string error;
    auto package = LocalizationPackage::Load((content / "locale/strings.json").string(), &error);
    if (!package) {
        std::fprintf(stderr, "layout check: %s\n", error.c_str());
        return 2;
    }
    SdlText text(nullptr, &error);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());

    std::vector<BoundText> texts = BoundTexts(content);
    int real = 0, pseudo = 0;
    // The fifteen languages, then the pseudo-language (reported, but only the real ones fail).
    for (size_t li = 0; li <= kSupportedLanguages.size(); ++li) {
        // The loop runs one index past the table: with fifteen languages, 0 to 14 are real and 15
        // is the pseudo pass, which must not index the table and borrows the English strings
        // instead.
        const bool isPseudo = li == kSupportedLanguages.size();
        SupportedLanguages language =
            isPseudo ? SupportedLanguages::English : kSupportedLanguages[li].language;
        const char* name = isPseudo ? "pseudo" : kSupportedLanguages[li].name.data();
        text.SetHanStyleForLanguage(HanCode(language));
        for (const BoundText& t : texts) {
            std::string s = package->Text(t.word, language);
            if (isPseudo) s = PseudoText(s);
            if (s.empty()) continue;
            TextStyle style;
            style.sizePx = t.fontSize;
            style.bold = t.bold;
            style.align = t.align;
            float shrunk = 1;
            bool fits = text.Fits(s, t.w, t.h, style, &shrunk);
            // A text that fits at 75 % of its size passes silently; one that fits only at 60 % is
            // listed as "shrunk" but not counted as a failure.
            if (fits && shrunk >= kReadable) continue;
            // Counts text and language pairs, so one text overflowing in four languages adds four.
            if (!fits) (isPseudo ? pseudo : real)++;
            std::printf(
                "%-9s %-18s %-28s %s: %s (box %.0fx%.0f, font %.0f, drawn at %.0f %%): "
                "\"%s\"\n",
                fits ? "shrunk" : "overflow", name, std::string(ToName(t.word)).c_str(),
                t.file.c_str(), t.path.c_str(), t.w, t.h, t.fontSize, shrunk * 100, s.c_str());
        }
    }
    std::printf(
        "%zu bound texts in %zu languages and the pseudo-language: %d overflow in the "
        "languages, %d in the pseudo-language\n",
        texts.size(), kSupportedLanguages.size(), real, pseudo);
    return real == 0 ? 0 : 1;
}

}  // namespace pelmora
