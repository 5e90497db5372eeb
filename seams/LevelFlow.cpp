/*
 * Holds the two shared slots through which other code reaches the level's UI and manager, with
 * neutral answers when a slot is empty.
 */
#include "seams/LevelFlow.h"

namespace pelmora {

LinkSlot<LevelUiLink>& LevelUi() {
    static LinkSlot<LevelUiLink> slot;
    return slot;
}

LinkSlot<LevelManagerLink>& LevelManager() {
    static LinkSlot<LevelManagerLink> slot;
    return slot;
}

int CurrentLevelNumber() {
    LevelManagerLink* m = LevelManager().get();
    return m ? m->LevelNumber() : 0;
}

int CurrentVariant() {
    LevelManagerLink* m = LevelManager().get();
    return m ? m->Variant() : 0;
}

bool RecordDeath(GameObject& who, bool candidate) {
    LevelUiLink* ui = LevelUi().get();
    // Only the first candidate's death is kept; later ones return false.
    if (!ui || !candidate || ui->DieObject()) return false;
    ui->DieObject() = &who;
    return true;
}

}  // namespace pelmora
