// Animators, controller assets, the skeleton, the IK pass and the timeline player (see
// animator.h for the asset formats and the frame behaviour).
#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/json_numbers.h"
#include "platform/platform_components.h"
#include "platform/render.h"
#include "platform/scratch.h"

namespace pelmora {

using nlohmann::json;

// ---- bones ------------------------------------------------------------------------------

namespace {

// The entries of kBones stand in the order of the Bone enum, because BoneName and BoneFromName
// cast between index and enum. A parent also comes before its children, which BuildSkeleton relies
// on. Rest positions add up along the chain: the head sits at 0.95 + 0.12 + 0.22 + 0.2 + 0.12 =
// 1.61 above the object and a foot at 0.95 - 0.05 - 0.42 - 0.42 = 0.06.
struct BoneInfo {
    const char* name;
    int parent;  // bone index, -1 for the animator's object
    Vec3 rest;   // local position of the standard skeleton, units
};

// A humanoid about 1.75 units tall standing on the animator object's origin, facing +z,
// its right side on +x.
constexpr BoneInfo kBones[kBoneCount] = {
    {"Hips", -1, {0, 0.95f, 0}},
    {"Spine", 0, {0, 0.12f, 0}},
    {"Chest", 1, {0, 0.22f, 0}},
    {"Neck", 2, {0, 0.2f, 0}},
    {"Head", 3, {0, 0.12f, 0}},
    {"LeftUpperArm", 2, {-0.18f, 0.16f, 0}},
    {"LeftLowerArm", 5, {0, -0.28f, 0}},
    {"LeftHand", 6, {0, -0.25f, 0}},
    {"RightUpperArm", 2, {0.18f, 0.16f, 0}},
    {"RightLowerArm", 8, {0, -0.28f, 0}},
    {"RightHand", 9, {0, -0.25f, 0}},
    {"LeftUpperLeg", 0, {-0.1f, -0.05f, 0}},
    {"LeftLowerLeg", 11, {0, -0.42f, 0}},
    {"LeftFoot", 12, {0, -0.42f, 0}},
    {"RightUpperLeg", 0, {0.1f, -0.05f, 0}},
    {"RightLowerLeg", 14, {0, -0.42f, 0}},
    {"RightFoot", 15, {0, -0.42f, 0}},
};

// Depth-first search that finishes one child's subtree before it looks at the next sibling, so
// with duplicate names the first in that order wins. A destroyed object is skipped together with
// everything below it. The start transform itself is not tested; null means no match.
Transform* FindDescendant(const Transform& t, std::string_view name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().isDestroyed()) continue;
        if (c->gameObject().name() == name) return c;
        if (Transform* d = FindDescendant(*c, name)) return d;
    }
    return nullptr;
}

}  // namespace

const char* BoneName(Bone bone) {
    return kBones[int(bone)].name;
}

// Linear search with an exact, case-sensitive match. On failure `*bone` is left as it was, so
// callers must test the result before they use it.
bool BoneFromName(std::string_view name, Bone* bone) {
    for (int i = 0; i < kBoneCount; ++i)
        if (name == kBones[i].name) {
            *bone = Bone(i);
            return true;
        }
    return false;
}

// ---- controller assets --------------------------------------------------------------------

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

namespace {

// Collects the first content error with its place ("FILE: state 'walk', field 'motion': ...").
struct Parser {
    // Prefixed to the error text, so a message reads like "animators/a.json: state 'walk', field
    // 'length': must be above 0 seconds".
    std::string file;
    std::string error;

    // Keeps the first error and ignores later ones, so an outer reader that fails as a consequence
    // cannot hide the real cause. It returns false at all times, which lets readers write `return
    // p.Fail(...)`.
    bool Fail(const std::string& where, const std::string& field, const std::string& what) {
        if (error.empty())
            error = file + ": " + (where.empty() ? "" : where + ", ") + "field '" + field +
                    "': " + what;
        return false;
    }
    bool Number(const json& v, const std::string& where, const std::string& field, float* out) {
        if (!v.is_number()) return Fail(where, field, "expected a number");
        if (!JsonFloat(v, out)) return Fail(where, field, "not a finite number");
        return true;
    }
    // Converts into a local array first, so `*out` changes only when all three components are
    // numbers that fit.
    bool Vector(const json& v, const std::string& where, const std::string& field, Vec3* out) {
        float f[3];
        if (!v.is_array() || v.size() != 3 || !JsonFloat(v[0], &f[0]) || !JsonFloat(v[1], &f[1]) ||
            !JsonFloat(v[2], &f[2]))
            return Fail(where, field, "expected [x, y, z]");
        *out = {f[0], f[1], f[2]};
        return true;
    }
    // Fills the message argument in more than one form, so a handler may read a number or a bool
    // as either int or float. A text sets only `s` and leaves the numeric fields at their
    // defaults.
    bool Arg(const json& v, const std::string& where, const std::string& field,
             MessageTable::Arg* out) {
        if (v.is_number()) {
            if (!JsonFloat(v, &out->f)) return Fail(where, field, "not a finite number");
            // When the value does not convert to an int, the float is truncated instead.
            // 2147483520 is the largest float below 2^31; clamping to it keeps the cast defined,
            // since converting a float outside int's range is undefined behaviour.
            if (!JsonInt(v, &out->i))
                out->i = int(std::clamp(out->f, -2147483520.0f, 2147483520.0f));
        } else if (v.is_string()) {
            out->s = v.get<std::string>();
        } else if (v.is_boolean()) {
            out->i = v.get<bool>() ? 1 : 0;
            out->f = float(out->i);
        } else {
            return Fail(where, field, "expected a number, a text or a bool");
        }
        return true;
    }
};

// Reads the optional parameter list into `c`. It must run before the transitions are read, because
// they refer to parameters by index. A missing list is valid and leaves the controller without
// parameters.
bool ParseParameters(Parser& p, const json& doc, AnimatorController& c) {
    if (!doc.contains("parameters")) return true;
    const json& list = doc["parameters"];
    if (!list.is_array()) return p.Fail("", "parameters", "expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string where = "parameter " + std::to_string(i);
        if (!e.is_object()) return p.Fail(where, "parameters", "expected an object");
        AnimatorParameter prm;
        if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
            return p.Fail(where, "name", "expected a non-empty text");
        prm.name = e["name"].get<std::string>();
        where = "parameter '" + prm.name + "'";
        // The parameter is appended only at the end of the loop body, so this looks at earlier
        // entries alone and cannot match itself.
        if (c.FindParameter(prm.name) >= 0) return p.Fail(where, "name", "declared twice");
        std::string type = e.value("type", std::string());
        if (type == "float")
            prm.type = AnimatorParameterType::Float;
        else if (type == "int")
            prm.type = AnimatorParameterType::Int;
        else if (type == "bool")
            prm.type = AnimatorParameterType::Bool;
        else if (type == "trigger")
            prm.type = AnimatorParameterType::Trigger;
        else
            return p.Fail(where, "type", "expected \"float\", \"int\", \"bool\" or \"trigger\"");
        // The type must be known by now, because it picks the field the default goes into. A
        // parameter without a default keeps the initial values of AnimatorParameter.
        if (e.contains("default")) {
            const json& d = e["default"];
            switch (prm.type) {
                case AnimatorParameterType::Float:
                    if (!p.Number(d, where, "default", &prm.f)) return false;
                    break;
                case AnimatorParameterType::Int:
                    // is_number_integer looks at how the number was written, so 3 is accepted but
                    // 3.0 is not. JsonInt then rejects whole numbers that do not fit.
                    if (!d.is_number_integer() || !JsonInt(d, &prm.i))
                        return p.Fail(where, "default", "expected a whole number");
                    break;
                case AnimatorParameterType::Bool:
                    if (!d.is_boolean()) return p.Fail(where, "default", "expected true or false");
                    prm.b = d.get<bool>();
                    break;
                case AnimatorParameterType::Trigger:
                    return p.Fail(where, "default", "a trigger has no default (it starts clear)");
            }
        }
        c.parameters.push_back(std::move(prm));
    }
    return true;
}

// Keys sorted by blend; two keys at one blend value are a content error.
template <class Key>
bool SortKeys(Parser& p, std::vector<Key>& keys, const std::string& where, const char* field) {
    // After sorting, equal blends are neighbours, so one pass over adjacent pairs finds them. The
    // strictly rising order that results is what lets Neighbours divide by the gap between two
    // keys. Pose keys that omit "blend" share one default, so two of them in a state collide here.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.blend < b.blend; });
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].blend == keys[i - 1].blend)
            return p.Fail(where, field, "two keys at blend " + std::to_string(keys[i].blend));
    return true;
}

