// sdl_draw_check.h - checks that the drawing shortcuts leave the pixels as the plain drawing
// puts them: big opaque boxes filled as rectangles (with no outline under them), shapes off
// the screen skipped, and a shape's blended triangles put down together. Each case is drawn
// both ways by the software renderer into memory (no display needed) and compared.
#pragma once

#include <ostream>

namespace pelmora {

/// Runs every case, one line each on `out`; true when all hold.
bool CheckDrawingShortcuts(std::ostream& out);

}  // namespace pelmora
