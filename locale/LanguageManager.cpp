/*
 * Connects the settings controls to the stored language and mute state. Start fills the drop-down
 * and listens to it; a pick, by that listener or by the "Select" message, goes through Select to
 * Localization. OnsetSound applies the mute state to the audio and stores it, and Awake and Start
 * read it back. SetLanguageOnFirstOpen works without an instance, going from the device locale
 * through a platform code to a display language.
 */
#include "locale/LanguageManager.h"

#include "locale/DeviceLanguage.h"
#include "locale/Localization.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "state/PrefsKeys.h"

namespace pelmora {

Ref<LanguageManager> LanguageManager::instance;

void LanguageManager::Fields(FieldVisitor& v) {
    v.Field("dropdowLanguge", dropdowLanguge);
    v.Field("setSound", setSound);
    v.Field("languagePanle", languagePanle);
}

void LanguageManager::Messages(MessageTable& t) {
    t.On("OnsetSound", [this] { OnsetSound(); });
    t.On("OpenSetting", [this] { OpenSetting(); });
    t.On("Select", [this] {
        if (dropdowLanguge) Select(*dropdowLanguge);
    });
}

void LanguageManager::Awake() {
    instance = this;
    // Read here rather than on the first frame so the menu, whose first frame may come
    // earlier, already sees the stored switch.
    isMute = engine().prefs().GetInt(PrefsKeys::MUTE) == 1;
}

void LanguageManager::Start() {
    isMute = engine().prefs().GetInt(PrefsKeys::MUTE) == 1;
    // Set without notifying, so that restoring the stored state does not count as the player
    // flipping the switch.
    if (setSound) setSound->SetIsOnWithoutNotify(!isMute);

    if (Dropdown* d = dropdowLanguge.get()) {
        d->ClearOptions();
        std::vector<std::string> names;
        // Each language is listed under its own name, so a player who cannot read the current
        // language still finds theirs.
        for (const auto& entry : kSupportedLanguages) names.emplace_back(entry.ownName);
        d->AddOptions(names);
        std::string current(OwnName(Localization::Of(engine()).CurrentLanguage()));
        // The current entry is found by its own name and set silently, before the listener is
        // added. A notification here would run Select and end the pseudo-language just by opening
        // the menu.
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == current) {
                d->SetValueWithoutNotify(int(i));
                d->RefreshShownValue();
                break;
            }
        }
        // The listener holds a Ref instead of a bare `this` and tests it on each call, as the
        // drop-down may outlive the manager.
        Ref<LanguageManager> self(this);
        d->onValueChanged.AddListener([self](int) {
            if (self && self->dropdowLanguge) self->Select(*self->dropdowLanguge);
        });
    }
}

void LanguageManager::OnDestroy() {
    if (instance == this) instance.Reset();
}

void LanguageManager::SetLanguageOnFirstOpen(Engine& engine) {
    std::string locale = engine.device().LocaleName();
    SupportedLanguages lang = LanguageForDevice(PlatformLanguageCodeFromLocale(locale));
    Localization::Of(engine).SetCurrentLanguage(lang);
    engine.log().Info("LanguageManager: device locale '" + locale + "' -> " +
                      std::string(ToName(lang)));
}

void LanguageManager::Select(Dropdown& dropdown) {
    // Select goes by the option's text, not its index, so the order of the list does not matter.
    std::string name = dropdown.selectedText();
    auto lang = LanguageFromOwnName(name);
    if (!lang) lang = LanguageFromName(name);  // a list filled with the enum names
    if (lang) {
        Localization& l = Localization::Of(engine());
        // While the pseudo-language is on, Localization::Text ignores the current language, so it
        // has to end for the choice to show.
        l.EndPseudo();
        l.SetCurrentLanguage(*lang);
    } else {
        log().Error("LanguageManager: option '" + name + "' of '" + dropdown.gameObject().path() +
                    "' is not a display language");
    }
}

void LanguageManager::OnsetSound() {
    // With no toggle wired, `on` comes from isMute itself, so the present state is applied and
    // stored again unchanged.
    bool on = setSound ? setSound->isOn() : !isMute;
    log().Info(std::string("LanguageManager: sound toggle ") + (on ? "on" : "off"));
    isMute = !on;
    if (AudioSystem* audio = AudioOf(engine())) audio->SetGlobalPause(isMute);
    engine().prefs().SetInt(PrefsKeys::MUTE, isMute ? 1 : 0);
}

void LanguageManager::OpenSetting() {
    if (languagePanle) languagePanle->SetActive(true);
}

}  // namespace pelmora
