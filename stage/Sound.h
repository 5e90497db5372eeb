// Sound: a marker on objects that carry a sound of a scene; it has no behaviour.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Sound : public Component {};

}  // namespace pelmora
