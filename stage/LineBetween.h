// LineBetween: draws a two-point line between two transforms (ropes of the props).
#pragma once

#include "platform/render.h"

namespace pelmora {

/// Sets `line` to the two points `a` and `b`; nothing when any is missing.
inline void DrawLineBetween(LineRenderer* line, Transform* a, Transform* b) {
    if (!line || !a || !b) return;
    if (line->positionCount() != 2) line->SetPositionCount(2);
    line->SetPosition(0, a->position());
    line->SetPosition(1, b->position());
}

}  // namespace pelmora
