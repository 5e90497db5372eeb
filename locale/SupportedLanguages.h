// SupportedLanguages.h - the fifteen display languages of the game.
//
// The values are the platform's own language codes (see DeviceLanguage.h), so a device code of
// a supported language converts to this enum unchanged. The names are the ones the localisation
// data keys its texts by; the settings drop-down shows each language under its own name.
//
// Dependencies: standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pelmora {

/// A display language; the value is the platform language code.
enum class SupportedLanguages : int {
    Arabic = 1,
    English = 10,
    French = 14,
    German = 15,
    Indonesian = 20,
    Japanese = 22,
    Korean = 23,
    Portuguese = 28,
    Russian = 30,
    Spanish = 34,
    Thai = 36,
    Turkish = 37,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
};

/// A language with its name as spelled in the enum.
struct LanguageName {
    SupportedLanguages language;
    std::string_view name;
    std::string_view ownName;  ///< the language's name in itself, as the settings list shows it
};

/// Every display language, in declaration order (the order of the settings drop-down).
inline constexpr std::array<LanguageName, 15> kSupportedLanguages{{
    {SupportedLanguages::Arabic, "Arabic", "العربية"},
    {SupportedLanguages::English, "English", "English"},
    {SupportedLanguages::French, "French", "Français"},
    {SupportedLanguages::German, "German", "Deutsch"},
    {SupportedLanguages::Indonesian, "Indonesian", "Bahasa Indonesia"},
    {SupportedLanguages::Japanese, "Japanese", "日本語"},
    {SupportedLanguages::Korean, "Korean", "한국어"},
    {SupportedLanguages::Portuguese, "Portuguese", "Português"},
    {SupportedLanguages::Russian, "Russian", "Русский"},
    {SupportedLanguages::Spanish, "Spanish", "Español"},
    {SupportedLanguages::Thai, "Thai", "ไทย"},
    {SupportedLanguages::Turkish, "Turkish", "Türkçe"},
    {SupportedLanguages::Vietnamese, "Vietnamese", "Tiếng Việt"},
    {SupportedLanguages::ChineseSimplified, "ChineseSimplified", "简体中文"},
    {SupportedLanguages::ChineseTraditional, "ChineseTraditional", "繁體中文"},
}};

/// Position of `language` in kSupportedLanguages; nullopt for a value outside the enum.
constexpr std::optional<std::size_t> LanguageIndex(SupportedLanguages language) {
    for (std::size_t i = 0; i < kSupportedLanguages.size(); ++i) {
        if (kSupportedLanguages[i].language == language) return i;
    }
    return std::nullopt;
}

/// The enum name of `language`, e.g. "ChineseSimplified"; "" for a value outside the enum.
constexpr std::string_view ToName(SupportedLanguages language) {
    const auto index = LanguageIndex(language);
    return index ? kSupportedLanguages[*index].name : std::string_view{};
}

/// The language whose enum name is exactly `name` (case-sensitive); nullopt when none is.
constexpr std::optional<SupportedLanguages> LanguageFromName(std::string_view name) {
    for (const auto& entry : kSupportedLanguages) {
        if (entry.name == name) return entry.language;
    }
    return std::nullopt;
}

/// The name `language` has in itself, e.g. "Deutsch"; "" for a value outside the enum.
constexpr std::string_view OwnName(SupportedLanguages language) {
    const auto index = LanguageIndex(language);
    return index ? kSupportedLanguages[*index].ownName : std::string_view{};
}

/// The language whose own name is exactly `ownName`; nullopt when none is.
constexpr std::optional<SupportedLanguages> LanguageFromOwnName(std::string_view ownName) {
    for (const auto& entry : kSupportedLanguages) {
        if (entry.ownName == ownName) return entry.language;
    }
    return std::nullopt;
}

/// The language whose value is `code`; nullopt when no display language has that code.
constexpr std::optional<SupportedLanguages> LanguageFromCode(int code) {
    for (const auto& entry : kSupportedLanguages) {
        if (static_cast<int>(entry.language) == code) return entry.language;
    }
    return std::nullopt;
}

}  // namespace pelmora
