/*
 * Converts hex strings or JSON number lists to a Color, collecting channels in a local array first
 * so that a failure midway leaves the caller's value alone.
 */
#include "platform/color_parse.h"

namespace pelmora {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    // Each pass reads one digit pair: "#ff8000" gives 1, 128/255 (about 0.502) and 0. With six
    // digits the loop ends before alpha, which stays 1.
    for (size_t i = 0; 1 + i * 2 < text.size(); ++i) {
        int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        c[i] = float(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadColor(const nlohmann::json& value, Color& out) {
    if (value.is_string()) return ParseColor(value.get_ref<const std::string&>(), out);
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        c[i] = value[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace pelmora
