// PlayerTroll: a marker component without behaviour; troll-level scenes put it on some of
// their characters.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class PlayerTroll : public Component {};

}  // namespace pelmora
