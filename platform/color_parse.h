// Colour values written in content files and settings.
//
// A colour is "#rrggbb" or "#rrggbbaa" (hex digits, either case; alpha 1 when left out), or in
// JSON also a list of 3 or 4 numbers from 0 to 1 ([r, g, b] or [r, g, b, a]).
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/math.h"

namespace pelmora {

/// Parses "#rrggbb" or "#rrggbbaa"; false (and `out` untouched) for anything else.
bool ParseColor(std::string_view text, Color& out);
/// Reads a colour string or a list of 3 or 4 numbers; false (and `out` untouched) otherwise.
bool ReadColor(const nlohmann::json& value, Color& out);

}  // namespace pelmora
