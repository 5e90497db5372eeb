/*
 * Turns scene and template JSON into trees of game objects, copies such trees and writes them back
 * as JSON. Building has two passes that share one BuildContext: the first creates objects and
 * components and reads plain values, the second assigns references, once the objects they may name
 * exist. Errors are collected in the context, so one run can report many, and any error makes the
 * build fail. A template is built once as a prototype; an instance is a clone of it that the
 * entry's JSON then patches. Reading, linking, copying and dumping all visit a component through
 * its Fields method.
 */
#include "platform/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <variant>

#include "platform/color_parse.h"
#include "platform/engine.h"
#include "platform/json_numbers.h"

namespace pelmora {

using nlohmann::json;

namespace {

// ---- reading values -------------------------------------------------------------------------

const char* KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        // The JSON library keeps signed, unsigned and floating numbers as separate types; they
        // share this label.
        default:
            return "a number";
    }
}

bool ReadFloat(const json& v, float& out) {
    return JsonFloat(v, &out);
}

// Writes elements as it goes, so a failure can leave `out` half filled; callers pass a scratch
// array and copy it only on success. Elements beyond the list's length keep their old value.
bool ReadVec(const json& v, float* out, size_t minN, size_t maxN) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (!ReadFloat(v[i], out[i])) return false;
    return true;
}

