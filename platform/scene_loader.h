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
// A template may itself use templates (a crane whose boom is an "arm"); overrides reach into
// them by child path ("Boom/Arm/Hand").
//
// An object-list template ({ "name": "level_shell", "objects": [ OBJECT, ... ] }) stands for
// several objects: its instance puts them in the list where it stands; "parts" picks some of
// them, in its order; "overrides" paths start with a part's name.
// "repeat" copies an entry "count" times, each copy moved by "step" from the one before
// ("position", "rotation": degrees or [x, y, z]); "name" numbers the copies, the first N
// standing alone becoming "start", "start" + 1, ... (default 1).
// "choice": true flags a candidate: the scene makes its choice marker (the game's marker
// template, pointing at it), named "Marker" + its name or "choiceName", its visual root moved
// by "choiceOffset": [x, y]. Markers follow the candidates' order, a number (1, 2, ...)
// instead of true giving the place; they are built at the scene's { "choiceMarkers": true }
// entry (for the candidates listed before it), else after the scene's last object.
// A colour is [r, g, b], [r, g, b, a], "#rrggbb" or "#rrggbbaa".
//   { "name": "StoryLv1", "objects": [
//       { "template": "level_shell", "overrides": { "CameraRig": { "position": [0, 1.5] } } },
//       { "name": "Boy", "template": "character", "choice": true, "position": [-3, 0] },
//       { "name": "Plank", "repeat": { "count": 30, "step": { "position": [0.5, 0] },
//                                      "name": "Plank (N)" }, "components": [ ... ] },
//       { "choiceMarkers": true },
//       { "name": "Story1", "components": [ { "type": "Story1", "boy": "Boy:Playerlv3" } ] } ] }
//
// A scene may be built on another scene instead of copying it: "base" names that scene, whose
// objects (and their choice markers) come first; "overrides" maps a path from one of its root
// objects to a patch laid on that object as on a template copy (fields of a component it has,
// added components and children, "active", transform); "objects", optional here, are added
// after them. "name" is the scene's own. A base may have a base; a missing base, or one that
// leads back to the scene, is a content error of the file that names it.
//   { "name": "StoryLv21", "base": "TrollLv1",
//     "overrides": { "Managerlv": { "components": [ { "type": "Managerlv", "level": 21 } ] },
//                    "Stage/Beam": { "position": [0, 1.2] } },
//     "objects": [ { "name": "Sign", "template": "prop" } ] }
// `pelmora-sim fmt` keeps content files in one layout (apps/common/content_format.h).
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
