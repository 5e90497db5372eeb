// BallFall: marks a falling ball of a level scene; no behaviour.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class BallFall : public Component {};

}  // namespace pelmora