// `out` changes only on success. A list of two keeps the present z: (1, 2, 5) read from [7, 8]
// becomes (7, 8, 5).
bool ReadVec3(const json& v, Vec3& out) {
    float f[3] = {out.x, out.y, 0};
    if (v.is_array() && v.size() == 2) f[2] = out.z;
    if (!ReadVec(v, f, 2, 3)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

// ---- build context --------------------------------------------------------------------------

struct LinkJob {
    Component* component;
    // Points into the JSON document, which must therefore outlive the link pass.
    const json* fields;
    // Null outside a template instance. BuildTemplate fills it in with the template's root before
    // linking; in a scene it stays null and "./" paths are refused.
    GameObject* base;  // what "./" paths start from
    // The object's path when the job was recorded, used in messages only; a repeat may rename the
    // object afterwards.
    std::string where;
};

struct BuildContext {
    BuildContext(Engine& e, std::string f, bool templateFile)
        : engine(e), file(std::move(f)), inTemplate(templateFile) {}

    Engine& engine;
    // Prefix of each message. BuildSceneDoc swaps it while it builds a base scene, so errors name
    // the file they come from.
    std::string file;
    std::vector<std::string> errors;
    // Kept in the order the JSON was applied. When a patch sets a reference again, its job comes
    // later and its value wins.
    std::vector<LinkJob> links;
    std::vector<GameObject*> sceneRoots;  // for absolute paths; empty inside templates
    bool inTemplate = false;

    // Objects flagged "choice", in scene order; markers are made for them by the scene.
    struct Candidate {
        GameObject* object;
        double rank;  // the marker's place among the candidates
        Vec2 offset;
        std::string markerName;  // "" for "Marker" and the candidate's name
    };
    std::vector<Candidate> candidates;
    // Index of the first candidate BuildMarkers has not handled yet; those before it belong to
    // earlier batches.
    size_t candidatesMarked = 0;
    // A deque, because emplace_back leaves existing elements where they are. In a vector, growth
    // would move them and break the pointers that LinkJob holds.
    std::deque<json> generated;           // JSON the loader writes itself (kept for the link pass)
    std::vector<std::string> groupsOpen;  // object-list templates being expanded

    // Records the problem and lets the build go on. A line looks like "content/scenes/a.json:
    // object 'Room/Door', field 'tag': expected a string".
    void Error(const std::string& objectPath, const std::string& field, const std::string& what) {
        std::string line = file + ": object '" + objectPath + "'";
        if (!field.empty()) line += ", field '" + field + "'";
        line += ": " + what;
        errors.push_back(line);
    }
};

// Reads every non-reference field from a component's JSON; notes the keys it knows.
class JsonReader final : public FieldVisitor {
  public:
    JsonReader(BuildContext& ctx, const json& fields, std::string where, std::string type)
        : ctx_(ctx), fields_(fields), where_(std::move(where)), type_(std::move(type)) {}

    // Filled by Take with every field name the component asks for, present in the JSON or not.
    // ApplyPatch compares the JSON's keys with it to find unknown ones.
    std::set<std::string> known;

    // Besides true and false it takes the integers 0 and 1. The is_number_integer test refuses
    // 1.0.
    void Field(const char* name, bool& v) override {
        if (auto* j = Take(name)) {
            if (j->is_boolean())
                v = j->get<bool>();
            else if (int n = -1; JsonInt(*j, &n) && j->is_number_integer() && (n == 0 || n == 1))
                v = n == 1;
            else
                Bad(name, "true or false", *j);
        }
    }
    void Field(const char* name, int& v) override {
        if (auto* j = Take(name)) {
            if (int n = 0; JsonInt(*j, &n))
                v = n;
            else
                Bad(name, "a whole number", *j);
        }
    }
    void Field(const char* name, float& v) override {
        if (auto* j = Take(name))
            if (!ReadFloat(*j, v)) Bad(name, "a number", *j);
    }
    void Field(const char* name, std::string& v) override {
        if (auto* j = Take(name)) {
            if (j->is_string())
                v = j->get<std::string>();
            else
                Bad(name, "a string", *j);
        }
    }
    void Field(const char* name, Vec2& v) override {
        if (auto* j = Take(name)) {
            float f[2] = {v.x, v.y};
            if (ReadVec(*j, f, 2, 2))
                v = {f[0], f[1]};
            else
                Bad(name, "a list of 2 numbers", *j);
        }
    }
    void Field(const char* name, Vec3& v) override {
        if (auto* j = Take(name))
            if (!ReadVec3(*j, v)) Bad(name, "a list of 2 or 3 numbers", *j);
    }
    void Field(const char* name, Color& v) override {
        if (auto* j = Take(name))
            if (!ReadColor(*j, v))
                Bad(name, "a colour ([r, g, b], [r, g, b, a], \"#rrggbb\" or \"#rrggbbaa\")", *j);
    }
    // All or nothing: elements go to `tmp` and replace the old list only when each one could be
    // read. The new list is not appended to the default, and an empty one clears it.
    template <class T, class F>
    void List(const char* name, std::vector<T>& out, const char* expected, F read) {
        if (auto* j = Take(name)) {
            if (!j->is_array()) return Bad(name, expected, *j);
            std::vector<T> tmp;
            for (auto& e : *j) {
                T t{};
                if (!read(e, t)) return Bad(name, expected, *j);
                tmp.push_back(t);
            }
            out = std::move(tmp);
        }
    }
    void Field(const char* name, std::vector<int>& v) override {
        // is_number_integer refuses an element written as 2.0, whatever JsonInt makes of it.
        List(name, v, "a list of whole numbers",
             [](const json& e, int& t) { return e.is_number_integer() && JsonInt(e, &t); });
    }
    void Field(const char* name, std::vector<float>& v) override {
        List(name, v, "a list of numbers", [](const json& e, float& t) { return ReadFloat(e, t); });
    }
    void Field(const char* name, std::vector<std::string>& v) override {
        List(name, v, "a list of strings", [](const json& e, std::string& t) {
            if (!e.is_string()) return false;
            t = e.get<std::string>();
            return true;
        });
    }
    void Field(const char* name, std::vector<Vec2>& v) override {
        List(name, v, "a list of [x, y] points", [](const json& e, Vec2& t) {
            float f[2];
            if (!ReadVec(e, f, 2, 2)) return false;
            t = {f[0], f[1]};
            return true;
        });
    }
    void Field(const char* name, std::vector<Vec3>& v) override {
        List(name, v, "a list of [x, y, z] points",
             [](const json& e, Vec3& t) { return ReadVec3(e, t); });
    }
    // References are resolved in the link pass; here they are only checked for shape.
    void RefField(const char* name, RefSlot&) override {
        if (auto* j = Take(name))
            if (!j->is_string() && !j->is_null()) Bad(name, "a path (string) or null", *j);
    }
    void RefListField(const char* name, RefListSlot&) override {
        if (auto* j = Take(name)) {
            if (!j->is_array()) return Bad(name, "a list of paths", *j);
            for (auto& e : *j)
                if (!e.is_string() && !e.is_null()) return Bad(name, "a list of paths", *j);
        }
    }

  private:
    // Notes the name before looking it up, so `known` is complete after one visit even when the
    // JSON sets few fields. Null means the key is absent and the field keeps its value.
    const json* Take(const char* name) {
        known.insert(name);
        auto it = fields_.find(name);
        return it == fields_.end() ? nullptr : &*it;
    }
    // Reports the field as "Type.name". The field itself is not touched, so it keeps the value it
    // had.
    void Bad(const char* name, const char* expected, const json& got) {
        ctx_.Error(where_, type_ + "." + name,
                   std::string("expected ") + expected + ", got " + KindOf(got));
    }

    BuildContext& ctx_;
    const json& fields_;
    std::string where_;
    std::string type_;
};

// Finds the object a reference path names. "@Name" is a template's prototype, "." and "./..."
// start at `base`, and other paths start at a root object. On a failed lookup it returns null with
// the reason in `why`.
GameObject* ResolvePath(BuildContext& ctx, std::string path, GameObject* base, std::string* why) {
    // Text from the last ':' on plays no part in the lookup: "Room/Door:X" searches for
    // "Room/Door". Which component is taken is left to the slot's Assign.
    if (auto colon = path.rfind(':'); colon != std::string::npos) path.resize(colon);
    if (path.empty()) return nullptr;
    if (path[0] == '@') {
        std::string err;
        // The reference goes to the prototype itself, not to a copy. Everything after '@' is the
        // template's name, so a path into the template cannot be given.
        GameObject* proto = ctx.engine.Template(path.substr(1), &err);
        if (!proto) *why = "template '" + path.substr(1) + "' cannot be loaded: " + err;
        return proto;
    }
    if (path == ".") return base;
    if (path.rfind("./", 0) == 0) {
        if (!base) {
            *why = "a relative path needs a template instance";
            return nullptr;
        }
        Transform* t = base->transform().Find(path.substr(2));
        if (!t) *why = "no object '" + path.substr(2) + "' below '" + base->name() + "'";
        return t ? &t->gameObject() : nullptr;
    }
    // "/Room/Door/Knob" and "Room/Door/Knob" mean the same: `first` is "Room" and `rest` is
    // "Door/Knob". Both are views into `path`, which must not change from here on.
    std::string_view p = path;
    if (p.front() == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? "" : p.substr(slash + 1);
    // Several roots may share a name. The search goes on to the next one when the rest of the path
    // does not exist below the first.
    auto search = [&](const std::vector<GameObject*>& roots) -> GameObject* {
        for (GameObject* r : roots)
            if (r->name() == first && !r->isDestroyed())
                if (Transform* t = r->transform().Find(rest)) return &t->gameObject();
        return nullptr;
    };
    // The scene's own roots come first, so they win over a kept object with the same path.
    if (GameObject* g = search(ctx.sceneRoots)) return g;
    // Objects kept across scene loads (the level catalogue) may be referenced too.
    std::vector<GameObject*> kept;
    for (GameObject* r : ctx.engine.roots())
        if (!r->isDormant() && r->isPersistent()) kept.push_back(r);
    if (GameObject* g = search(kept)) return g;
    *why = ctx.inTemplate ? "a template can only use relative paths (\"./...\") or \"@template\""
                          : "no object at path '" + path + "'";
    return nullptr;
}

// Assigns the reference fields of a component from its JSON.
class JsonLinker final : public RefFieldVisitor {
  public:
    JsonLinker(BuildContext& ctx, const LinkJob& job) : ctx_(ctx), job_(job) {}
    // An absent key leaves the slot as it is, which lets a patch keep the reference the clone got
    // from its prototype; an explicit null clears it. A value of the wrong type returns quietly,
    // as JsonReader has already reported it.
    void RefField(const char* name, RefSlot& slot) override {
        auto it = job_.fields->find(name);
        if (it == job_.fields->end()) return;
        if (it->is_null()) return (void)slot.Assign(nullptr);
        if (!it->is_string()) return;
        Link(name, it->get<std::string>(), slot);
    }
    void RefListField(const char* name, RefListSlot& slot) override {
        auto it = job_.fields->find(name);
        if (it == job_.fields->end() || !it->is_array()) return;
        // The slot list takes the JSON list's length, so a patch replaces the whole list. Null and
        // "" become empty slots that keep their place, and the other indices still match the JSON.
        slot.Resize(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            if (e.is_null() || (e.is_string() && e.get<std::string>().empty())) {
                slot.At(i).Assign(nullptr);
                continue;
            }
            if (e.is_string())
                Link(std::string(name) + "[" + std::to_string(i) + "]", e.get<std::string>(),
                     slot.At(i));
        }
    }

  private:
    // `name` includes the index for list entries, so a message can point to "Type.field[2]".
    void Link(const std::string& name, const std::string& path, RefSlot& slot) {
        std::string field = job_.component->typeName() + "." + name;
        if (path.empty()) return (void)slot.Assign(nullptr);
        std::string why;
        GameObject* target = ResolvePath(ctx_, path, job_.base, &why);
        if (!target) return ctx_.Error(job_.where, field, "unresolved reference: " + why);
        // The object was found, but the slot could not take it; this gets its own message, apart
        // from an unresolved path.
        if (!slot.Assign(target))
            ctx_.Error(job_.where, field,
                       "'" + path + "' has no component of the type this field holds");
    }
    BuildContext& ctx_;
    const LinkJob& job_;
};

// The members ApplyPatch lets through. "template" and "repeat" are acted on by BuildObject and
// BuildEntry, but the same JSON object reaches ApplyPatch afterwards, so they have to be listed
// too.
const std::set<std::string> kObjectKeys = {"name",         "tag",        "active",     "position",
                                           "rotation",     "scale",      "components", "children",
                                           "template",     "overrides",  "note",       "choice",
                                           "choiceOffset", "choiceName", "repeat"};

// Declared ahead because the builders are mutually recursive: BuildEntry expands a list entry,
// BuildObject creates one object, and ApplyPatch fills it in and calls BuildEntry for its
// children.
GameObject* BuildObject(BuildContext& ctx, const json& obj, Transform* parent, GameObject* base,
                        const std::string& parentPath, bool asRoot);
void BuildEntry(BuildContext& ctx, const json& obj, Transform* parent, GameObject* base,
                const std::string& parentPath, bool asRoot, std::vector<GameObject*>* out);

// Applies an object's JSON to `g`. With `merging`, `g` already has content from a template or a
// base scene, so components and named children are matched with existing ones before new ones are
// added. Without it, each listed entry creates something new. A bad member is reported and
// skipped, and the others still apply.
void ApplyPatch(BuildContext& ctx, GameObject& g, const json& patch, GameObject* base,
                bool merging) {
    // Taken again after a new name is set below, so later messages show the new path.
    std::string where = g.path();
    if (!patch.is_object()) {
        ctx.Error(where, "", std::string("expected an object, got ") + KindOf(patch));
        return;
    }
    for (auto& [k, v] : patch.items())
        if (!kObjectKeys.contains(k)) ctx.Error(where, k, "unknown member of an object");
    if (auto it = patch.find("name"); it != patch.end()) {
        if (it->is_string())
            g.SetName(it->get<std::string>());
        else
            ctx.Error(where, "name", "expected a string");
        where = g.path();
    }
    if (auto it = patch.find("tag"); it != patch.end()) {
        if (it->is_string())
            g.SetTag(it->get<std::string>());
        else
            ctx.Error(where, "tag", "expected a string");
    }
    if (auto it = patch.find("active"); it != patch.end()) {
        if (it->is_boolean())
            g.SetActive(it->get<bool>());
        else
            ctx.Error(where, "active", "expected true or false");
    }
    if (auto it = patch.find("choice"); it != patch.end()) {
        Vec2 offset{0, 0};
        if (auto off = patch.find("choiceOffset"); off != patch.end()) {
            float f[2] = {0, 0};
            if (ReadVec(*off, f, 2, 2))
                offset = {f[0], f[1]};
            else
                ctx.Error(where, "choiceOffset", "expected [x, y]");
        }
        // `true` takes the next place by count: the third flagged object gets 3. A number sets the
        // place directly, and 1.5 would stand between places 1 and 2.
        if (ctx.inTemplate)
            ctx.Error(where, "choice", "only objects of a scene can be choice candidates");
        else if (it->is_boolean() && it->get<bool>())
            ctx.candidates.push_back({&g, double(ctx.candidates.size() + 1), offset, {}});
        else if (it->is_number() && it->get<double>() >= 1)
            ctx.candidates.push_back({&g, it->get<double>(), offset, {}});
        else if (!it->is_boolean())
            ctx.Error(where, "choice", "expected true, false or a place number from 1");
        // The name goes to the candidate this same patch has just added. The test against `g`
        // matters when "choice" was false or wrong and nothing was added, as the last candidate is
        // then another object. Children are handled further down, so they cannot have added theirs
        // yet.
        if (auto n = patch.find("choiceName"); n != patch.end()) {
            if (!n->is_string() || n->get<std::string>().empty())
                ctx.Error(where, "choiceName", "expected the marker's name");
            else if (!ctx.candidates.empty() && ctx.candidates.back().object == &g)
                ctx.candidates.back().markerName = n->get<std::string>();
        }
    } else if (patch.contains("choiceOffset") || patch.contains("choiceName")) {
        ctx.Error(where, patch.contains("choiceOffset") ? "choiceOffset" : "choiceName",
                  "only a choice candidate has a marker to place or name");
    }
    Transform& t = g.transform();
    if (auto it = patch.find("position"); it != patch.end()) {
        // Starts from the current position, so [x, y] in a patch keeps the template's z.
        Vec3 p = t.localPosition();
        if (ReadVec3(*it, p))
            t.SetLocalPosition(p);
        else
            ctx.Error(where, "position", "expected a list of 2 or 3 numbers");
    }
    if (auto it = patch.find("rotation"); it != patch.end()) {
        // Starts from zero and not from the current rotation, so a patch replaces the angles: [x,
        // y] sets z to 0, and a plain number sets x and y to 0.
        Vec3 r{0, 0, 0};
        if (it->is_number() && JsonFloat(*it, &r.z)) {
            // a plain number turns in the 2D plane
            t.SetLocalRotation(Quat::Euler(r));
        } else if (ReadVec3(*it, r)) {
            t.SetLocalRotation(Quat::Euler(r));
        } else {
            ctx.Error(where, "rotation", "expected degrees: a number or [x, y, z]");
        }
    }
    if (auto it = patch.find("scale"); it != patch.end()) {
        // As with position, a list of two keeps the present z; a single number sets all three
        // axes.
        Vec3 s = t.localScale();
        if (float f = 0; it->is_number() && JsonFloat(*it, &f)) {
            t.SetLocalScale({f, f, f});
        } else if (ReadVec3(*it, s)) {
            t.SetLocalScale(s);
        } else {
            ctx.Error(where, "scale", "expected a number or a list of 2 or 3 numbers");
        }
    }
    if (auto it = patch.find("components"); it != patch.end()) {
        if (!it->is_array()) {
            ctx.Error(where, "components", "expected a list");
        } else {
            std::map<std::string, int> seen;  // n-th entry of a type patches the n-th component
            for (auto& c : *it) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    ctx.Error(where, "components", "each component needs a \"type\" string");
                    continue;
                }
                std::string type = c["type"].get<std::string>();
                const std::string* regName = ctx.engine.registry().Find(type);
                if (!regName) {
                    ctx.Error(where, type, "unknown component type '" + type + "'");
                    continue;
                }
                Component* comp = nullptr;
                if (merging) {
                    // Counts `n` down over the components of this type. For the second "A" entry
                    // and the components A, B, A, `n` is 1: the first A lowers it to 0, B is
                    // passed over without touching it, and the last A matches. If there are too
                    // few, `comp` stays null and a new component is attached.
                    int n = seen[type]++;
                    for (auto& existing : g.components())
                        if (existing->typeName() == type && n-- == 0) {
                            comp = existing.get();
                            break;
                        }
                }
                if (!comp) comp = g.AttachDormant(ctx.engine.registry().Create(type), regName);
                JsonReader reader(ctx, c, where, type);
                // Must run before the key check below, since this visit is what fills
                // `reader.known`.
                comp->Fields(reader);
                for (auto& [k, v] : c.items()) {
                    if (k == "type" || k == "note") continue;
                    if (k == "enabled") {
                        if (v.is_boolean())
                            comp->SetEnabled(v.get<bool>());
                        else
                            ctx.Error(where, type + ".enabled", "expected true or false");
                        continue;
                    }
                    if (!reader.known.contains(k))
                        ctx.Error(where, type + "." + k, "unknown field of " + type);
                }
                // Recorded for each component, whether or not it has references. `c` is an element
                // of the caller's document, so its address stays valid as long as that document
                // does.
                ctx.links.push_back({comp, &c, base, where});
            }
        }
    }
    if (auto it = patch.find("children"); it != patch.end()) {
        if (!it->is_array()) {
            ctx.Error(where, "children", "expected a list");
        } else {
            for (auto& child : *it) {
                // A child that names an existing one patches it. One with "template" or "repeat"
                // is always added as a new object, even under a name already in use.
                if (merging && child.is_object() && !child.contains("template") &&
                    !child.contains("repeat") && child.contains("name") &&
                    child["name"].is_string()) {
                    if (Transform* existing = t.Find(child["name"].get<std::string>())) {
                        ApplyPatch(ctx, existing->gameObject(), child, base, true);
                        continue;
                    }
                }
                // No output list is needed, because the parent's transform already links to the
                // new child.
                BuildEntry(ctx, child, &t, base, where, false, nullptr);
            }
        }
    }
    // Comes after "children", so override paths can reach children added by this same patch. An
    // empty path means the object itself.
    if (auto it = patch.find("overrides"); it != patch.end()) {
        if (!it->is_object()) {
            ctx.Error(where, "overrides", "expected an object of child paths");
        } else {
            for (auto& [path, sub] : it->items()) {
                Transform* target = path.empty() ? &t : t.Find(path);
                if (!target) {
                    ctx.Error(where, "overrides", "no child at path '" + path + "'");
                    continue;
                }
                ApplyPatch(ctx, target->gameObject(), sub, base, true);
            }
        }
    }
}

// Creates one object below `parent`, as a clone of a template or from scratch, then applies its
// JSON. Returns null, with the error recorded, when the entry is no object or its template cannot
// be had.
GameObject* BuildObject(BuildContext& ctx, const json& obj, Transform* parent, GameObject* base,
                        const std::string& parentPath, bool asRoot) {
    if (!obj.is_object()) {
        ctx.Error(parentPath.empty() ? "(root)" : parentPath, "children",
                  std::string("expected an object, got ") + KindOf(obj));
        return nullptr;
    }
    std::string name = obj.contains("name") && obj["name"].is_string()
                           ? obj["name"].get<std::string>()
                           : std::string();
    if (auto it = obj.find("template"); it != obj.end()) {
        if (!it->is_string()) {
            ctx.Error(parentPath.empty() ? name : parentPath + "/" + name, "template",
                      "expected a template name");
            return nullptr;
        }
        std::string tname = it->get<std::string>();
        std::string err;
        GameObject* proto = ctx.engine.Template(tname, &err);
        if (!proto) {
            ctx.Error(parentPath.empty() ? (name.empty() ? tname : name)
                                         : parentPath + "/" + (name.empty() ? tname : name),
                      "template", "template '" + tname + "' cannot be loaded: " + err);
            return nullptr;
        }
        GameObject* copy = CloneTree(ctx.engine, *proto, parent);
        // CloneTree has no `asRoot` parameter, so the engine is told separately that this
        // parentless copy is not a scene root. This happens when a template's own document is an
        // instance of another template.
        if (!parent && !asRoot) ctx.engine.RootRemoved(*copy);
        // The copy is its own base: "./" paths in this entry start at the instance, not at an
        // enclosing one.
        ApplyPatch(ctx, *copy, obj, copy, true);
        return copy;
    }
    if (name.empty()) {
        ctx.Error(parentPath.empty() ? "(unnamed)" : parentPath + "/(unnamed)", "name",
                  "every object needs a name");
        name = "(unnamed)";
    }
    GameObject* g = ctx.engine.CreateDormant(name, parent, asRoot);
    ApplyPatch(ctx, *g, obj, base, false);
    return g;
}

std::string JoinPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// The document of an object-list template ({"name", "objects": [...]}), else nullptr.
const json* GroupDoc(BuildContext& ctx, const json& obj) {
    auto it = obj.find("template");
    if (it == obj.end() || !it->is_string()) return nullptr;
    // No error text is requested. If the document cannot be had, the entry is treated as an
    // ordinary template instance, and BuildObject reports the failure.
    auto doc = ctx.engine.content().Json("templates/" + it->get<std::string>() + ".json");
    if (!doc || !doc->is_object() || !doc->contains("objects")) return nullptr;
    return doc.get();  // the content cache keeps the document
}

// The name a "parts" list uses for a part: its own name, or its template's when it has none. Empty
// when neither is a string.
std::string PartName(const json& part) {
    for (const char* key : {"name", "template"})
        if (auto it = part.find(key); it != part.end() && it->is_string())
            return it->get<std::string>();
    return {};
}

// An instance of an object-list template: its parts (all, or those "parts" names, in that
// order) become objects of the list the instance stands in; "overrides" paths start with a
// part's name.
void BuildGroup(BuildContext& ctx, const json& obj, const json& doc, Transform* parent,
                GameObject* base, const std::string& parentPath, bool asRoot,
                std::vector<GameObject*>* out) {
    std::string tname = obj["template"].get<std::string>();
    std::string where = JoinPath(parentPath, tname);
    // The instance creates no object of its own, so members such as "name" or "position" have
    // nothing to apply to and are refused.
    for (auto& [k, v] : obj.items())
        if (k != "template" && k != "parts" && k != "overrides" && k != "note")
            ctx.Error(where, k, "unknown member of an object-list template instance");
    // When A lists an instance of B and B one of A, the second A is found here, because A is still
    // open. Without this check the expansion would never end.
    if (std::find(ctx.groupsOpen.begin(), ctx.groupsOpen.end(), tname) != ctx.groupsOpen.end())
        return ctx.Error(where, "template", "template '" + tname + "' includes itself");
    const json& parts = doc["objects"];
    if (!parts.is_array()) return ctx.Error(where, "template", "its \"objects\" is not a list");
    std::vector<const json*> chosen;
    if (auto it = obj.find("parts"); it != obj.end()) {
        if (!it->is_array()) return ctx.Error(where, "parts", "expected a list of part names");
        // The order of "parts" decides the order of the objects, and a part named twice is built
        // twice. When two parts share a name, the first one is taken.
        for (auto& n : *it) {
            auto found = std::find_if(parts.begin(), parts.end(), [&](const json& p) {
                return n.is_string() && PartName(p) == n.get<std::string>();
            });
            if (found == parts.end())
                ctx.Error(where, "parts", "no part " + n.dump() + " in template '" + tname + "'");
            else
                chosen.push_back(&*found);
        }
    } else {
        for (auto& p : parts) chosen.push_back(&p);
    }
    ctx.groupsOpen.push_back(tname);
    // The top-level objects this instance created, including those of nested object-list
    // templates. The overrides below search only these, so a part left out by "parts" cannot be
    // patched.
    std::vector<GameObject*> made;
    for (const json* p : chosen) BuildEntry(ctx, *p, parent, base, parentPath, asRoot, &made);
    ctx.groupsOpen.pop_back();
    if (auto it = obj.find("overrides"); it != obj.end()) {
        if (!it->is_object()) return ctx.Error(where, "overrides", "expected an object of paths");
        for (auto& [path, sub] : it->items()) {
            // "Door/Knob" gives "Door" and "Knob"; "Door" alone gives an empty rest, which means
            // the part itself. The match is with the object's final name, so copies of a repeated
            // part are found by their numbered names.
            std::string first = path.substr(0, path.find('/'));
            std::string rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
            auto part = std::find_if(made.begin(), made.end(),
                                     [&](GameObject* g) { return g->name() == first; });
            Transform* target = nullptr;
            if (part != made.end())
                target = rest.empty() ? &(*part)->transform() : (*part)->transform().Find(rest);
            if (!target) {
                ctx.Error(where, "overrides", "no part object at path '" + path + "'");
                continue;
            }
            // "./" paths inside the patch start at the part that was found.
            ApplyPatch(ctx, target->gameObject(), sub, part != made.end() ? *part : base, true);
        }
    }
    // Null for a "children" list, where the parent already holds the objects.
    if (out) out->insert(out->end(), made.begin(), made.end());
}

// "Domino (N)" with 3 -> "Domino (3)": the first N standing alone is the number.
std::string NumberedName(const std::string& pattern, int number) {
    // Digits count as letters here, so the N in "N2" is not alone. The cast is needed because
    // isalnum is undefined for negative char values.
    auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // "Nail N" with 2 gives "Nail 2": the first N is followed by a letter and skipped. A pattern
    // without a lone N gets the number at its end, so "Post" becomes "Post 2".
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == 'N' && (i == 0 || !letter(pattern[i - 1])) &&
            (i + 1 == pattern.size() || !letter(pattern[i + 1])))
            return pattern.substr(0, i) + std::to_string(number) + pattern.substr(i + 1);
    return pattern + " " + std::to_string(number);
}

