#include "platform/settings.h"

namespace pelmora {

void Settings::Merge(const nlohmann::json& object) {
    if (!object.is_object()) return;
    for (auto& [k, v] : object.items()) values_[k] = v;
}

void Settings::Set(std::string_view name, std::string_view valueText) {
    auto parsed = nlohmann::json::parse(valueText, nullptr, false);
    values_[std::string(name)] =
        parsed.is_discarded() ? nlohmann::json(std::string(valueText)) : std::move(parsed);
}

void Settings::SetJson(std::string_view name, nlohmann::json value) {
    values_[std::string(name)] = std::move(value);
}

bool Settings::SetFromAssignment(std::string_view assignment) {
    auto eq = assignment.find('=');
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
    if (v && v->is_number()) return v->get<int>();
    if (v && v->is_boolean()) return v->get<bool>() ? 1 : 0;
    return fallback;
}

float Settings::GetFloat(std::string_view name, float fallback) const {
    auto* v = Get(name);
    return v && v->is_number() ? v->get<float>() : fallback;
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
    if (v && !v->is_null()) return v->dump();
    return std::string(fallback);
}

}  // namespace pelmora
