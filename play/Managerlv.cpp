/*
 * Prepares a level scene and hands Play over to that level's script. Awake publishes the manager,
 * then derives the level number from the scene name and uses it to draw the variant. OnPlay later
 * looks up the script by current mode and that number, so it depends on Awake having run.
 */
#include "play/Managerlv.h"

#include "platform/prefs.h"
#include "play/LevelScriptTable.h"
#include "seams/ShellLinks.h"
#include "services/ShellAccess.h"
#include "state/ComfortSettings.h"
#include "state/PrefsKeys.h"

namespace pelmora {

Ref<Managerlv> Managerlv::instance;

bool Managerlv::ParseLevelNumber(const std::string& sceneName, size_t prefixLength, int* out) {
    // At most nine digits are accepted, so the largest value, 999999999, fits a 32-bit int. On
    // failure `out` is left untouched.
    if (sceneName.size() <= prefixLength || sceneName.size() - prefixLength > 9) return false;
    int value = 0;
    for (size_t i = prefixLength; i < sceneName.size(); ++i) {
        char c = sceneName[i];
        if (c < '0' || c > '9') return false;
        // "StoryLv12" with prefix 7 gives 1, then 1 * 10 + 2 = 12.
        value = value * 10 + (c - '0');
    }
    *out = value;
    return true;
}

int Managerlv::DrawVariant(int level, int current, Random& random) {
    return LevelScripts().DrawVariant(level, current, random);
}

void Managerlv::Awake() {
    instance = this;
    ComfortSettings::Apply(engine());
    LevelManager().Publish(*this, *this);

    PrefsStore& prefs = engine().prefs();
    countlv = prefs.GetInt(PrefsKeys::Count_lv) + 1;
    prefs.SetInt(PrefsKeys::Count_lv, countlv);

    const std::string& scene = engine().activeSceneName();
    // The prefix comes from the scene's own name, not from the class-wide mode: a menu tap can
    // switch the mode while a level of the previous mode is still loading.
    const bool dominoScene = scene.rfind("Level", 0) == 0;
    size_t prefix = dominoScene ? 5 : 7;  // "Level" : "StoryLv", "TrollLv"
    if (dominoScene) {
        prefix = 5;  // "Level"
        if (!gameObject().GetComponentByName("DominoLevelManager") &&
            engine().registry().Has("DominoLevelManager"))
            gameObject().AddComponentByName("DominoLevelManager");
    }
    if (!ParseLevelNumber(scene, prefix, &ValueLevel)) {
        // Only a hand-made scene gets here; it plays as a level without a number.
        log().Error("Managerlv: scene name '" + scene +
                    "' does not end in a level number; Play will start nothing");
        // The failed parse leaves the old field value in place; 0 makes OnPlay skip the lookup.
        ValueLevel = 0;
    }

    if (CatalogueExists(engine()))
        scriptsts = DrawVariant(ValueLevel, scriptsts, random());
    else
        scriptsts = theScript;

    if (auto* ads = FindLink<AdsLink>(engine()))
        if (!ads->IsInterstitialReady()) ads->LoadInterstitial();
}

void Managerlv::OnDestroy() {
    // A newer manager may already have taken the slot, and its reference must survive this one's
    // destruction.
    if (instance.get() == this) instance.Reset();
    LevelManager().Withdraw(*this);
}

void Managerlv::OnPlay() {
    // A scene run on its own has no catalogue. It is added and the mode set before the lookup
    // below, which reads CurrentMode().
    if (!CatalogueExists(engine())) {
        AddCatalogue(gameObject());
        SetCurrentMode(modChoseToTest);
    }
    const LevelScriptEntry* entry =
        ValueLevel > 0 ? LevelScripts().Find(CurrentMode(), ValueLevel) : nullptr;
    if (!entry) {
        log().Info("Managerlv: no script for level " + std::to_string(ValueLevel));
        return;
    }
    (*entry)(*this);
}

}  // namespace pelmora
