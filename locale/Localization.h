// Localization: the engine's one localisation package and the current display language.
//
// The package is read once per engine from content/locale/strings.json the first time anyone
// asks (Localization::Of). The current language is kept in the stored key "LANGUAGE" as its
// platform code, so it survives restarts; a stored code that is not a display language is
// ignored (English). Every language change bumps version(), which labels poll to refresh.
//
// When the data cannot be read the failure is logged once and every text reads "".
//
// The setting "language" = "pseudo" (development only, never stored) shows every text as
// PseudoText of its English: accented, bracketed and about 40 % longer, so a clipped or
// overflowing label is plain to see on any screen. Choosing a language from the list ends it.
#pragma once

#include <optional>
#include <string>

#include "locale/LocalizationPackage.h"
#include "platform/engine.h"
#include "state/PrefsKeys.h"

namespace pelmora {

class Localization : public EngineSystem {
  public:
    /// Stored key of the current language (an int: the platform language code).
    static constexpr const char* kLanguageKey = PrefsKeys::LANGUAGE;
    /// The localisation data inside the content folder.
    static constexpr const char* kStringsFile = "locale/strings.json";

    explicit Localization(Engine& engine);

    /// The engine's localisation holder, added (and its data read) on first use.
    static Localization& Of(Engine& engine);

    /// True when the localisation data loaded.
    bool loaded() const { return package_.has_value(); }
    /// The current display language (English when the data did not load).
    SupportedLanguages CurrentLanguage() const;
    /// Makes `language` current and stores it; values outside the enum are ignored.
    void SetCurrentLanguage(SupportedLanguages language);
    /// The text of `id` in the current language; "" when unknown or not loaded.
    std::string Text(WordIDs id) const;
    /// Bumped on every change of the current language.
    unsigned version() const { return version_; }
    /// True while the pseudo-language shows.
    bool pseudo() const { return pseudo_; }
    /// Back to the current language (the player chose one from the list).
    void EndPseudo();

  private:
    Engine& engine_;
    bool pseudo_ = false;
    std::optional<LocalizationPackage> package_;
    unsigned version_ = 0;
};

/// `text` in the pseudo-language: letters accented, the whole in brackets and padded to about
/// 1.4 times its length with filler words, so it wraps as a long translation would.
std::string PseudoText(const std::string& text);

}  // namespace pelmora