// Reads one state into `s`, which the caller appends only on success. The length is read before
// the events, because event times are checked against it and fractions are turned into seconds
// with it.
bool ParseState(Parser& p, const json& e, size_t index, AnimatorState& s) {
    std::string where = "state " + std::to_string(index);
    if (!e.is_object()) return p.Fail(where, "states", "expected an object");
    if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
        return p.Fail(where, "name", "expected a non-empty text");
    s.name = e["name"].get<std::string>();
    where = "state '" + s.name + "'";
    static const char* kKnown[] = {"name",         "length", "loop",  "motion",
                                   "displacement", "poses",  "events"};
    // Unknown fields are refused so that a misspelt optional field is reported instead of being
    // silently ignored. A new state field has to be added to kKnown as well as to the code that
    // reads it.
    for (auto it = e.begin(); it != e.end(); ++it)
        if (std::find_if(std::begin(kKnown), std::end(kKnown),
                         [&](const char* k) { return it.key() == k; }) == std::end(kKnown))
            return p.Fail(where, it.key(), "unknown field");
    if (e.contains("length")) {
        if (!p.Number(e["length"], where, "length", &s.length)) return false;
        // Playback divides by the length to get the normalized time and the pose cycle, so zero
        // must not get through.
        if (s.length <= 0) return p.Fail(where, "length", "must be above 0 seconds");
    }
    if (e.contains("loop")) {
        if (!e["loop"].is_boolean()) return p.Fail(where, "loop", "expected true or false");
        s.loop = e["loop"].get<bool>();
    }
    // An explicit null counts as no motion, the same as leaving the field out. An empty list is an
    // error, because Neighbours needs at least one key.
    if (e.contains("motion") && !e["motion"].is_null()) {
        const json& m = e["motion"];
        if (!m.is_array() || m.empty())
            return p.Fail(where, "motion", "expected a list of {\"blend\", \"speed\"}");
        for (const json& k : m) {
            SpeedKey key;
            if (!k.is_object() || !k.contains("blend") || !k.contains("speed"))
                return p.Fail(where, "motion", "each key needs \"blend\" and \"speed\"");
            if (!p.Number(k["blend"], where, "motion.blend", &key.blend)) return false;
            if (!p.Number(k["speed"], where, "motion.speed", &key.speed)) return false;
            s.motion.push_back(key);
        }
        if (!SortKeys(p, s.motion, where, "motion")) return false;
    }
    if (e.contains("displacement") &&
        !p.Vector(e["displacement"], where, "displacement", &s.displacement))
        return false;
    if (e.contains("poses")) {
        const json& list = e["poses"];
        if (!list.is_array()) return p.Fail(where, "poses", "expected a list of pose keys");
        for (const json& k : list) {
            PoseKey key;
            if (!k.is_object()) return p.Fail(where, "poses", "expected an object");
            if (k.contains("blend") && !p.Number(k["blend"], where, "poses.blend", &key.blend))
                return false;
            if (k.contains("bones")) {
                if (!k["bones"].is_object())
                    return p.Fail(where, "poses.bones", "expected an object");
                for (auto it = k["bones"].begin(); it != k["bones"].end(); ++it) {
                    Bone bone;
                    std::string field = "poses.bones." + it.key();
                    if (!BoneFromName(it.key(), &bone)) return p.Fail(where, field, "no such bone");
                    const json& b = it.value();
                    if (!b.is_object()) return p.Fail(where, field, "expected an object");
                    // Bones that the key does not name keep the default BonePose, and fields
                    // missing from a named bone keep their defaults too.
                    BonePose& bp = key.bones[int(bone)];
                    for (auto f = b.begin(); f != b.end(); ++f) {
                        std::string ff = field + "." + f.key();
                        if (f.key() == "rotation") {
                            if (!p.Vector(*f, where, ff, &bp.rotation)) return false;
                        } else if (f.key() == "offset") {
                            if (!p.Vector(*f, where, ff, &bp.offset)) return false;
                        } else if (f.key() == "swing") {
                            if (!p.Vector(*f, where, ff, &bp.swing)) return false;
                        } else if (f.key() == "move") {
                            if (!p.Vector(*f, where, ff, &bp.move)) return false;
                        } else if (f.key() == "phase") {
                            if (!p.Number(*f, where, ff, &bp.phase)) return false;
                        } else {
                            return p.Fail(where, ff, "unknown field");
                        }
                    }
                }
            }
            s.poses.push_back(key);
        }
        if (!SortKeys(p, s.poses, where, "poses")) return false;
    }
    if (e.contains("events")) {
        const json& list = e["events"];
        if (!list.is_array()) return p.Fail(where, "events", "expected a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& k = list[i];
            std::string ew = where + ", event " + std::to_string(i);
            AnimatorEvent ev;
            if (!k.is_object()) return p.Fail(ew, "events", "expected an object");
            if (!k.contains("message") || !k["message"].is_string() ||
                k["message"].get<std::string>().empty())
                return p.Fail(ew, "message", "expected the name of an operation");
            ev.message = k["message"].get<std::string>();
            bool hasTime = k.contains("time"), hasSeconds = k.contains("seconds");
            // Equal flags mean that both or neither were given; exactly one is required.
            if (hasTime == hasSeconds)
                return p.Fail(ew, "time", "give either \"time\" (fraction) or \"seconds\"");
            float t = 0;
            if (hasTime) {
                if (!p.Number(k["time"], ew, "time", &t)) return false;
                if (t < 0 || t > 1) return p.Fail(ew, "time", "a fraction from 0 to 1");
                // Both spellings are stored as seconds from the start of the state: a fraction of
                // 0.5 in a state 2 seconds long becomes 1.0. FireEvents then needs no second case.
                ev.time = t * s.length;
            } else {
                if (!p.Number(k["seconds"], ew, "seconds", &t)) return false;
                if (t < 0 || t > s.length)
                    return p.Fail(ew, "seconds", "outside the state's length");
                ev.time = t;
            }
            if (k.contains("arg") && !p.Arg(k["arg"], ew, "arg", &ev.arg)) return false;
            s.events.push_back(std::move(ev));
        }
    }
    return true;
}

