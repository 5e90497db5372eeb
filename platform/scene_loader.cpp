#include "platform/scene_loader.h"

#include <map>
#include <set>
#include <variant>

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
        default:
            return "a number";
    }
}

bool ReadFloat(const json& v, float& out) {
    return JsonFloat(v, &out);
}

bool ReadVec(const json& v, float* out, size_t minN, size_t maxN) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (!ReadFloat(v[i], out[i])) return false;
    return true;
}

bool ReadVec3(const json& v, Vec3& out) {
    float f[3] = {out.x, out.y, 0};
    if (v.is_array() && v.size() == 2) f[2] = out.z;
    if (!ReadVec(v, f, 2, 3)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const json& v, Color& out) {
    if (v.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            c[i] = float(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    float f[4] = {1, 1, 1, 1};
    if (!ReadVec(v, f, 3, 4)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// ---- build context --------------------------------------------------------------------------

struct LinkJob {
    Component* component;
    const json* fields;
    GameObject* base;  // what "./" paths start from
    std::string where;
};

struct BuildContext {
    Engine& engine;
    std::string file;
    std::vector<std::string> errors;
    std::vector<LinkJob> links;
    std::vector<GameObject*> sceneRoots;  // for absolute paths; empty inside templates
    bool inTemplate = false;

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

    std::set<std::string> known;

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
                Bad(name, "a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\")", *j);
    }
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
    const json* Take(const char* name) {
        known.insert(name);
        auto it = fields_.find(name);
        return it == fields_.end() ? nullptr : &*it;
    }
    void Bad(const char* name, const char* expected, const json& got) {
        ctx_.Error(where_, type_ + "." + name,
                   std::string("expected ") + expected + ", got " + KindOf(got));
    }

    BuildContext& ctx_;
    const json& fields_;
    std::string where_;
    std::string type_;
};

GameObject* ResolvePath(BuildContext& ctx, std::string path, GameObject* base, std::string* why) {
    if (auto colon = path.rfind(':'); colon != std::string::npos) path.resize(colon);
    if (path.empty()) return nullptr;
    if (path[0] == '@') {
        std::string err;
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
    std::string_view p = path;
    if (p.front() == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? "" : p.substr(slash + 1);
    auto search = [&](const std::vector<GameObject*>& roots) -> GameObject* {
        for (GameObject* r : roots)
            if (r->name() == first && !r->isDestroyed())
                if (Transform* t = r->transform().Find(rest)) return &t->gameObject();
        return nullptr;
    };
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
class JsonLinker final : public FieldVisitor {
  public:
    JsonLinker(BuildContext& ctx, const LinkJob& job) : ctx_(ctx), job_(job) {}
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, std::vector<int>&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, std::vector<Vec2>&) override {}
    void Field(const char*, std::vector<Vec3>&) override {}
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
    void Link(const std::string& name, const std::string& path, RefSlot& slot) {
        std::string field = job_.component->typeName() + "." + name;
        if (path.empty()) return (void)slot.Assign(nullptr);
        std::string why;
        GameObject* target = ResolvePath(ctx_, path, job_.base, &why);
        if (!target) return ctx_.Error(job_.where, field, "unresolved reference: " + why);
        if (!slot.Assign(target))
            ctx_.Error(job_.where, field,
                       "'" + path + "' has no component of the type this field holds");
    }
    BuildContext& ctx_;
    const LinkJob& job_;
};

const std::set<std::string> kObjectKeys = {"name",     "tag",       "active",     "position",
                                           "rotation", "scale",     "components", "children",
                                           "template", "overrides", "note"};

GameObject* BuildObject(BuildContext& ctx, const json& obj, Transform* parent, GameObject* base,
                        const std::string& parentPath, bool asRoot);

void ApplyPatch(BuildContext& ctx, GameObject& g, const json& patch, GameObject* base,
                bool merging) {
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
    Transform& t = g.transform();
    if (auto it = patch.find("position"); it != patch.end()) {
        Vec3 p = t.localPosition();
        if (ReadVec3(*it, p))
            t.SetLocalPosition(p);
        else
            ctx.Error(where, "position", "expected a list of 2 or 3 numbers");
    }
    if (auto it = patch.find("rotation"); it != patch.end()) {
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
                    int n = seen[type]++;
                    for (auto& existing : g.components())
                        if (existing->typeName() == type && n-- == 0) {
                            comp = existing.get();
                            break;
                        }
                }
                if (!comp) comp = g.AttachDormant(ctx.engine.registry().Create(type), regName);
                JsonReader reader(ctx, c, where, type);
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
                ctx.links.push_back({comp, &c, base, where});
            }
        }
    }
    if (auto it = patch.find("children"); it != patch.end()) {
        if (!it->is_array()) {
            ctx.Error(where, "children", "expected a list");
        } else {
            for (auto& child : *it) {
                if (merging && child.is_object() && !child.contains("template") &&
                    child.contains("name") && child["name"].is_string()) {
                    if (Transform* existing = t.Find(child["name"].get<std::string>())) {
                        ApplyPatch(ctx, existing->gameObject(), child, base, true);
                        continue;
                    }
                }
                BuildObject(ctx, child, &t, base, where, false);
            }
        }
    }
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
        if (!parent && !asRoot) ctx.engine.RootRemoved(*copy);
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

bool BuildScene(Engine& engine, const json& doc, std::string_view file,
                std::vector<GameObject*>* built, std::string* error) {
    BuildContext ctx{engine, std::string(file), {}, {}, {}, false};
    if (!doc.is_object()) {
        ctx.errors.push_back(ctx.file + ": a scene file holds one JSON object");
    } else {
        for (auto& [k, v] : doc.items())
            if (k != "name" && k != "objects" && k != "note")
                ctx.errors.push_back(ctx.file + ": unknown member '" + k + "' of a scene");
        auto it = doc.find("objects");
        if (it == doc.end() || !it->is_array()) {
            ctx.errors.push_back(ctx.file + ": a scene needs an \"objects\" list");
        } else {
            for (auto& obj : *it)
                if (GameObject* g = BuildObject(ctx, obj, nullptr, nullptr, "", true)) {
                    built->push_back(g);
                    ctx.sceneRoots.push_back(g);
                }
            RunLinks(ctx);
        }
    }
    if (!ctx.errors.empty()) {
        if (error) *error = JoinErrors(ctx.errors);
        return false;
    }
    return true;
}

GameObject* BuildTemplate(Engine& engine, std::string_view name, std::string* error) {
    std::string file = "templates/" + std::string(name) + ".json";
    std::string err;
    auto doc = engine.content().Json(file, &err);
    if (!doc) {
        if (error) *error = err;
        return nullptr;
    }
    BuildContext ctx{engine, "content/" + file, {}, {}, {}, true};
    GameObject* root = BuildObject(ctx, *doc, nullptr, nullptr, "", false);
    if (root) {
        // Relative paths inside a template start at the template's root.
        for (auto& job : ctx.links)
            if (!job.base) job.base = root;
        RunLinks(ctx);
    }
    if (!ctx.errors.empty() || !root) {
        if (root) {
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
    GameObject* Map(GameObject* g) const {
        auto it = map_.find(g);
        return it == map_.end() ? g : it->second;
    }
    std::vector<FieldValue>& values_;
    const std::map<const GameObject*, GameObject*>& map_;
    size_t i_ = 0;
};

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
    static json PathOf(GameObject* g) {
        if (!g) return nullptr;
        return g->isPrototype() && !g->transform().parent() ? "@" + g->name() : g->path();
    }
};
}  // namespace

json DumpFields(Component& component) {
    DumpWriter w;
    component.Fields(w);
    w.out["type"] = component.typeName();
    if (!component.enabled()) w.out["enabled"] = false;
    return w.out;
}

json DumpObject(GameObject& object) {
    json o = json::object();
    o["name"] = object.name();
    if (object.tag() != "Untagged") o["tag"] = object.tag();
    if (!object.activeSelf()) o["active"] = false;
    const Transform& t = object.transform();
    o["position"] = VecJson(t.localPosition());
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