// One entry of an "objects" or "children" list: a plain object or template instance, an
// instance of an object-list template, or either repeated ("repeat").
void BuildEntry(BuildContext& ctx, const json& obj, Transform* parent, GameObject* base,
                const std::string& parentPath, bool asRoot, std::vector<GameObject*>* out) {
    auto add = [&](GameObject* g) {
        if (g && out) out->push_back(g);
    };
    // A value that is no object goes to BuildObject too, which reports it.
    if (!obj.is_object()) return add(BuildObject(ctx, obj, parent, base, parentPath, asRoot));
    if (const json* doc = GroupDoc(ctx, obj)) {
        if (obj.contains("repeat"))
            ctx.Error(JoinPath(parentPath, PartName(obj)), "repeat",
                      "an object-list template cannot be repeated");
        return BuildGroup(ctx, obj, *doc, parent, base, parentPath, asRoot, out);
    }
    auto rep = obj.find("repeat");
    if (rep == obj.end()) return add(BuildObject(ctx, obj, parent, base, parentPath, asRoot));

    std::string where = JoinPath(parentPath, PartName(obj));
    // `count` starts at 0, so a missing or malformed count ends in the error after the loop.
    // Numbering starts at 1 unless "start" says otherwise.
    int count = 0, start = 1;
    Vec3 move{0, 0, 0}, turn{0, 0, 0};
    std::string pattern;
    bool ok = rep->is_object();
    if (ok) {
        for (auto& [k, v] : rep->items()) {
            if (k == "count" && v.is_number_integer() && v.get<int>() >= 1) {
                count = v.get<int>();
            } else if (k == "start" && v.is_number_integer()) {
                start = v.get<int>();
            } else if (k == "name" && v.is_string()) {
                pattern = v.get<std::string>();
            } else if (k == "step" && v.is_object()) {
                for (auto& [sk, sv] : v.items()) {
                    if (sk == "position" && ReadVec3(sv, move)) continue;
                    // A plain number turns about z, as in an object's own "rotation".
                    if (sk == "rotation" && sv.is_number()) {
                        turn.z = sv.get<float>();
                        continue;
                    }
                    if (sk == "rotation" && ReadVec3(sv, turn)) continue;
                    ctx.Error(where, "repeat.step." + sk,
                              "expected \"position\": [x, y(, z)] or \"rotation\": degrees");
                }
            } else if (k != "note") {
                ctx.Error(where, "repeat." + k, "unknown or malformed member of a repeat");
            }
        }
    }
    if (!ok || count < 1)
        return ctx.Error(where, "repeat", "expected {\"count\": N >= 1, \"step\": {...}}");
    // Each copy is built from the same JSON and then shifted by its index. With position [2, 0], a
    // step of [1.5, 0] and a count of 3, the copies stand at x = 2, 3.5 and 5; a rotation step of
    // 15 turns them by 0, 15 and 30 degrees on top of their own rotation.
    for (int i = 0; i < count; ++i) {
        GameObject* g = BuildObject(ctx, obj, parent, base, parentPath, asRoot);
        // A null means the entry itself is bad; further copies would only report the same error
        // again.
        if (!g) return;
        Transform& t = g->transform();
        t.SetLocalPosition(t.localPosition() + move * float(i));
        if (i > 0) t.SetLocalRotation(Quat::Euler(turn * float(i)) * t.localRotation());
        // The new name comes after the build, so messages from building a copy show the entry's
        // own name.
        if (!pattern.empty()) g->SetName(NumberedName(pattern, start + i));
        add(g);
    }
}