// Resolves names to indices once, so that playback compares no text for transitions. The
// parameters and all states must already be in `c`. Transitions keep their list order, which is
// also their priority in Advance.
bool ParseTransition(Parser& p, const json& e, size_t index, AnimatorController& c) {
    std::string where = "transition " + std::to_string(index);
    if (!e.is_object()) return p.Fail(where, "transitions", "expected an object");
    AnimatorTransition t;
    std::string from = e.value("from", std::string());
    if (from.empty()) return p.Fail(where, "from", "expected a state name or \"any\"");
    if (from == "any") {
        // -1 marks a transition that may start from whatever state is playing; Advance tests for
        // it in its first pass.
        t.from = -1;
    } else if ((t.from = c.FindState(from)) < 0) {
        return p.Fail(where, "from", "no state '" + from + "'");
    }
    std::string to = e.value("to", std::string());
    if ((t.to = c.FindState(to)) < 0) return p.Fail(where, "to", "no state '" + to + "'");
    where += " (" + from + " -> " + to + ")";
    if (e.contains("trigger")) {
        // A trigger that is not text becomes an empty name, which matches no parameter and so ends
        // in the error below.
        std::string name = e["trigger"].is_string() ? e["trigger"].get<std::string>() : "";
        t.trigger = c.FindParameter(name);
        if (t.trigger < 0 || c.parameters[t.trigger].type != AnimatorParameterType::Trigger)
            return p.Fail(where, "trigger", "no trigger parameter '" + name + "'");
    }
    if (e.contains("conditions")) {
        const json& list = e["conditions"];
        if (!list.is_array()) return p.Fail(where, "conditions", "expected a list");
        for (const json& k : list) {
            AnimatorCondition cond;
            cond.parameter = k.is_object() ? k.value("parameter", std::string()) : "";
            int pi = c.FindParameter(cond.parameter);
            // Holds uses this index on the animator's own parameter list, which is a copy of the
            // controller's list in the same order.
            cond.index = pi;
            if (pi < 0)
                return p.Fail(where, "conditions.parameter",
                              "no parameter '" + cond.parameter + "'");
            AnimatorParameterType type = c.parameters[pi].type;
            // Adding up the presence flags finds both a missing and a doubled comparison:
            // {"greater": 1, "less": 5} gives 2 and is refused. A range is written as two
            // conditions, since all conditions of a transition must hold.
            int ops = int(k.contains("greater")) + int(k.contains("less")) +
                      int(k.contains("equals")) + int(k.contains("notEquals")) +
                      int(k.contains("is"));
            if (ops != 1)
                return p.Fail(where, "conditions",
                              "each condition needs one of \"greater\", \"less\", \"equals\", "
                              "\"notEquals\", \"is\"");
            const char* op = k.contains("greater")     ? "greater"
                             : k.contains("less")      ? "less"
                             : k.contains("equals")    ? "equals"
                             : k.contains("notEquals") ? "notEquals"
                                                       : "is";
            std::string field = std::string("conditions.") + op;
            bool numeric =
                type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
            if (std::string_view(op) == "is") {
                if (type != AnimatorParameterType::Bool || !k["is"].is_boolean())
                    return p.Fail(where, field, "\"is\" takes true/false on a bool parameter");
                cond.op = AnimatorCondition::Op::Is;
                cond.is = k["is"].get<bool>();
            } else {
                if (!numeric) return p.Fail(where, field, "needs a float or int parameter");
                // Equality is kept to ints because computed floats rarely match a written value
                // exactly. Holds relies on this and compares the int field directly for these two
                // operations.
                if ((std::string_view(op) == "equals" || std::string_view(op) == "notEquals") &&
                    type != AnimatorParameterType::Int)
                    return p.Fail(where, field, "equality is for int parameters");
                if (!p.Number(k[op], where, field, &cond.value)) return false;
                cond.op = std::string_view(op) == "greater"  ? AnimatorCondition::Op::Greater
                          : std::string_view(op) == "less"   ? AnimatorCondition::Op::Less
                          : std::string_view(op) == "equals" ? AnimatorCondition::Op::Equals
                                                             : AnimatorCondition::Op::NotEquals;
            }
            t.conditions.push_back(std::move(cond));
        }
    }
    if (e.contains("exitTime")) {
        if (!p.Number(e["exitTime"], where, "exitTime", &t.exitTime)) return false;
        if (t.exitTime < 0) return p.Fail(where, "exitTime", "must be 0 or more");
        // The exit time is measured against the state being left, and a transition from any state
        // names no such state.
        if (t.from < 0)
            return p.Fail(where, "exitTime", "a transition from any state has no exit time");
        t.hasExitTime = true;
    }
    // With nothing to wait for, Holds would be true on the first frame and the source state would
    // be left at once.
    if (t.trigger < 0 && t.conditions.empty() && !t.hasExitTime)
        return p.Fail(where, "trigger",
                      "a transition needs a trigger, a condition or an exit time");
    c.transitions.push_back(std::move(t));
    return true;
}

}  // namespace

