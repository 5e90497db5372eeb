// ballSound: a marker on balls that carry a sound; it has no behaviour.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class ballSound : public Component {};

}  // namespace pelmora