// Markers for the candidates flagged since the last batch, in the order of their places.
void BuildMarkers(BuildContext& ctx, std::vector<GameObject*>* built) {
    std::vector<BuildContext::Candidate> batch(ctx.candidates.begin() + ctx.candidatesMarked,
                                               ctx.candidates.end());
    // Moved on before any marker is built, so a candidate that fails below is reported once and
    // not tried again by the next batch.
    ctx.candidatesMarked = ctx.candidates.size();
    if (batch.empty()) return;
    // The stable sort keeps candidates with equal places in the order they were flagged.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const auto& a, const auto& b) { return a.rank < b.rank; });
    const ChoiceMarkerForm& form = ctx.engine.registry().choiceMarker();
    for (auto& c : batch) {
        // Read now and not when the object was flagged, because a repeat names its copies only
        // after they are built.
        std::string path = c.object->path();
        if (form.templateName.empty()) {
            ctx.Error(path, "choice", "this game has no choice marker");
            continue;
        }
        // Counts the candidate itself, so 1 is the normal result. The marker refers to its
        // candidate by path, and a shared path would not tell two of them apart.
        int same = 0;
        for (auto& other : ctx.candidates) same += other.object->path() == path;
        if (same > 1) {
            ctx.Error(path, "choice", "two choice candidates share this path; name them apart");
            continue;
        }
        // Writes the entry an author would have written for the marker and builds it the normal
        // way. Its path is resolved in the link pass, so the JSON has to stay in ctx.generated
        // until then. A candidate "Apple" without a name of its own gets "MarkerApple".
        json& patch = ctx.generated.emplace_back(json{
            {"template", form.templateName},
            {"name", c.markerName.empty() ? "Marker" + c.object->name() : c.markerName},
            {"components", json::array({json{{"type", form.component}, {form.field, path}}})}});
        GameObject* marker = BuildObject(ctx, patch, nullptr, nullptr, "", true);
        if (!marker) continue;
        Transform* lifted = form.offsetChild.empty() ? &marker->transform()
                                                     : marker->transform().Find(form.offsetChild);
        if (lifted)
            lifted->SetLocalPosition(lifted->localPosition() + Vec3{c.offset.x, c.offset.y, 0});
        built->push_back(marker);
        // Lets reference paths, and the overrides of a scene built on this one, name the marker.
        ctx.sceneRoots.push_back(marker);
    }
}

