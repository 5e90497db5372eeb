// DeviceLanguage.cpp - locale strings to platform language codes to display languages.
#include "locale/DeviceLanguage.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace pelmora {
namespace {

struct IsoLanguage {
    std::string_view iso;  ///< ISO 639 code, lower case
    PlatformLanguage code;
};

// ISO 639-1 codes, plus the legacy spellings older systems still report ("iw" Hebrew,
// "in" Indonesian) and the Norwegian and Serbo-Croatian variants.
constexpr std::array<IsoLanguage, 47> kIsoLanguages{{
    {"af", PlatformLanguage::Afrikaans},     {"ar", PlatformLanguage::Arabic},
    {"eu", PlatformLanguage::Basque},        {"be", PlatformLanguage::Belarusian},
    {"bg", PlatformLanguage::Bulgarian},     {"ca", PlatformLanguage::Catalan},
    {"zh", PlatformLanguage::Chinese},       {"cs", PlatformLanguage::Czech},
    {"da", PlatformLanguage::Danish},        {"nl", PlatformLanguage::Dutch},
    {"en", PlatformLanguage::English},       {"et", PlatformLanguage::Estonian},
    {"fo", PlatformLanguage::Faroese},       {"fi", PlatformLanguage::Finnish},
    {"fr", PlatformLanguage::French},        {"de", PlatformLanguage::German},
    {"el", PlatformLanguage::Greek},         {"he", PlatformLanguage::Hebrew},
    {"iw", PlatformLanguage::Hebrew},        {"hu", PlatformLanguage::Hungarian},
    {"is", PlatformLanguage::Icelandic},     {"id", PlatformLanguage::Indonesian},
    {"in", PlatformLanguage::Indonesian},    {"it", PlatformLanguage::Italian},
    {"ja", PlatformLanguage::Japanese},      {"ko", PlatformLanguage::Korean},
    {"lv", PlatformLanguage::Latvian},       {"lt", PlatformLanguage::Lithuanian},
    {"no", PlatformLanguage::Norwegian},     {"nb", PlatformLanguage::Norwegian},
    {"nn", PlatformLanguage::Norwegian},     {"pl", PlatformLanguage::Polish},
    {"pt", PlatformLanguage::Portuguese},    {"ro", PlatformLanguage::Romanian},
    {"ru", PlatformLanguage::Russian},       {"sh", PlatformLanguage::SerboCroatian},
    {"sr", PlatformLanguage::SerboCroatian}, {"hr", PlatformLanguage::SerboCroatian},
    {"bs", PlatformLanguage::SerboCroatian}, {"sk", PlatformLanguage::Slovak},
    {"sl", PlatformLanguage::Slovenian},     {"es", PlatformLanguage::Spanish},
    {"sv", PlatformLanguage::Swedish},       {"th", PlatformLanguage::Thai},
    {"tr", PlatformLanguage::Turkish},       {"uk", PlatformLanguage::Ukrainian},
    {"vi", PlatformLanguage::Vietnamese},
}};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Empty text counts as not alphabetic, so a locale that begins with a separator, such as "_BR", is
// refused along with "p1".
bool IsAlpha(std::string_view text) {
    for (char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    return !text.empty();
}

constexpr int Code(PlatformLanguage language) {
    return static_cast<int>(language);
}

/// The Chinese variant named by a script ("hans"/"hant") or territory subtag, lower case.
std::optional<PlatformLanguage> ChineseVariant(std::string_view tag) {
    // Tags are compared as they stand, so callers must pass them through Lower first. Any other
    // tag gives nullopt, which lets the caller go on looking.
    if (tag == "hans" || tag == "cn" || tag == "sg") return PlatformLanguage::ChineseSimplified;
    if (tag == "hant" || tag == "tw" || tag == "hk" || tag == "mo") {
        return PlatformLanguage::ChineseTraditional;
    }
    return std::nullopt;
}

}  // namespace

SupportedLanguages LanguageForDevice(int platformLanguageCode) {
    // Plain Chinese is settled before the general lookup, so it cannot slip through to the English
    // fallback.
    if (platformLanguageCode == Code(PlatformLanguage::Chinese)) {
        return SupportedLanguages::ChineseSimplified;
    }
    return LanguageFromCode(platformLanguageCode).value_or(SupportedLanguages::English);
}

// Cuts the string down from the outside in: list, modifier, codeset, then subtags. "pt_BR.UTF-8"
// becomes "pt_BR", its language part "pt" is found in the table, and the result is 28. Only
// Chinese looks at what follows the language.
int PlatformLanguageCodeFromLocale(std::string_view posixLocale) {
    // A LANGUAGE-style list "pt_BR:pt:en" names its preferred entry first.
    std::string_view locale = posixLocale.substr(0, posixLocale.find(':'));
    // "@modifier" may carry a script ("zh_CN@hant" is rare, "sr@latin" common): keep it apart.
    std::string modifier;
    // The modifier has to come off before the codeset. In "zh_CN.UTF-8@hant", cutting at the '.'
    // first would throw "@hant" away with it.
    if (const auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = Lower(locale.substr(at + 1));
        locale = locale.substr(0, at);
    }
    locale = locale.substr(0, locale.find('.'));  // drop the codeset
    // Tested after the cuts, so "C.UTF-8" counts as "C". The comparison is case-sensitive: "c"
    // goes on to the table, is not found and gives Unknown.
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return Code(PlatformLanguage::English);

    // Split into language and subtags at '_' or '-'.
    const std::size_t split = locale.find_first_of("_-");
    // With no separator `split` is npos, and substr then takes the whole string.
    const std::string language = Lower(locale.substr(0, split));
    if (!IsAlpha(language)) return Code(PlatformLanguage::Unknown);

    PlatformLanguage code = PlatformLanguage::Unknown;
    // The match is exact, so a three-letter code such as "fil" stays Unknown. Each spelling must
    // appear just once in the table, since the loop runs to the end and a later duplicate would
    // win.
    for (const auto& entry : kIsoLanguages) {
        if (entry.iso == language) code = entry.code;
    }
    if (code != PlatformLanguage::Chinese) return Code(code);

    // Chinese: a script subtag or modifier decides; a territory decides when there is no script.
    std::optional<PlatformLanguage> byScript;
    std::optional<PlatformLanguage> byTerritory;
    // Only the two script names are accepted here. ChineseVariant also knows territories, and
    // without this test "@tw" would be taken for a script and outrank the real subtags.
    if (modifier == "hans" || modifier == "hant") byScript = ChineseVariant(modifier);
    std::string_view rest =
        split == std::string_view::npos ? std::string_view{} : locale.substr(split + 1);
    // Each pass takes one subtag off the front of `rest`. For "zh-Hant-CN", "hant" sets byScript
    // to ChineseTraditional and "cn" sets byTerritory to ChineseSimplified. The script is asked
    // first below, so the result is 41.
    while (!rest.empty()) {
        const std::size_t next = rest.find_first_of("_-");
        const std::string tag = Lower(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
        // Length tells the kinds apart: four characters are tried as a script, anything else as a
        // territory. The first recognised tag of a kind stands, while an unrecognised one leaves
        // the slot open for a later tag. A script from the modifier is already in place and wins
        // over a subtag.
        if (tag.size() == 4) {
            if (!byScript) byScript = ChineseVariant(tag);
        } else if (!byTerritory) {
            byTerritory = ChineseVariant(tag);
        }
    }
    if (byScript) return Code(*byScript);
    if (byTerritory) return Code(*byTerritory);
    // Reached by "zh" alone or with unrecognised tags only. LanguageForDevice turns this code into
    // ChineseSimplified.
    return Code(PlatformLanguage::Chinese);
}

}  // namespace pelmora
