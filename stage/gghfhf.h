// gghfhf: kept on an old prop of a level scene; no behaviour.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class gghfhf : public Component {};

}  // namespace pelmora