// Runs once every object exists, so a reference may point forward in the document. Jobs run in the
// order recorded, and each assigns only the fields its own JSON holds.
void RunLinks(BuildContext& ctx) {
    for (auto& job : ctx.links) {
        JsonLinker linker(ctx, job);
        job.component->Fields(linker);
    }
}

std::string JoinErrors(const std::vector<std::string>& errors) {
    std::string out;
    for (auto& e : errors) {
        if (!out.empty()) out += "\n";
        out += e;
    }
    return out;
}

}  // namespace

namespace {

// The objects of one scene document: its base scene's first (built, marked and patched by the
// document's "overrides"), then its own "objects". `chain` holds the scenes being built, to
// refuse a base that leads back to itself.
void BuildSceneDoc(BuildContext& ctx, const json& doc, std::vector<GameObject*>* built,
                   std::vector<std::string>& chain,
                   std::vector<std::shared_ptr<const json>>& bases) {
    if (!doc.is_object()) {
        ctx.errors.push_back(ctx.file + ": a scene file holds one JSON object");
        return;
    }
    for (auto& [k, v] : doc.items())
        if (k != "name" && k != "objects" && k != "note" && k != "base" && k != "overrides")
            ctx.errors.push_back(ctx.file + ": unknown member '" + k + "' of a scene");
    auto baseIt = doc.find("base");
    if (baseIt != doc.end()) {
        // With an unusable base the document's own objects are not built either, as its overrides
        // and references would mostly add errors that follow from the first.
        if (!baseIt->is_string() || baseIt->get<std::string>().empty()) {
            ctx.errors.push_back(ctx.file + ": \"base\" names a scene (a string)");
            return;
        }
        std::string base = baseIt->get<std::string>();
        // `chain` holds the scenes from the requested one down to this one. With A and B in it, a
        // base of A is refused and the message shows "A -> B -> A".
        if (std::find(chain.begin(), chain.end(), base) != chain.end()) {
            std::string loop;
            for (auto& c : chain) loop += c + " -> ";
            ctx.errors.push_back(ctx.file + ": base scene '" + base + "' leads back to itself (" +
                                 loop + base + ")");
            return;
        }
        std::string err;
        auto baseDoc = ctx.engine.content().Json("scenes/" + base + ".json", &err);
        if (!baseDoc) {
            ctx.errors.push_back(ctx.file + ": base scene '" + base + "' cannot be loaded: " + err);
            return;
        }
        bases.push_back(baseDoc);  // the link pass reads its fields after this returns
        // Saved and put back, so errors after the recursion name this document again and not its
        // base.
        std::string file = ctx.file;
        ctx.file = "content/scenes/" + base + ".json";
        chain.push_back(base);
        BuildSceneDoc(ctx, *baseDoc, built, chain, bases);
        chain.pop_back();
        ctx.file = file;
        // Runs before the overrides and this document's own objects, so the base's markers come
        // ahead of those in `built` and the overrides can address them.
        BuildMarkers(ctx, built);  // the base's candidates keep their markers
    } else if (doc.contains("overrides")) {
        ctx.errors.push_back(ctx.file +
                             ": \"overrides\" patch a base scene; this one has no \"base\"");
    }
    if (auto it = doc.find("overrides"); it != doc.end() && baseIt != doc.end()) {
        if (!it->is_object()) {
            ctx.errors.push_back(ctx.file + ": \"overrides\" maps object paths to patches");
        } else {
            for (auto& [path, sub] : it->items()) {
                std::string first = path.substr(0, path.find('/'));
                std::string rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
                GameObject* root = nullptr;
                int same = 0;
                // same++ counts every root of this name but keeps only the first in `root`. Two or
                // more are refused, because the override could mean either.
                for (GameObject* g : ctx.sceneRoots)
                    if (g->name() == first && same++ == 0) root = g;
                if (same > 1) {
                    ctx.Error(path, "overrides",
                              "the base scene has " + std::to_string(same) + " objects named '" +
                                  first + "'; name them apart");
                    continue;
                }
                Transform* target = !root          ? nullptr
                                    : rest.empty() ? &root->transform()
                                                   : root->transform().Find(rest);
                if (!target) {
                    ctx.Error(path, "overrides", "no object at this path in the base scene");
                    continue;
                }
                // Merges into the object that is already there; "./" paths in the patch start at
                // the root object of its path.
                ApplyPatch(ctx, target->gameObject(), sub, root, true);
            }
        }
    }
    auto it = doc.find("objects");
    // A scene with a base may consist of overrides alone; without a base the "objects" list is
    // required.
    if (it == doc.end() && baseIt != doc.end()) return;
    if (it == doc.end() || !it->is_array()) {
        ctx.errors.push_back(ctx.file + ": a scene needs an \"objects\" list");
        return;
    }
    for (auto& obj : *it) {
        // Such an entry creates no object. It fixes where in the list the markers of the
        // candidates flagged so far go; candidates after it wait for the next such entry or the
        // end of the scene.
        if (obj.is_object() && obj.contains("choiceMarkers")) {
            if (obj.size() != 1 || obj["choiceMarkers"] != true)
                ctx.errors.push_back(ctx.file + ": a marker place is { \"choiceMarkers\": true }");
            BuildMarkers(ctx, built);
            continue;
        }
        std::vector<GameObject*> made;
        BuildEntry(ctx, obj, nullptr, nullptr, "", true, &made);
        built->insert(built->end(), made.begin(), made.end());
        ctx.sceneRoots.insert(ctx.sceneRoots.end(), made.begin(), made.end());
    }
}

}  // namespace