// Builds a controller from one document, in the order parameters, states, default state,
// transitions, since later parts look up earlier ones. On failure it returns null and puts the
// first error in `*error` if that is given; a partly read controller is never returned.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const json& doc,
                                                                  std::string_view file,
                                                                  std::string* error) try {
    Parser p{std::string(file), {}};
    auto c = std::make_shared<AnimatorController>();
    c->file = std::string(file);
    auto fail = [&]() -> std::shared_ptr<const AnimatorController> {
        if (error) *error = p.error;
        return nullptr;
    };
    if (!doc.is_object()) {
        p.Fail("", "(document)", "expected an object");
        return fail();
    }
    if (!ParseParameters(p, doc, *c)) return fail();
    if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty()) {
        p.Fail("", "states", "expected a non-empty list of states");
        return fail();
    }
    const json& states = doc["states"];
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState s;
        if (!ParseState(p, states[i], i, s)) return fail();
        // Checked before the state is appended, so a match is an earlier state of the same name.
        // Names have to be unique because FindState returns the first match.
        if (c->FindState(s.name) >= 0) {
            p.Fail("state '" + s.name + "'", "name", "declared twice");
            return fail();
        }
        c->states.push_back(std::move(s));
    }
    if (doc.contains("defaultState")) {
        std::string name =
            doc["defaultState"].is_string() ? doc["defaultState"].get<std::string>() : "";
        // A value that is not text also ends up as an empty name, which no state has, so it gets
        // the same error as an unknown state.
        c->defaultState = c->FindState(name);
        if (c->defaultState < 0) {
            p.Fail("", "defaultState", "no state '" + name + "'");
            return fail();
        }
    }
    if (doc.contains("transitions")) {
        const json& list = doc["transitions"];
        if (!list.is_array()) {
            p.Fail("", "transitions", "expected a list");
            return fail();
        }
        for (size_t i = 0; i < list.size(); ++i)
            if (!ParseTransition(p, list[i], i, *c)) return fail();
    }
    return c;
} catch (const nlohmann::json::exception& e) {
    // The readers check each value's type; this only keeps a missed case from aborting.
    if (error) *error = std::string(file) + ": " + e.what();
    return nullptr;
}

// ---- the animator ------------------------------------------------------------------------------

namespace {

// Negative zero compares equal to zero and so counts as zero here; HasNegativeZero tells the two
// apart.
bool IsZero(Vec3 v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

bool HasNegativeZero(Vec3 v) {
    auto negativeZero = [](float f) { return f == 0 && std::signbit(f); };
    return negativeZero(v.x) || negativeZero(v.y) || negativeZero(v.z);
}

// The keys must be non-empty and strictly rising, as ParseState leaves them. With keys at 0 and 2
// a blend of 0.5 gives the weight 0.25, and a blend of 3 gives the last key alone. A single key is
// returned for values on either side. A NaN blend passes no comparison, so `use` is not called.
template <class Key, class F>
void Neighbours(const std::vector<Key>& keys, float blend, F&& use) {
    // Calls use(a, b, t): the two keys around `blend` and the weight of b; clamped at the ends.
    if (blend <= keys.front().blend) return use(keys.front(), keys.front(), 0.0f);
    if (blend >= keys.back().blend) return use(keys.back(), keys.back(), 0.0f);
    for (size_t i = 1; i < keys.size(); ++i)
        if (blend < keys[i].blend) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            return use(a, b, (blend - a.blend) / (b.blend - a.blend));
        }
}

}  // namespace

// The skeleton must exist before ApplyPose can write to it. Registering hands the animator to the
// system that advances it, and registered_ prevents a second entry, which would advance it twice a
// frame. Without a usable controller the bones stay in their rest pose.
void Animator::Awake() {
    BuildSkeleton();
    if (auto* system = engine().GetSystem<AnimationSystem>()) {
        if (!registered_) system->Register(*this);
        registered_ = true;
    }
    if (EnsureController()) ApplyPose();
}

// Called at the start of most public methods, so the controller loads on first use, even before
// Awake, and again after `controller` has been given another name. Loading copies the parameter
// defaults and enters the default state, so values set under the previous controller are lost.
bool Animator::EnsureController() {
    if (controller.empty()) return false;
    if (loadedName_ == controller) return ctrl_ != nullptr;
    // Recorded before the load is tried, so a name that fails is logged once and not tried again
    // on later calls; they return false through the test above.
    loadedName_ = controller;
    ctrl_.reset();
    std::string error;
    if (auto* system = engine().GetSystem<AnimationSystem>()) {
        // The system's cache is preferred, so that animators with the same controller share one
        // parsed asset. Without the system the animator parses its own copy.
        ctrl_ = system->Controller(controller, &error);
    } else if (auto doc = engine().content().Json("animators/" + controller + ".json", &error)) {
        ctrl_ = ParseAnimatorController(*doc, "animators/" + controller + ".json", &error);
    }
    if (!ctrl_) {
        log().Error("Animator on '" + gameObject().path() + "': " + error);
        return false;
    }
    // The controller is shared and const, so live values are kept in this copy. Size and order
    // must stay as they are, because transitions address the parameters by index.
    params_ = ctrl_->parameters;
    // Remembers the first float parameter named "Blend", or -1 if there is none. A parameter of
    // that name with another type does not count.
    blendIndex_ = -1;
    for (size_t i = 0; i < params_.size() && blendIndex_ < 0; ++i)
        if (params_[i].name == "Blend" && params_[i].type == AnimatorParameterType::Float)
            blendIndex_ = int(i);
    Enter(ctrl_->defaultState);
    return true;
}

void Animator::NoteUnknown(std::string_view name) const {
    if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end())
        unknown_.emplace_back(name);
}

// Name and type must both match, so setting a float under the name of an int parameter counts as
// unknown and has no effect. The pointer is into params_ and is valid only until a controller is
// loaded again.
AnimatorParameter* Animator::Param(std::string_view name, AnimatorParameterType type) {
    EnsureController();
    for (auto& p : params_)
        if (p.name == name && p.type == type) return &p;
    NoteUnknown(name);
    return nullptr;
}

// The const_cast is needed because a getter may be the first call on the animator and so has to
// load the controller.
const AnimatorParameter* Animator::Param(std::string_view name, AnimatorParameterType type) const {
    return const_cast<Animator*>(this)->Param(name, type);
}

