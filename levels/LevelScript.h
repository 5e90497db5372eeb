// LevelScript: the level kit as level scripts include it.
//
// The kit itself is stage/LevelKit.h (namespace lv); this header adds lv::Ui(), the level UI's
// own class, which only code above play/ may name.
#pragma once

#include "play/ObjectShowInfor.h"
#include "play/Uimanager.h"
#include "stage/LevelKit.h"

namespace pelmora::lv {

/// The level UI (Uimanager::instance), nullptr when the scene has none.
inline Uimanager* Ui() {
    return Uimanager::instance.get();
}

/// Removes the level's info panel (ObjectShowInfor) if it is still shown.
inline void RemoveInfoPanel() {
    if (ObjectShowInfor* info = ObjectShowInfor::instance.get())
        info->engine().Destroy(&info->gameObject());
}

}  // namespace pelmora::lv
