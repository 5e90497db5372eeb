// UpshowInfo: a marker component for the information screens; it has no behaviour.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class UpshowInfo : public Component {};

}  // namespace pelmora