// The trigger stays set until a transition that uses it is taken or it is reset, so one set during
// a state with no matching transition still works later. Triggers share the `b` field with bool
// parameters.
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger)) p->b = false;
}
void Animator::ResetAllTriggers() {
    EnsureController();
    for (auto& p : params_)
        if (p.type == AnimatorParameterType::Trigger) p.b = false;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Param(name, AnimatorParameterType::Float)) p->f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = Param(name, AnimatorParameterType::Int)) p->i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Param(name, AnimatorParameterType::Bool)) p->b = value;
}
float Animator::GetFloat(std::string_view name) const {
    auto* p = Param(name, AnimatorParameterType::Float);
    return p ? p->f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    auto* p = Param(name, AnimatorParameterType::Int);
    return p ? p->i : 0;
}
// Searches by itself instead of through Param, because it also accepts triggers, where it tells
// whether the trigger is still waiting.
bool Animator::GetBool(std::string_view name) const {
    const_cast<Animator*>(this)->EnsureController();
    for (const auto& p : params_)
        if (p.name == name &&
            (p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger))
            return p.b;
    NoteUnknown(name);
    return false;
}
// Matches any type and does not record a missing name, so code can probe for optional parameters.
bool Animator::HasParameter(std::string_view name) const {
    const_cast<Animator*>(this)->EnsureController();
    for (const auto& p : params_)
        if (p.name == name) return true;
    return false;
}

// Switches at once, without conditions, and restarts the state if it is already playing. Triggers
// stay as they are, and bones change only at the next ApplyPose. An unknown name is logged and the
// current state goes on.
void Animator::Play(std::string_view stateName) {
    if (!EnsureController()) return;
    int s = ctrl_->FindState(stateName);
    if (s < 0) {
        log().Error("Animator on '" + gameObject().path() + "': no state '" +
                    std::string(stateName) + "' in " + ctrl_->file);
        return;
    }
    Enter(s);
}

const std::string& Animator::currentStateName() const {
    // The method returns a reference, so the empty name needs storage that outlives the call.
    static const std::string kNone;
    return ctrl_ && state_ >= 0 ? ctrl_->states[state_].name : kNone;
}

float Animator::normalizedTime() const {
    if (!ctrl_ || state_ < 0) return 0;
    // The result is not wrapped: 5 seconds into a looping state of length 2 gives 2.5. An exit
    // time above 1 can therefore ask for more than one round.
    return float(stateTime_ / ctrl_->states[state_].length);
}

// The one place where the state changes. fresh_ lets events at time 0 fire on the next advance,
// and the new epoch_ tells a running FireEvents that its state has been left, even when the same
// state is entered again.
void Animator::Enter(int state) {
    state_ = state;
    stateTime_ = 0;
    fresh_ = true;
    ++epoch_;
}

// True when the trigger, the exit time and all conditions that are present hold together. It
// changes nothing; Advance clears the trigger only once the transition is taken.
bool Animator::Holds(const AnimatorTransition& t) const {
    if (t.trigger >= 0 && !params_[t.trigger].b) return false;
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const AnimatorParameter& p = params_[c.index];
        float v = p.type == AnimatorParameterType::Int ? float(p.i) : p.f;
        switch (c.op) {
            case AnimatorCondition::Op::Greater:
                // Written as a negated comparison so that a NaN parameter fails the condition
                // instead of passing it.
                if (!(v > c.value)) return false;
                break;
            case AnimatorCondition::Op::Less:
                if (!(v < c.value)) return false;
                break;
            case AnimatorCondition::Op::Equals:
                if (p.i != int(c.value)) return false;
                break;
            case AnimatorCondition::Op::NotEquals:
                if (p.i == int(c.value)) return false;
                break;
            case AnimatorCondition::Op::Is:
                if (p.b != c.is) return false;
                break;
        }
    }
    return true;
}

// Runs one frame of this animator. The transition comes first, so the new state already gets this
// frame's time, motion and pose. `dt` is scaled by `speed`; a negative speed plays backwards,
// stops at 0 and fires no events.
void Animator::Advance(float dt) {
    if (!EnsureController() || state_ < 0) return;

    // 1. At most one transition: any-state ones first, then the current state's.
    for (int pass = 0; pass < 2; ++pass) {
        bool taken = false;
        for (const auto& t : ctrl_->transitions) {
            if (pass == 0 ? t.from != -1 : t.from != state_) continue;
            // A condition from any state usually still holds after it was taken, and would restart
            // its target on each frame. With a trigger the restart is allowed, since the trigger
            // is used up.
            if (t.from == -1 && t.to == state_ && t.trigger < 0) continue;
            if (!Holds(t)) continue;
            // Cleared before entering, so one SetTrigger causes one transition. Other triggers
            // that are set stay waiting.
            if (t.trigger >= 0) params_[t.trigger].b = false;
            Enter(t.to);
            taken = true;
            break;
        }
        if (taken) break;
    }

    // 2. Time and motion.
    const AnimatorState& s = ctrl_->states[state_];
    // The old time and the fresh flag are saved before they are overwritten, because FireEvents
    // needs the exact stretch of time this frame covered.
    double from = stateTime_;
    bool inclusive = fresh_;
    fresh_ = false;
    float step = dt * speed;
    stateTime_ = std::max(0.0, stateTime_ + step);
    Transform& t = transform();
    if (!s.motion.empty() && step != 0) {
        float v = 0;
        Neighbours(s.motion, Blend(), [&](const SpeedKey& a, const SpeedKey& b, float w) {
            v = Lerp(a.speed, b.speed, w);
        });
        // Motion follows the facing direction flattened to the ground, so a tilted object does not
        // climb or sink. Dividing by the length keeps the full speed in spite of the tilt: 3 units
        // per second over a step of 0.02 moves 0.06 units. Facing almost straight up or down
        // leaves no usable direction, and the move is skipped.
        Vec3 f = t.rotation().Rotate({0, 0, 1});
        f.y = 0;
        float len = f.Length();
        if (len > 1e-4f) t.Translate(f * (v * step / len));
    }
    // Displacement is in units per second along the object's own axes, height included, and is
    // added to the motion above.
    if (applyRootMotion && s.displacement != Vec3{} && step != 0)
        t.Translate(t.rotation().Rotate(s.displacement) * step);

    // 3. Pose, then the events (their handlers see this frame's bones).
    ApplyPose();
    FireEvents(s, from, stateTime_, inclusive);
}

