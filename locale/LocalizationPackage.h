// LocalizationPackage.h - the game's localised texts and the current display language.
//
// Load() reads the localisation data (content/locale/strings.json) and checks it whole: every
// display language is listed with its code and writing direction, and every text id has a
// non-empty text in every language. A package that loaded is therefore complete, and Text()
// never has to fall back.
//
// The package holds the current language in memory only; where it is kept across launches is
// the caller's business.
//
// Dependencies: standard library, nlohmann/json.
// Limitations: texts are UTF-8 as stored; no plural forms and no placeholders are applied.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "locale/SupportedLanguages.h"
#include "locale/WordIDs.h"

namespace pelmora {

class LocalizationPackage {
  public:
    /// Reads and checks the localisation data at `path`. On failure returns nullopt and, when
    /// `error` is given, sets it to one line naming the file, the word and the language, e.g.
    /// "content/locale/strings.json: word 'IQ_story', language 'Thai': missing text".
    /// The current language of the new package is English.
    static std::optional<LocalizationPackage> Load(const std::string& path, std::string* error);

    /// The language Text(id) answers in.
    SupportedLanguages CurrentLanguage() const { return current_; }
    /// Makes `language` current; a value outside the enum leaves the current language as it is.
    void SetCurrentLanguage(SupportedLanguages language);

    /// The text of `id` in the current language; "" for a value outside the enum.
    const std::string& Text(WordIDs id) const { return Text(id, current_); }
    /// The text of `id` in `language`; "" when either value is outside its enum.
    const std::string& Text(WordIDs id, SupportedLanguages language) const;

    /// True for languages written right to left (Arabic).
    static bool IsRightToLeft(SupportedLanguages language);

  private:
    LocalizationPackage() = default;

    SupportedLanguages current_ = SupportedLanguages::English;
    /// texts_[word index][language index], indices as in kWordIDs and kSupportedLanguages.
    std::array<std::array<std::string, kSupportedLanguages.size()>, kWordIDs.size()> texts_;
};

}  // namespace pelmora