// Builds a scene in full before linking it. On false the objects made so far are still in `built`,
// for the caller to deal with, and `error` has one line for each problem.
bool BuildScene(Engine& engine, const json& doc, std::string_view file,
                std::vector<GameObject*>* built, std::string* error) {
    BuildContext ctx(engine, std::string(file), false);
    std::vector<std::string> chain;
    // The scene's own name starts the chain, so a base that leads back to this scene is caught on
    // its first return.
    if (doc.is_object() && doc.contains("name") && doc["name"].is_string())
        chain.push_back(doc["name"].get<std::string>());
    // Keeps the base documents alive until RunLinks is done, since the link jobs point into them.
    std::vector<std::shared_ptr<const json>> bases;
    BuildSceneDoc(ctx, doc, built, chain, bases);
    // Takes the candidates not yet marked. It must come before RunLinks, because each marker adds
    // a link job of its own.
    BuildMarkers(ctx, built);
    RunLinks(ctx);
    if (!ctx.errors.empty()) {
        if (error) *error = JoinErrors(ctx.errors);
        return false;
    }
    return true;
}

// Builds a template's prototype outside the scene roots. Returns null, with the reasons in
// `error`, if the document cannot be had or anything in it was wrong.
GameObject* BuildTemplate(Engine& engine, std::string_view name, std::string* error) {
    std::string file = "templates/" + std::string(name) + ".json";
    std::string err;
    auto doc = engine.content().Json(file, &err);
    if (!doc) {
        if (error) *error = err;
        return nullptr;
    }
    BuildContext ctx(engine, "content/" + file, true);
    GameObject* root = nullptr;
    if (doc->is_object() && doc->contains("objects")) {
        // An object-list template: its prototype holds the parts as children.
        for (auto& [k, v] : doc->items())
            if (k != "name" && k != "objects" && k != "note")
                ctx.Error(std::string(name), k, "unknown member of an object-list template");
        root = engine.CreateDormant(std::string(name), nullptr, false);
        if ((*doc)["objects"].is_array()) {
            // Opens the template's own name, so a part that is an instance of this same list is
            // refused in BuildGroup.
            ctx.groupsOpen.emplace_back(name);
            for (auto& part : (*doc)["objects"])
                BuildEntry(ctx, part, &root->transform(), nullptr, std::string(name), false,
                           nullptr);
        } else {
            ctx.Error(std::string(name), "objects", "expected a list of objects");
        }
    } else {
        root = BuildObject(ctx, *doc, nullptr, nullptr, "", false);
    }
    if (root) {
        // Relative paths inside a template start at the template's root.
        for (auto& job : ctx.links)
            if (!job.base) job.base = root;
        RunLinks(ctx);
    }
    if (!ctx.errors.empty() || !root) {
        if (root) {
            // A tree with errors is not kept, even when most of it could be built.
            engine.Destroy(root);
        }
        if (error) *error = JoinErrors(ctx.errors);
        return nullptr;
    }
    engine.SetPrototype(*root);
    return root;
}