// Fires the events in the stretch (from, to], open at the start so that an event on a frame
// boundary fires once and not in both frames. `inclusive` closes the start for the first frame of
// a state, or an event at time 0 would be missed.
void Animator::FireEvents(const AnimatorState& s, double from, double to, bool inclusive) {
    if (s.events.empty() || to < from) return;
    using Due = DueEvent;
    // One scratch for every animator of the thread: the first events of the run size it.
    static thread_local ScratchList<Due> dueScratch;
    auto dueList = dueScratch.Borrow();
    std::vector<Due>& due = *dueList;
    for (size_t i = 0; i < s.events.size(); ++i) {
        double e = s.events[i].time;
        auto passes = [&](double at) { return (inclusive ? at >= from : at > from) && at <= to; };
        if (!s.loop) {
            if (passes(e)) due.push_back({e, i});
            continue;
        }
        // A looping event recurs at e + k * length. With length 1, an event at 0.25 and a frame
        // from 0.9 to 1.3, k0 is 0: 0.25 has passed already, 1.25 fires and 2.25 ends the loop. A
        // frame longer than the state fires the event once per round.
        double k0 = std::max(0.0, std::floor((from - e) / s.length));
        for (double k = k0;; k += 1) {
            double at = e + k * s.length;
            if (at > to) break;
            if (passes(at)) due.push_back({at, i});
        }
    }
    // In time order, ties in list order. An insertion sort: the list is a handful of events,
    // and std::stable_sort takes a heap buffer.
    for (size_t i = 1; i < due.size(); ++i)
        for (size_t j = i; j > 0 && due[j - 1].at > due[j].at; --j) std::swap(due[j - 1], due[j]);
    // Events are collected before any handler runs, so the list stays fixed while handlers act on
    // the scene. The Ref is tested before epoch_ is read, because epoch_ belongs to the animator
    // that a handler may have destroyed.
    unsigned epoch = epoch_;
    Ref<Animator> self(this);
    for (const Due& d : due) {
        const AnimatorEvent& ev = s.events[d.index];
        gameObject().SendMessage(ev.message, ev.arg);
        // A handler may switch this animator's state or destroy it: the rest of this pass's
        // events belong to a state that is no longer playing.
        if (!self || self->isDestroyed() || epoch_ != epoch) return;
    }
}

// Adopts objects already below the animator that carry a bone's name and creates the missing ones,
// so a model with its own rig keeps its bones. Whatever pose they have now is taken as the rest
// pose, so this has to run before ApplyPose has moved anything.
void Animator::BuildSkeleton() {
    for (int i = 0; i < kBoneCount; ++i) {
        Transform* t = FindDescendant(transform(), kBones[i].name);
        if (!t) {
            // The parent has a lower index and was stored in an earlier round. If it cannot be
            // reached, the bone hangs directly from the animator's object.
            Transform* parent =
                kBones[i].parent < 0 ? &transform() : bones_[kBones[i].parent].get();
            if (!parent) parent = &transform();
            t = &engine().CreateObject(kBones[i].name, parent)->transform();
            t->SetLocalPosition(kBones[i].rest);
        }
        bones_[i] = Ref<Transform>(t);
        rest_[i] = t->localPosition();
        restRotation_[i] = t->localRotation();
        // The kept turn includes the rest rotation, which has just been read anew, so it must be
        // worked out again.
        turns_[size_t(i)].known = false;
    }
}

// Places the bones for the current time and blend. It writes absolute local values made from the
// rest pose, so nothing builds up over frames and last frame's IK shift of a hand is overwritten.
// A state without poses leaves the bones where they are.
void Animator::ApplyPose() {
    if (!ctrl_ || state_ < 0) return;
    const AnimatorState& s = ctrl_->states[state_];
    if (s.poses.empty()) return;
    double cycle = stateTime_ / s.length;
    // A looping state uses the fraction of its cycle, so 5 seconds at length 2 gives 0.5; a state
    // that does not loop stays at 1 once it is over.
    float phase = s.loop ? float(cycle - std::floor(cycle)) : float(std::min(cycle, 1.0));
    float blend = Blend();
    Neighbours(s.poses, blend, [&](const PoseKey& a, const PoseKey& b, float w) {
        for (int i = 0; i < kBoneCount; ++i) {
            Transform* bone = bones_[i].get();
            if (!bone) continue;
            const BonePose& pa = a.bones[i];
            const BonePose& pb = b.bones[i];
            Vec3 rot = Lerp(pa.rotation, pb.rotation, w);
            Vec3 pos = Lerp(pa.offset, pb.offset, w);
            const Vec3 swing = Lerp(pa.swing, pb.swing, w);
            const Vec3 move = Lerp(pa.move, pb.move, w);
            // A bone that neither swings nor moves gets only a signed zero from the wave, which
            // changes nothing but a negative zero: the sine is needed only then.
            if (!(IsZero(swing) && IsZero(move)) || HasNegativeZero(rot) || HasNegativeZero(pos)) {
                // One full sine per cycle: at phase 0.25 the wave is 1 and the whole swing is
                // added, at 0.75 it is subtracted. A phase of 0.5 on one leg makes it swing
                // opposite to the other.
                float wave = std::sin(2.0f * kPi * (phase + Lerp(pa.phase, pb.phase, w)));
                rot = rot + swing * wave;
                pos = pos + move * wave;
            }
            // Held poses repeat their angles frame after frame: the turn is made once for them.
            KeptTurn& turn = turns_[size_t(i)];
            // Compares bits, not values, so 0 and -0 count as different and the kept result is
            // exactly what a new calculation would give.
            if (!turn.known || std::memcmp(&turn.euler, &rot, sizeof rot) != 0) {
                turn.euler = rot;
                // Pose angles are applied within the bone's rest orientation, so a pose of zero
                // angles gives the rest rotation itself.
                turn.rotation = restRotation_[i] * Quat::Euler(rot);
                turn.known = true;
            }
            bone->SetLocalPositionAndRotation(rest_[i] + pos, turn.rotation);
        }
    });
}

Transform* Animator::GetBoneTransform(Bone bone) const {
    return bones_[int(bone)].get();
}

// Falls back to the animator object's own position when the bone no longer exists, so callers need
// no null test.
Vec3 Animator::BonePosition(Bone bone) const {
    Transform* t = GetBoneTransform(bone);
    return t ? t->position() : transform().position();
}

bool Animator::HasBodyMesh() const {
    // Searching the children is repeated only when this counter differs from its value at the last
    // search; otherwise the stored answer is returned.
    const uint64_t shape = detail::sceneShape.load(std::memory_order_relaxed);
    if (shape != bodyMeshShape_) {
        hasBodyMesh_ = gameObject().GetComponentInChildren<MeshRenderer>() != nullptr;
        bodyMeshShape_ = shape;
    }
    return hasBodyMesh_;
}

void Animator::SetIKPosition(IKGoal goal, Vec3 worldPosition) {
    goals_[int(goal)].position = worldPosition;
}

