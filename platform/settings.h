// Deployment settings: values a deployment may change without a new build (ad latencies,
// service addresses, the built-in tuning record...). Defaults live in
// content/settings/deployment.json; `--setting NAME=VALUE` overrides one for a run.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pelmora {

class Settings {
  public:
    /// Merges the members of a JSON object file's document into the settings.
    void Merge(const nlohmann::json& object);
    /// Sets one value from text: parsed as JSON when it is valid JSON, else kept as a string.
    void Set(std::string_view name, std::string_view valueText);
    void SetJson(std::string_view name, nlohmann::json value);
    /// Parses "NAME=VALUE"; false when there is no '='.
    bool SetFromAssignment(std::string_view assignment);

    bool Has(std::string_view name) const { return values_.contains(name); }
    int GetInt(std::string_view name, int fallback = 0) const;
    float GetFloat(std::string_view name, float fallback = 0) const;
    bool GetBool(std::string_view name, bool fallback = false) const;
    std::string GetString(std::string_view name, std::string_view fallback = {}) const;
    const nlohmann::json* Get(std::string_view name) const;
    const nlohmann::json& All() const { return values_; }

  private:
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace pelmora
