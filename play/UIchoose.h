// UIchoose: a marker component with no behaviour (scenes tag choice UI with it).
#pragma once

#include "platform/engine.h"

namespace pelmora {

class UIchoose : public Component {};

}  // namespace pelmora
