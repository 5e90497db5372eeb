// layout_check.h - every text bound to a string entry, measured against its box in every
// language and in the pseudo-language, with the window's own fonts and fitting rules.
#pragma once

#include <string>

namespace pelmora {

/// Prints one "overflow" line per text that does not fit its box (language, word, file,
/// object, box, font, text) and a summary; returns 1 when a text overflows in one of the
/// fifteen languages (the pseudo-language's overflows are reported only), 2 on unreadable data.
int CheckLayout(const std::string& contentDir);

}  // namespace pelmora
