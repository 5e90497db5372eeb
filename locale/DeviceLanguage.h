// DeviceLanguage.h - the first-open display language from the device's language.
//
// Devices report their language as a platform language code (PlatformLanguage below); a POSIX
// locale string such as "pt_BR.UTF-8" is first turned into that code. The display languages of
// SupportedLanguages use the same codes.
//
// Dependencies: standard library only.
#pragma once

#include <string_view>

#include "locale/SupportedLanguages.h"

namespace pelmora {

/// The platform's language codes, as devices report them.
enum class PlatformLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,  ///< Chinese without a script
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

/// The display language for a device whose language is `platformLanguageCode`: the same
/// language when it is a display language, ChineseSimplified for Chinese without a script (6),
/// English for every other code (English itself, unsupported and out-of-range codes).
SupportedLanguages LanguageForDevice(int platformLanguageCode);

/// The platform language code of a locale string "language[_TERRITORY][.codeset][@modifier]"
/// (also "-" separated tags such as "zh-Hant-TW"). Chinese goes by script, then territory:
/// Hans, CN, SG -> ChineseSimplified; Hant, TW, HK, MO -> ChineseTraditional; bare "zh" ->
/// Chinese. "C", "POSIX" and "" give English; a language without a code gives Unknown (42).
int PlatformLanguageCodeFromLocale(std::string_view posixLocale);

}  // namespace pelmora