// ---- copies -----------------------------------------------------------------------------------

namespace {

using FieldValue = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, std::vector<int>,
                                std::vector<float>, std::vector<std::string>, std::vector<Vec2>,
                                std::vector<Vec3>, GameObject*, std::vector<GameObject*>>;

// Collects a component's values in the order its Fields method visits them, ignoring names.
// CopyWriter reads them back by position, so a component type must visit the same fields in the
// same order each time.
class CopyReader final : public FieldVisitor {
  public:
    std::vector<FieldValue> values;
    void Field(const char*, bool& v) override { values.emplace_back(v); }
    void Field(const char*, int& v) override { values.emplace_back(v); }
    void Field(const char*, float& v) override { values.emplace_back(v); }
    void Field(const char*, std::string& v) override { values.emplace_back(v); }
    void Field(const char*, Vec2& v) override { values.emplace_back(v); }
    void Field(const char*, Vec3& v) override { values.emplace_back(v); }
    void Field(const char*, Color& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<int>& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<float>& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<std::string>& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<Vec2>& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<Vec3>& v) override { values.emplace_back(v); }
    void RefField(const char*, RefSlot& s) override { values.emplace_back(s.Target()); }
    void RefListField(const char*, RefListSlot& s) override {
        std::vector<GameObject*> list;
        for (size_t i = 0; i < s.Size(); ++i) list.push_back(s.At(i).Target());
        values.emplace_back(std::move(list));
    }
};

class CopyWriter final : public FieldVisitor {
  public:
    CopyWriter(std::vector<FieldValue>& values, const std::map<const GameObject*, GameObject*>& map)
        : values_(values), map_(map) {}
    // Moves the value out, so a set of values serves one writer only. The index advances even when
    // nothing was assigned, which keeps the fields after it lined up.
    template <class T>
    void Put(T& v) {
        if (i_ < values_.size())
            if (auto* p = std::get_if<T>(&values_[i_])) v = std::move(*p);
        ++i_;
    }
    void Field(const char*, bool& v) override { Put(v); }
    void Field(const char*, int& v) override { Put(v); }
    void Field(const char*, float& v) override { Put(v); }
    void Field(const char*, std::string& v) override { Put(v); }
    void Field(const char*, Vec2& v) override { Put(v); }
    void Field(const char*, Vec3& v) override { Put(v); }
    void Field(const char*, Color& v) override { Put(v); }
    void Field(const char*, std::vector<int>& v) override { Put(v); }
    void Field(const char*, std::vector<float>& v) override { Put(v); }
    void Field(const char*, std::vector<std::string>& v) override { Put(v); }
    void Field(const char*, std::vector<Vec2>& v) override { Put(v); }
    void Field(const char*, std::vector<Vec3>& v) override { Put(v); }
    void RefField(const char*, RefSlot& s) override {
        if (i_ < values_.size())
            if (auto* p = std::get_if<GameObject*>(&values_[i_])) s.Assign(Map(*p));
        ++i_;
    }
    void RefListField(const char*, RefListSlot& s) override {
        if (i_ < values_.size())
            if (auto* p = std::get_if<std::vector<GameObject*>>(&values_[i_])) {
                s.Resize(p->size());
                for (size_t k = 0; k < p->size(); ++k) s.At(k).Assign(Map((*p)[k]));
            }
        ++i_;
    }

