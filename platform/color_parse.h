// color_parse.h - colours written as text in content files: "#rrggbb" or "#rrggbbaa".
//
// Shared by every loader that reads colour strings (picture sets, scenes), so one spelling
// means one colour everywhere.
// Limitations: hex digits only, upper or lower case; no names, no short "#rgb" form.
#pragma once

#include <string_view>

#include "platform/math.h"

namespace pelmora {

/// Reads "#rrggbb" (alpha 1) or "#rrggbbaa" into `out`, each channel 0..1. Returns false and
/// leaves `out` unchanged on anything else.
bool ParseColor(std::string_view text, Color* out);

}  // namespace pelmora