void Animator::SetIKPositionWeight(IKGoal goal, float weight) {
    goals_[int(goal)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Lets the object's components set IK goals, then pulls the hands towards them. Only the hand bone
// moves; the arm bones above it are not bent to follow.
void Animator::RunIK() {
    // Weights last for one frame: a handler that stops setting one releases the hand. Positions
    // are kept, but have no effect at weight 0.
    for (auto& g : goals_) g.weight = 0;
    // By index over the components there at the start: a handler may add one (it takes part
    // from the next frame), and components leave the list only at the end of a frame.
    const auto& components = gameObject().components();
    const size_t n = components.size();
    for (size_t i = 0; i < n && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->isDestroyed() && c->isActiveAndEnabled()) c->OnAnimatorIK(0);
    }
    // The order has to match the slots of goals_: slot 0 moves the left hand and slot 1 the right.
    static constexpr Bone kHands[2] = {Bone::LeftHand, Bone::RightHand};
    for (int g = 0; g < 2; ++g) {
        Transform* hand = GetBoneTransform(kHands[g]);
        if (!hand || goals_[g].weight <= 0) continue;
        // The weight is the share of the way from the posed position to the goal, so 0.5 stops
        // halfway and 1 lands on it.
        hand->SetPosition(Lerp(hand->position(), goals_[g].position, goals_[g].weight));
    }
}

// ---- the system --------------------------------------------------------------------------------

std::shared_ptr<const AnimatorController> AnimationSystem::Controller(std::string_view name,
                                                                      std::string* error) {
    // Per-engine cache by controller name. Only successes are stored, so a name that failed is
    // read again on the next request and reports its error again.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::string file = "animators/" + std::string(name) + ".json";
    std::shared_ptr<const AnimatorController> c;
    if (auto doc = engine_.content().Json(file, error)) c = SharedController(doc, file, error);
    if (c) cache_.emplace(std::string(name), c);
    return c;
}

std::shared_ptr<const AnimatorController> AnimationSystem::SharedController(
    const std::shared_ptr<const nlohmann::json>& doc, const std::string& file, std::string* error) {
    // Engines sharing one parse of the content (the level report's runs) share its
    // controllers too: a controller is made from its document alone, and the document never
    // changes once parsed, so it is kept alive beside the controller made from it.
    struct Parsed {
        std::shared_ptr<const nlohmann::json> doc;
        std::shared_ptr<const AnimatorController> controller;
    };
    static std::mutex mutex;
    // Shared by all engines of the process. The key uses the document's address, which is sound
    // only because Parsed holds the document: as long as the entry exists, the address cannot be
    // reused for another one. The file name is part of the key because the controller stores it.
    static std::map<std::pair<const nlohmann::json*, std::string>, Parsed> parsed;
    // Held during parsing too, so a second thread asking for the same document waits and then
    // finds the finished controller instead of parsing it again.
    std::lock_guard lock(mutex);
    auto key = std::make_pair(doc.get(), file);
    if (auto it = parsed.find(key); it != parsed.end()) return it->second.controller;
    auto c = ParseAnimatorController(*doc, file, error);
    if (c) parsed.emplace(key, Parsed{doc, c});
    return c;
}

// Advances all animators first and runs IK in a second loop, so an IK handler that aims at another
// character's bone sees that character's pose of this frame, whatever the order of registration.
void AnimationSystem::OnAnimate(float dt) {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a || a->isDestroyed(); });
    // Only the animators there at the start: a handler may add animators (they are appended
    // and start next frame); none leaves the list before the next frame's sweep above.
    const size_t n = animators_.size();
    // Each animator is tested again when its turn comes, because the handlers of an earlier one
    // may have destroyed or disabled it.
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i].get(); a && !a->isDestroyed() && a->isActiveAndEnabled())
            a->Advance(dt);
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i].get(); a && !a->isDestroyed() && a->isActiveAndEnabled())
            a->RunIK();
}

// ---- the timeline player ------------------------------------------------------------------------

bool TimelinePlayer::Load() try {
    if (loaded_) return true;
    // Set before reading, so a broken file is reported once. Later calls return true with no
    // entries and a duration of 0, and the timeline plays nothing.
    loaded_ = true;
    std::string file = "timelines/" + timeline + ".json";
    std::string error;
    auto doc = engine().content().Json(file, &error);
    Parser p{file, {}};
    // Prefers the content reader's message and falls back to the parser's. Entries read so far are
    // dropped, so a timeline is never played in part.
    auto fail = [&] {
        log().Error("TimelinePlayer: " + (error.empty() ? p.error : error));
        entries_.clear();
        duration_ = 0;
        return false;
    };
    if (!doc) return fail();
    if (!doc->is_object() || !doc->contains("entries") || !(*doc)["entries"].is_array()) {
        p.Fail("", "entries", "expected a list of entries");
        return fail();
    }
    std::string wrap = doc->value("wrap", std::string("hold"));
    if (wrap != "hold" && wrap != "loop") {
        p.Fail("", "wrap", "expected \"hold\" or \"loop\"");
        return fail();
    }
    loop_ = wrap == "loop";
    const json& list = (*doc)["entries"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& k = list[i];
        std::string ew = "entry " + std::to_string(i);
        Entry e;
        float t = 0;
        if (!k.is_object() || !k.contains("time")) {
            p.Fail(ew, "time", "each entry needs a time in seconds");
            return fail();
        }
        if (!p.Number(k["time"], ew, "time", &t)) return fail();
        if (t < 0) {
            p.Fail(ew, "time", "must be 0 or more");
            return fail();
        }
        e.time = t;
        if (k.contains("object")) {
            if (!k["object"].is_string()) {
                p.Fail(ew, "object", "expected a path");
                return fail();
            }
            e.object = k["object"].get<std::string>();
        }
        static const std::pair<const char*, Entry::Kind> kKinds[] = {
            {"trigger", Entry::Kind::Trigger}, {"state", Entry::Kind::State},
            {"message", Entry::Kind::Message}, {"float", Entry::Kind::Float},
            {"int", Entry::Kind::Int},         {"bool", Entry::Kind::Bool},
            {"active", Entry::Kind::Active}};
        // Counting the matches finds an entry with no action as well as one with several, where
        // the last would otherwise win silently.
        int kinds = 0;
        for (auto& [key, kind] : kKinds) {
            if (!k.contains(key)) continue;
            ++kinds;
            e.kind = kind;
            if (kind == Entry::Kind::Active) {
                if (!k[key].is_boolean()) {
                    p.Fail(ew, key, "expected true or false");
                    return fail();
                }
                // Numbers and bools share one float field; Fire reads anything but 0 as true.
                e.value = k[key].get<bool>() ? 1.0f : 0.0f;
            } else if (!k[key].is_string() || k[key].get<std::string>().empty()) {
                p.Fail(ew, key, "expected a name");
                return fail();
            } else {
                e.name = k[key].get<std::string>();
            }
        }
        if (kinds != 1) {
            p.Fail(ew, "trigger",
                   "each entry needs one of \"trigger\", \"state\", \"message\", \"float\", "
                   "\"int\", \"bool\", \"active\"");
            return fail();
        }
        // These kinds set a parameter, so `name` alone is not enough. The parameter's own type is
        // not known here; a mismatch shows only when Fire sets it on the animator.
        bool needsValue = e.kind == Entry::Kind::Float || e.kind == Entry::Kind::Int ||
                          e.kind == Entry::Kind::Bool;
        if (needsValue) {
            if (!k.contains("value") || !(k["value"].is_number() || k["value"].is_boolean())) {
                p.Fail(ew, "value", "expected the parameter's value");
                return fail();
            }
            if (k["value"].is_boolean()) {
                e.value = k["value"].get<bool>() ? 1.0f : 0.0f;
            } else if (!JsonFloat(k["value"], &e.value)) {
                p.Fail(ew, "value", "not a finite number");
                return fail();
            }
        }
        if (k.contains("arg") && !p.Arg(k["arg"], ew, "arg", &e.arg)) return fail();
        entries_.push_back(std::move(e));
    }
    // Update walks the list with a single cursor and needs it in time order. The sort is stable,
    // so entries at the same time fire in the order they were written.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
    // Without "duration" the timeline ends at its last entry. A longer one adds a pause before the
    // end or the next loop; a shorter one is refused, as it would cut off entries.
    double last = entries_.empty() ? 0.0 : entries_.back().time;
    float duration = float(last);
    if (doc->contains("duration")) {
        if (!p.Number((*doc)["duration"], "", "duration", &duration)) return fail();
        if (duration < last) {
            p.Fail("", "duration", "shorter than the last entry");
            return fail();
        }
    }
    duration_ = duration;
    return true;
} catch (const nlohmann::json::exception& e) {
    // The readers check each value's type; this only keeps a missed case from aborting.
    log().Error("TimelinePlayer: content/timelines/" + timeline + ".json: " + e.what());
    entries_.clear();
    duration_ = 0;
    return false;
}

