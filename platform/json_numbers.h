// Reading numbers out of documents that come from files or from outside.
//
// A JSON number may be far beyond what a float or an int holds (1e300, 99999999999); a plain
// get<float>() turns it into infinity and get<int>() into undefined behaviour. These helpers
// accept a number only when it fits the target type.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace pelmora {

/// A finite number within float's range.
inline bool JsonFloat(const nlohmann::json& v, float* out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    *out = float(d);
    return true;
}

/// A whole number within int's range (stored as an integer, or as a float with no fraction).
inline bool JsonInt(const nlohmann::json& v, int* out) {
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())) return false;
        *out = int(v.get<uint64_t>());
        return true;
    }
    if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        *out = int(n);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return false;
        *out = int(d);
        return true;
    }
    return false;
}

}  // namespace pelmora
