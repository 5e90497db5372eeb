// cccc: kept on an old prop of a level scene; no behaviour.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class cccc : public Component {};

}  // namespace pelmora
