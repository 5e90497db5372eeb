#include "locale/Localization.h"

#include "platform/prefs.h"

namespace pelmora {

Localization::Localization(Engine& engine) : engine_(engine) {
    std::string error;
    package_ = LocalizationPackage::Load(engine.content().Path(kStringsFile), &error);
    if (!package_) {
        engine.log().Error("Localization: " + error);
        return;
    }
    PrefsStore& prefs = engine.prefs();
    if (prefs.HasKey(kLanguageKey)) {
        if (auto lang = LanguageFromCode(prefs.GetInt(kLanguageKey)))
            package_->SetCurrentLanguage(*lang);
        else
            engine.log().Info("Localization: stored language code " +
                              std::to_string(prefs.GetInt(kLanguageKey)) +
                              " is not a display language; using English");
    }
}

Localization& Localization::Of(Engine& engine) {
    if (auto* l = engine.GetSystem<Localization>()) return *l;
    return *engine.AddSystem(std::make_unique<Localization>(engine));
}

SupportedLanguages Localization::CurrentLanguage() const {
    return package_ ? package_->CurrentLanguage() : SupportedLanguages::English;
}

void Localization::SetCurrentLanguage(SupportedLanguages language) {
    if (!LanguageIndex(language)) return;
    if (package_) package_->SetCurrentLanguage(language);
    engine_.prefs().SetInt(kLanguageKey, int(language));
    ++version_;
}

std::string Localization::Text(WordIDs id) const {
    return package_ ? package_->Text(id) : "";
}

}  // namespace pelmora
