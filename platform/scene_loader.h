// Scenes and templates from JSON files, and deep copies of objects.
//
// A scene file (content/scenes/NAME.json):
//   { "name": "Sample", "objects": [ OBJECT, ... ] }
// An OBJECT:
//   { "name": "Ball", "tag": "ball", "active": true,
//     "position": [0, 5, 0], "rotation": [0, 0, 45], "scale": [1, 1, 1],   // local; degrees
//     "components": [ { "type": "Rigidbody2D", "mass": 2, "enabled": true }, ... ],
//     "children": [ OBJECT, ... ] }
// A template instance is an OBJECT with "template": "character": a copy of
// content/templates/character.json (itself one OBJECT) on which the instance's own members are
// laid: "components" entries of a type the copy already has set those fields, other entries
// add components; "children" entries whose name matches a child of the copy patch that child,
// others add children; "overrides" maps a child path to a patch for a deeper object:
//   "overrides": { "Model/Body": { "active": false, "components": [ ... ] } }
//
// Reference fields hold paths, resolved once the whole scene is built: "Boy/Model" from the
// scene's roots, "./Model" from the root of the template instance (or template) that wrote it,
// "." for that root itself, "@icon" for the template named "icon". An optional ":Type" suffix
// names the component ("Boy:Playerlv3"). "" or null is an empty reference.
//
// Every fault (bad JSON, unknown component or field, wrong type, unresolved reference, missing
// template) is reported as "FILE: object 'PATH', field 'Component.field': what is wrong"; the
// load then fails without changing the running scene.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

class Engine;
class GameObject;
class Transform;
class Component;

/// Builds every object of a scene document, dormant (not yet awake). On failure `error`
/// holds every content error, one per line, and `built` what was made (for cleanup).
bool BuildScene(Engine& engine, const nlohmann::json& doc, std::string_view file,
                std::vector<GameObject*>* built, std::string* error);

/// Builds the prototype of template `name`; nullptr with `error` on a content error.
GameObject* BuildTemplate(Engine& engine, std::string_view name, std::string* error);

/// A dormant deep copy of `original` under `parent`: fresh components with copied fields,
/// references into the copied tree remapped to the copy.
GameObject* CloneTree(Engine& engine, const GameObject& original, Transform* parent);

/// The fields of a component as JSON (references as paths), for dumps and traces.
nlohmann::json DumpFields(Component& component);
/// An object and its subtree as JSON: name, tag, active, transform, components, children.
nlohmann::json DumpObject(GameObject& object);

}  // namespace pelmora
