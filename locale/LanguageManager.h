// LanguageManager: the settings panel's language drop-down and sound switch.
//
// Sits in the main menu. The drop-down lists the fifteen display languages by their enum
// names and opens on the current one; picking an option makes that language current (kept in
// the stored key "LANGUAGE" by Localization). The sound toggle pauses or resumes all game
// audio and stores "MUTE" (1 = muted). The first-open language is chosen by the boot scene,
// where no manager exists yet, so SetLanguageOnFirstOpen is class-wide.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"
#include "seams/ShellLinks.h"

namespace pelmora {

class LanguageManager : public Component, public MuteLink {
  public:
    /// The live manager; empty when the scene has none.
    static Ref<LanguageManager> instance;

    Ref<Dropdown> dropdowLanguge;   ///< the language list
    Ref<Toggle> setSound;           ///< on = sound plays
    Ref<GameObject> languagePanle;  ///< the settings panel
    bool isMute = false;            ///< "MUTE" = 1

    void Fields(FieldVisitor& v) override;
    /// "OnsetSound", "OpenSetting", "Select".
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Sets the current language from the device's locale: the same language when it is a
    /// display language, ChineseSimplified for Chinese without a script, else English.
    static void SetLanguageOnFirstOpen(Engine& engine);
    /// Makes the drop-down's chosen option the current language.
    void Select(Dropdown& dropdown);
    /// The sound toggle's handler: mute follows the toggle being off.
    void OnsetSound();
    /// Shows the settings panel.
    void OpenSetting();

    bool IsMute() const override { return isMute; }
};

}  // namespace pelmora
