/*
 * Answers the level UI by reading PelmoraData and FibaseRemod directly, so its callers need
 * neither class. Mode and selection are static and work without a catalogue object; calls that
 * need an object test its instance first and report when there is none.
 */
#include "services/ShellAccess.h"

#include "services/FibaseRemod.h"
#include "state/PelmoraData.h"

namespace pelmora {

bool CatalogueExists(const Engine& engine) {
    return PelmoraData::instance || engine.FindObjectOfType<PelmoraData>(true);
}

ModChose CurrentMode() {
    return PelmoraData::mod;
}

void SetCurrentMode(ModChose mode) {
    PelmoraData::mod = mode;
}

bool CurrentIsSelect() {
    return PelmoraData::isSelect;
}

void AddCatalogue(GameObject& object) {
    object.AddComponent<PelmoraData>();
}

bool PlayNextLevel(Engine&) {
    if (!PelmoraData::instance) return false;
    return PelmoraData::instance->Playlevel();
}

// False also when no catalogue exists, so false alone does not promise that PlayNextLevel will
// succeed.
bool NoLevelToLoad(const Engine&) {
    return PelmoraData::instance && !PelmoraData::instance->HasLoadableLevel(PelmoraData::mod);
}

std::optional<LevelTuning> RemoteTuning(const Engine&) {
    if (!FibaseRemod::instance) return std::nullopt;
    const ApiLoadForPelmora& r = FibaseRemod::instance->dataConfig;
    LevelTuning t;
    t.DowKeyOnfalse = r.DowKeyOnfalse;
    t.timeDowKey = r.timeDowKey;
    t.timeDowKeyDomino = r.timeDowKeyDomino;
    t.level_Hide = r.level_Hide;
    return t;
}

bool ShowRatePrompt(const Engine&) {
    if (!FibaseRemod::instance) return false;
    FibaseRemod::instance->OnshowRate();
    return true;
}

}  // namespace pelmora
