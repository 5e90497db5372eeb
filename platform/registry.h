// The component registry: every component type by the name scene files use.
//
// Each subsystem registers its components in one explicit function (no static
// initialisation): `RegisterPlatformComponents(registry)`, `RegisterStageComponents(...)`...
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace pelmora {

class Component;
class Collider2D;
struct Collision2D;

/// Which per-frame calls a component type overrides; the frame loop only visits those. The 2D
/// world hands collisions and trigger entries only to the types with `contacts2D`.
struct ComponentTraits {
    bool fixedUpdate = true;
    bool update = true;
    bool lateUpdate = true;
    bool contacts2D = true;
};

/// How a scene's `"choice": true` becomes a marker object: an instance of `templateName` whose
/// component `component` gets the candidate in its reference field `field`; "choiceOffset"
/// moves the marker's child at `offsetChild` ("" for the marker itself).
struct ChoiceMarkerForm {
    std::string templateName;
    std::string component;
    std::string field;
    std::string offsetChild;
};

class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    /// Registers T under `name` (the name scene files and messages use).
    template <class T>
    void Add(std::string name) {
        // A type that does not override a call has the base class's member pointer type.
        ComponentTraits traits{
            !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>,
            !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
            !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>,
            !std::is_same_v<decltype(&T::OnCollisionEnter2D),
                            void (Component::*)(const Collision2D&)> ||
                !std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Component::*)(Collider2D&)>};
        AddFactory(
            std::move(name), typeid(T), [] { return std::make_unique<T>(); }, traits);
    }
    void AddFactory(std::string name, const std::type_info& type, Factory factory,
                    ComponentTraits traits = {});
    /// The per-frame calls of a registered type (all of them for unknown names).
    const ComponentTraits& Traits(std::string_view name) const;

    /// Makes a component by name; nullptr when the name is unknown.
    std::unique_ptr<Component> Create(std::string_view name) const;
    /// The registered name of a type; nullptr when it was never registered.
    const std::string* NameOf(const std::type_info& type) const;
    /// The stored name string for `name` (stable address), nullptr when unknown.
    const std::string* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    /// Every registered name, sorted.
    std::vector<std::string> Names() const;

    /// The game's choice marker; without one a `"choice"` flag is a content error.
    void SetChoiceMarker(ChoiceMarkerForm form) { choiceMarker_ = std::move(form); }
    const ChoiceMarkerForm& choiceMarker() const { return choiceMarker_; }

  private:
    ChoiceMarkerForm choiceMarker_;
    struct Entry {
        std::string name;
        Factory factory;
        ComponentTraits traits;
    };
    std::map<std::string, Entry, std::less<>> byName_;
    std::unordered_map<std::type_index, const std::string*> byType_;
};

}  // namespace pelmora
