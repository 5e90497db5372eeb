// B41Gun: marks the gun prop of a story level; no behaviour.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class B41Gun : public Component {};

}  // namespace pelmora