  private:
    // An object inside the copied tree is replaced by its copy; null and objects outside it stay
    // as they are. A door that refers to its own knob gets the new knob, while one that refers to
    // a lamp elsewhere shares that lamp.
    GameObject* Map(GameObject* g) const {
        auto it = map_.find(g);
        return it == map_.end() ? g : it->second;
    }
    std::vector<FieldValue>& values_;
    const std::map<const GameObject*, GameObject*>& map_;
    size_t i_ = 0;
};

// Copies the objects without their components, parent before children. `map` answers which copy
// belongs to an original; `order` is kept beside it because a map sorted by address would create
// the components in an order that changes between runs.
GameObject* CloneObjects(Engine& engine, const GameObject& src, Transform* parent,
                         std::map<const GameObject*, GameObject*>& map,
                         std::vector<std::pair<const GameObject*, GameObject*>>& order) {
    GameObject* dst = engine.CreateDormant(src.name(), parent);
    dst->SetTag(src.tag());
    dst->SetActive(src.activeSelf());
    const Transform& st = src.transform();
    dst->transform().SetLocalPosition(st.localPosition());
    dst->transform().SetLocalRotation(st.localRotation());
    dst->transform().SetLocalScale(st.localScale());
    map[&src] = dst;
    order.emplace_back(&src, dst);
    for (Transform* c : st.children())
        if (!c->gameObject().isDestroyed())
            CloneObjects(engine, c->gameObject(), &dst->transform(), map, order);
    return dst;
}

}  // namespace

GameObject* CloneTree(Engine& engine, const GameObject& original, Transform* parent) {
    std::map<const GameObject*, GameObject*> map;
    std::vector<std::pair<const GameObject*, GameObject*>> order;
    GameObject* root = CloneObjects(engine, original, parent, map, order);
    // Every component exists before any field is copied, so references to components of
    // objects later in the tree (or later on the same object) find their copies.
    std::vector<std::pair<Component*, Component*>> copies;
    for (auto& [src, dst] : order) {
        for (auto& c : src->components()) {
            if (c->isDestroyed()) continue;
            const std::string* name = engine.registry().Find(c->typeName());
            Component* nc = dst->AttachDormant(engine.registry().Create(c->typeName()), name);
            nc->SetEnabled(c->enabled());
            copies.emplace_back(c.get(), nc);
        }
    }
    // The second pass: `map` is complete now, so each reference can be moved to its copy as the
    // values are written.
    for (auto& [c, nc] : copies) {
        CopyReader reader;
        c->Fields(reader);
        CopyWriter writer(reader.values, map);
        nc->Fields(writer);
    }
    return root;
}

// ---- dumps ------------------------------------------------------------------------------------

namespace {
json VecJson(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// Writes each field under its name in the form JsonReader accepts, so a dump uses the same
// notation as the content files.
class DumpWriter final : public FieldVisitor {
  public:
    json out = json::object();
    void Field(const char* n, bool& v) override { out[n] = v; }
    void Field(const char* n, int& v) override { out[n] = v; }
    void Field(const char* n, float& v) override { out[n] = v; }
    void Field(const char* n, std::string& v) override { out[n] = v; }
    void Field(const char* n, Vec2& v) override { out[n] = json::array({v.x, v.y}); }
    void Field(const char* n, Vec3& v) override { out[n] = VecJson(v); }
    void Field(const char* n, Color& v) override { out[n] = json::array({v.r, v.g, v.b, v.a}); }
    void Field(const char* n, std::vector<int>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<float>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<std::string>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<Vec2>& v) override {
        json a = json::array();
        for (auto& p : v) a.push_back(json::array({p.x, p.y}));
        out[n] = a;
    }
    void Field(const char* n, std::vector<Vec3>& v) override {
        json a = json::array();
        for (auto& p : v) a.push_back(VecJson(p));
        out[n] = a;
    }
    void RefField(const char* n, RefSlot& s) override { out[n] = PathOf(s.Target()); }
    void RefListField(const char* n, RefListSlot& s) override {
        json a = json::array();
        for (size_t i = 0; i < s.Size(); ++i) a.push_back(PathOf(s.At(i).Target()));
        out[n] = a;
    }

  private:
    // The root of a prototype becomes "@Name", the form ResolvePath takes for templates; other
    // objects get their full path and an empty reference becomes null.
    static json PathOf(GameObject* g) {
        if (!g) return nullptr;
        return g->isPrototype() && !g->transform().parent() ? "@" + g->name() : g->path();
    }
};
}  // namespace

json DumpFields(Component& component) {
    DumpWriter w;
    component.Fields(w);
    // Set after the visit, so the type name stands even if a component has a field called "type".
    w.out["type"] = component.typeName();
    if (!component.enabled()) w.out["enabled"] = false;
    return w.out;
}

// Writes the object and its subtree with the members ApplyPatch reads. Tag and active state appear
// only when they differ from "Untagged" and true, and empty lists are left out. Template instances
// are written out in full, with no mention of the template.
json DumpObject(GameObject& object) {
    json o = json::object();
    o["name"] = object.name();
    if (object.tag() != "Untagged") o["tag"] = object.tag();
    if (!object.activeSelf()) o["active"] = false;
    const Transform& t = object.transform();
    o["position"] = VecJson(t.localPosition());
    // Euler angles, as the "rotation" member of an object expects, and not the quaternion the
    // transform works with.
    o["rotation"] = VecJson(t.localEulerAngles());
    o["scale"] = VecJson(t.localScale());
    json comps = json::array();
    for (auto& c : object.components())
        if (!c->isDestroyed()) comps.push_back(DumpFields(*c));
    if (!comps.empty()) o["components"] = comps;
    json kids = json::array();
    for (Transform* c : t.children())
        if (!c->gameObject().isDestroyed()) kids.push_back(DumpObject(c->gameObject()));
    if (!kids.empty()) o["children"] = kids;
    return o;
}

}  // namespace pelmora
