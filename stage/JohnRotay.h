// JohnRotay: marks a turning prop of a level scene; no behaviour.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class JohnRotay : public Component {};

}  // namespace pelmora
