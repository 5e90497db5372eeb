// LevelScript: the level kit as level scripts include it.
//
// The kit itself is stage/LevelKit.h (namespace lv); this header adds lv::Ui(), the level UI's
// own class, which only code above play/ may name.
#pragma once

#include "play/Uimanager.h"
#include "stage/LevelKit.h"

namespace pelmora::lv {

/// The level UI (Uimanager::instance), nullptr when the scene has none.
inline Uimanager* Ui() {
    return Uimanager::instance.get();
}

}  // namespace pelmora::lv
