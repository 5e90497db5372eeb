/*
 * Keeps named values in one JSON object and hands them out as typed values with a fallback. Each
 * write replaces whatever the name held before, so the latest Merge or Set wins. The typed getters
 * look the name up through Get and convert only at reading time, so a missing name or a value they
 * cannot convert gives the caller's fallback instead of an error.
 */
#include "platform/settings.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>

namespace pelmora {

void Settings::Merge(const nlohmann::json& object) {
    if (!object.is_object()) return;
    // A member that is itself an object replaces the old one whole; its inner members are not
    // merged.
    for (auto& [k, v] : object.items()) values_[k] = v;
}

void Settings::Set(std::string_view name, std::string_view valueText) {
    // The last argument turns exceptions off, so invalid JSON comes back as a discarded value. The
    // text 12 becomes a number, true a boolean, and fast stays a string.
    auto parsed = nlohmann::json::parse(valueText, nullptr, false);
    values_[std::string(name)] =
        parsed.is_discarded() ? nlohmann::json(std::string(valueText)) : std::move(parsed);
}

void Settings::SetJson(std::string_view name, nlohmann::json value) {
    values_[std::string(name)] = std::move(value);
}

bool Settings::SetFromAssignment(std::string_view assignment) {
    auto eq = assignment.find('=');
    // The split is at the first '=': "a=b=c" sets a to "b=c", "a=" sets a to an empty string, and
    // "=5" is refused.
    if (eq == std::string_view::npos || eq == 0) return false;
    Set(assignment.substr(0, eq), assignment.substr(eq + 1));
    return true;
}

const nlohmann::json* Settings::Get(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &*it;
}

int Settings::GetInt(std::string_view name, int fallback) const {
    auto* v = Get(name);
    if (v && v->is_number_integer()) {
        // Clamped: a value beyond int's range must not wrap round to a small or negative one.
        if (v->is_number_unsigned()) return int(std::min<uint64_t>(v->get<uint64_t>(), INT_MAX));
        return int(std::clamp<int64_t>(v->get<int64_t>(), INT_MIN, INT_MAX));
    }
    if (v && v->is_number()) {
        double d = v->get<double>();
        // Only NaN differs from itself. It would pass through the clamp, and converting it to int
        // is undefined.
        if (!(d == d)) return fallback;
        return int(std::clamp(d, double(INT_MIN), double(INT_MAX)));
    }
    if (v && v->is_boolean()) return v->get<bool>() ? 1 : 0;
    return fallback;
}

float Settings::GetFloat(std::string_view name, float fallback) const {
    auto* v = Get(name);
    if (!v || !v->is_number()) return fallback;
    double d = v->get<double>();
    // Beyond float's range reads as the largest float rather than infinity.
    return float(std::clamp(d, -double(FLT_MAX), double(FLT_MAX)));
}

bool Settings::GetBool(std::string_view name, bool fallback) const {
    auto* v = Get(name);
    if (v && v->is_boolean()) return v->get<bool>();
    if (v && v->is_number()) return v->get<double>() != 0;
    return fallback;
}

std::string Settings::GetString(std::string_view name, std::string_view fallback) const {
    auto* v = Get(name);
    if (v && v->is_string()) return v->get<std::string>();
    // Numbers, booleans, arrays and objects come back as their JSON text; a JSON null counts as
    // missing.
    if (v && !v->is_null()) return v->dump();
    return std::string(fallback);
}

}  // namespace pelmora