void TimelinePlayer::Awake() {
    if (playOnAwake) Play();
}

// From Stopped it starts at the beginning, from Paused it goes on where it was, and while playing
// it changes nothing. A timeline that has reached its end still counts as playing, so replaying it
// takes Stop and then Play.
void TimelinePlayer::Play() {
    if (state_ == TimelineState::Stopped) {
        time_ = 0;
        next_ = 0;
    }
    state_ = TimelineState::Playing;
}

void TimelinePlayer::Pause() {
    if (state_ == TimelineState::Playing) state_ = TimelineState::Paused;
}

void TimelinePlayer::Stop() {
    state_ = TimelineState::Stopped;
    time_ = 0;
    next_ = 0;
}

// Fires the entries that have come due since the last frame. The file is read on the first update
// while playing, so `timeline` can still be set after Play.
void TimelinePlayer::Update() {
    if (state_ != TimelineState::Playing || !Load()) return;
    time_ += engine().time().deltaTime;
    // The second pass serves a loop that wraps in this frame. With duration 2 and a time going
    // from 1.9 to 2.2, the first pass fires the rest of the list, the time becomes 0.2, and the
    // second fires entries up to 0.2. A frame longer than several loops plays only the remainder,
    // not each round.
    for (int pass = 0; pass < 2; ++pass) {
        while (next_ < entries_.size() && entries_[next_].time <= time_) {
            // The cursor moves on before the handler runs. A handler that calls Stop resets it to
            // 0 and that value must survive, while after a pause the same entry must not fire
            // twice.
            size_t i = next_++;
            Fire(entries_[i], i);
            // A handler may pause or stop the timeline: later entries wait for Play.
            if (state_ != TimelineState::Playing) return;
        }
        // The test for a duration of 0 also keeps fmod from dividing by zero.
        if (!loop_ || duration_ <= 0 || time_ < duration_) break;
        time_ = std::fmod(time_, duration_);
        next_ = 0;
    }
    if (!loop_ && time_ > duration_) time_ = duration_;
}

// An empty path or "." is the player's own object, "./" starts a path below it, and anything else
// is looked up in the whole scene, inactive objects included, so a timeline can switch on an
// object that is off. Null means not found.
GameObject* TimelinePlayer::Resolve(const std::string& path) const {
    if (path.empty() || path == ".") return &gameObject();
    if (path.rfind("./", 0) == 0) {
        Transform* t = transform().Find(path.substr(2));
        return t ? &t->gameObject() : nullptr;
    }
    return engine().FindIncludingInactive(path);
}

// Carries out one entry. A missing target or animator is logged and the entry is skipped, so the
// rest of the timeline still plays. `index` is the place in time order, after sorting.
void TimelinePlayer::Fire(const Entry& e, size_t index) {
    GameObject* target = Resolve(e.object);
    std::string where =
        "TimelinePlayer: timelines/" + timeline + ".json, entry " + std::to_string(index) + ": ";
    if (!target) {
        log().Error(where + "no object '" + e.object + "'");
        return;
    }
    if (e.kind == Entry::Kind::Message) {
        target->SendMessage(e.name, e.arg);
        return;
    }
    if (e.kind == Entry::Kind::Active) {
        target->SetActive(e.value != 0);
        return;
    }
    Animator* a = target->GetComponent<Animator>();
    // The target's own animator comes first; otherwise one below it is used, so an entry may name
    // the root of a character whose animator sits on a child.
    if (!a) a = target->GetComponentInChildren<Animator>(true);
    if (!a) {
        log().Error(where + "no Animator on '" + target->path() + "'");
        return;
    }
    switch (e.kind) {
        case Entry::Kind::Trigger:
            a->SetTrigger(e.name);
            break;
        case Entry::Kind::State:
            a->Play(e.name);
            break;
        case Entry::Kind::Float:
            a->SetFloat(e.name, e.value);
            break;
        case Entry::Kind::Int:
            // The value was stored as a float, so it is rounded to the nearest int: 2.6 becomes 3,
            // where a plain cast would give 2.
            a->SetInteger(e.name, int(std::lround(e.value)));
            break;
        case Entry::Kind::Bool:
            a->SetBool(e.name, e.value != 0);
            break;
        default:
            break;
    }
}

// ---- registration ------------------------------------------------------------------------------

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Add<Animator>("Animator");
    registry.Add<TimelinePlayer>("TimelinePlayer");
}

// Hands the system to the engine, which then owns it. Animators look it up in Awake; without it
// they still build their skeleton and parse their controller, but OnAnimate is not there to
// advance them.
void InstallAnimation(Engine& engine) {
    engine.AddSystem(std::make_unique<AnimationSystem>(engine));
}

}  // namespace pelmora
