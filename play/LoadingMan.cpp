/*
 * Runs the boot sequence: the launch is counted and the language settled, then a coroutine fills
 * the bar and loads the menu scene. Start finishes its work on the stored keys before it starts
 * LoadScennn, which carries on over later frames. The first 70 steps are only timed; real load
 * progress takes over after them.
 */
#include "play/LoadingMan.h"

#include <sstream>

#include "locale/LanguageManager.h"
#include "platform/prefs.h"
#include "state/ComfortSettings.h"
#include "state/PrefsKeys.h"

namespace pelmora {

void LoadingMan::Fields(FieldVisitor& v) {
    v.Field("txt", txt);
    v.Field("sld", sld);
    v.Field("isLoad", isLoad);
}

void LoadingMan::Start() {
    ComfortSettings::Apply(engine());
    PrefsStore& prefs = engine().prefs();
    prefs.SetInt(PrefsKeys::COUNT_OPEN,
                 prefs.HasKey(PrefsKeys::COUNT_OPEN) ? prefs.GetInt(PrefsKeys::COUNT_OPEN) + 1 : 1);
    // The launch is already counted here, so a loader with isLoad off still adds to COUNT_OPEN.
    if (!isLoad) return;
    if (prefs.GetInt(PrefsKeys::setlanguage) == 0) {
        prefs.SetInt(PrefsKeys::setlanguage, 1);
        LanguageManager::SetLanguageOnFirstOpen(engine());
    }
    StartRoutine(LoadScennn("Main"));
    // The ad manager of the boot scene starts its launch routine; without one there are no ads.
    if (GameObject* ads = engine().Find("AdmodADS")) ads->SendMessage("DelayOpenGAME");
}

Routine LoadingMan::LoadScennn(std::string scene) {
    for (int i = 0; i < 70; ++i) {
        if (sld) sld->SetValue(float(i) * 0.01f);
        if (txt) txt->text = std::to_string(i) + "%";
        co_await Wait(0.04);
    }
    std::shared_ptr<SceneLoadOperation> op = engine().LoadSceneAsync(scene);
    while (op && !op->isDone) {
        if (op->failed) {
            log().Error("LoadingMan: scene '" + scene + "' could not be loaded");
            co_return;
        }
        // A progress of 0.9 fills the bar. At 0.45 x is 0.5, below 0.7, so the bar holds at 69%
        // instead of jumping back.
        float x = op->progress / 0.9f;
        if (x > 1) {
            if (sld) sld->SetValue(1);
            if (txt) txt->text = "100%";
        } else if (x >= 0.7f) {
            std::ostringstream label;
            label << x * 100 << "%";
            if (sld) sld->SetValue(x);
            if (txt) txt->text = label.str();
        }
        co_await NextFrame();
    }
}

}  // namespace pelmora
