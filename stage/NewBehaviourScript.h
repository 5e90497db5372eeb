// NewBehaviourScript: kept on an old prop of a level scene; no behaviour.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class NewBehaviourScript : public Component {};

}  // namespace pelmora
