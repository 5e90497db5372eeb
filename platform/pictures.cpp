/*
 * Turns JSON picture descriptions into Picture records and then answers lookups by name. Load
 * passes each document to Add, which checks frames, looks and shapes through ShapeReader and files
 * the result in one of two maps: exact names, or prefixes for names ending in '*'. Faults are
 * collected as text instead of stopping at the first, and a picture with a fault is left out whole
 * while its neighbours still load. The queries at the end read those two maps, so they see only
 * what earlier Add calls stored.
 */
#include "platform/pictures.h"

#include <set>

#include "platform/color_parse.h"
#include "platform/content.h"

namespace pelmora {

namespace {

using json = nlohmann::json;

/// Reads one shape, reporting each fault with the picture, shape number and field.
class ShapeReader {
  public:
    ShapeReader(const std::string& where, std::vector<std::string>* errors)
        : where_(where), errors_(errors) {}

    // Stays false once any read has failed, so the caller can read every field first and ask once
    // at the end.
    bool ok() const { return ok_; }

    // Marks the reader as failed even when there is no error list to write to. A full line reads
    // like "content/pictures/ui.json: picture 'star', shape 2, field 'at': expected [x, y]"; an
    // empty field name drops the field part.
    void Fail(const std::string& field, const std::string& what) {
        ok_ = false;
        if (errors_)
            errors_->push_back(where_ + (field.empty() ? "" : ", field '" + field + "'") + ": " +
                               what);
    }

    // On a wrong type the target keeps its old value, so a default set beforehand survives.
    bool Number(const json& v, const char* field, float* out) {
        if (!v.is_number()) {
            Fail(field, "expected a number");
            return false;
        }
        *out = v.get<float>();
        return true;
    }
    // Takes the field name as a string because callers build names such as "points[3]". Both
    // entries are checked before the target is written, so a bad y does not leave a new x behind.
    bool Point(const json& v, const std::string& field, Vec2* out) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            Fail(field, "expected [x, y]");
            return false;
        }
        *out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    // The returned flag doubles as "this colour is present" for callers that store it, such as
    // outline and widgetColor.
    bool Colour(const json& v, const char* field, Color* out) {
        if (!v.is_string() || !ParseColor(v.get<std::string>(), *out)) {
            Fail(field, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + v.dump());
            return false;
        }
        return true;
    }

  private:
    std::string where_;
    std::vector<std::string>* errors_;
    bool ok_ = true;
};

// One row per shape kind. The field set decides what ReadShape accepts, so a new field needs both
// an entry here and a branch in ReadShape; with only the entry it would be accepted and silently
// ignored.
struct KindRow {
    const char* name;
    PictureShapeKind kind;
    std::set<std::string> fields;  // besides the common ones
};

const std::vector<KindRow>& Kinds() {
    // Built once on first use and kept for the whole run, which lets ReadShape hold a pointer to a
    // row.
    static const std::vector<KindRow> kRows = {
        {"rect", PictureShapeKind::Rect, {"at", "size", "fill", "stripes"}},
        {"roundrect", PictureShapeKind::RoundRect, {"at", "size", "radius", "fill", "stripes"}},
        {"circle", PictureShapeKind::Circle, {"at", "radius", "fill"}},
        {"ellipse", PictureShapeKind::Ellipse, {"at", "radii", "angle", "fill"}},
        {"polygon", PictureShapeKind::Polygon, {"points", "fill"}},
        {"line", PictureShapeKind::Line, {"points", "width", "color"}},
        {"arc", PictureShapeKind::Arc, {"at", "radius", "from", "to", "width", "color"}},
        {"text", PictureShapeKind::Text, {"at", "size", "text", "height", "color", "bold"}},
    };
    return kRows;
}

// Finds the kind first, then walks the fields against that kind's row, and last checks the point
// counts. Fields that are absent keep the defaults of PictureShape and are not reported, except
// for kind itself and the points of a polygon or line.
bool ReadShape(const json& j, PictureShape* s, ShapeReader& r) {
    if (!j.is_object()) {
        r.Fail("", "a shape is an object");
        return false;
    }
    // Looked up ahead of the loop because the set of allowed fields depends on it, and "at" can
    // come before "kind" when the object is walked.
    auto kindIt = j.find("kind");
    if (kindIt == j.end() || !kindIt->is_string()) {
        r.Fail("kind", "missing shape kind");
        return false;
    }
    const KindRow* row = nullptr;
    for (const KindRow& k : Kinds())
        if (*kindIt == k.name) row = &k;
    if (!row) {
        r.Fail("kind", "unknown shape kind " + kindIt->dump() +
                           " (rect, roundrect, circle, ellipse, polygon, line, arc, text)");
        return false;
    }
    s->kind = row->kind;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& f = it.key();
        const json& v = it.value();
        // Outline fields are accepted for every kind but text; "note" is accepted and then matches
        // no branch below, so it works as a comment in the data.
        bool common =
            f == "kind" || f == "note" ||
            (s->kind != PictureShapeKind::Text && (f == "outline" || f == "outlineWidth"));
        // Skips only this field and goes on, so one pass reports all the unknown fields of a
        // shape.
        if (!common && !row->fields.count(f)) {
            r.Fail(f, std::string("unknown field for a ") + row->name);
            continue;
        }
        if (f == "at") {
            r.Point(v, f, &s->at);
        } else if (f == "size") {
            r.Point(v, f, &s->size);
        } else if (f == "radii") {
            r.Point(v, f, &s->radii);
        } else if (f == "radius") {
            r.Number(v, "radius", &s->radius);
        } else if (f == "angle") {
            r.Number(v, "angle", &s->angle);
        } else if (f == "from") {
            r.Number(v, "from", &s->from);
        } else if (f == "to") {
            r.Number(v, "to", &s->to);
        } else if (f == "width") {
            r.Number(v, "width", &s->width);
        } else if (f == "height") {
            r.Number(v, "height", &s->height);
        } else if (f == "outlineWidth") {
            r.Number(v, "outlineWidth", &s->outlineWidth);
        } else if (f == "fill" || f == "color") {
            // Both names share one slot: lines, arcs and text call it "color", the filled kinds
            // "fill". No row lists both, so they cannot overwrite each other.
            r.Colour(v, f.c_str(), &s->fill);
        } else if (f == "outline") {
            // The outline is switched on by its colour alone; an outlineWidth without an outline
            // leaves outlined as it was.
            s->outlined = r.Colour(v, "outline", &s->outline);
        } else if (f == "text") {
            if (v.is_string())
                s->text = v.get<std::string>();
            else
                r.Fail(f, "expected a string");
        } else if (f == "bold") {
            if (v.is_boolean())
                s->bold = v.get<bool>();
            else
                r.Fail(f, "expected true or false");
        } else if (f == "points") {
            // Two is the minimum for any kind with points; the stricter minimum of a polygon is
            // checked after the loop.
            if (!v.is_array() || v.size() < 2) {
                r.Fail(f, "expected a list of at least two [x, y] points");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                Vec2 p;
                // A bad point is reported by its zero-based index and skipped, so the remaining
                // points are still checked.
                if (r.Point(v[i], "points[" + std::to_string(i) + "]", &p)) s->points.push_back(p);
            }
        } else if (f == "stripes") {
            if (!v.is_object()) {
                r.Fail(f, "expected { \"count\", \"width\", \"color\", \"offset\" }");
                continue;
            }
            for (auto st = v.begin(); st != v.end(); ++st) {
                const std::string& sf = st.key();
                std::string name = "stripes." + sf;
                if (sf == "count") {
                    // A value written as 3.0 is refused too, since the test looks at the stored
                    // JSON type and not at whether the fraction is zero.
                    if (st->is_number_integer() && st->get<int>() >= 0 && st->get<int>() <= 64)
                        s->stripes = st->get<int>();
                    else
                        r.Fail(name, "expected a whole number from 0 to 64");
                } else if (sf == "width") {
                    r.Number(*st, name.c_str(), &s->stripeWidth);
                } else if (sf == "offset") {
                    r.Number(*st, name.c_str(), &s->stripeOffset);
                } else if (sf == "color") {
                    r.Colour(*st, name.c_str(), &s->stripeColor);
                } else {
                    r.Fail(name, "unknown field");
                }
            }
        }
    }
    // Counts the points that were really read, so this also catches a missing "points" field. A
    // triangle with one malformed corner ends with 2 points and gets this message besides the one
    // for the corner.
    if (s->kind == PictureShapeKind::Polygon && s->points.size() < 3)
        r.Fail("points", "a polygon needs at least three points");
    if ((s->kind == PictureShapeKind::Line) && s->points.size() < 2)
        r.Fail("points", "a line needs at least two points");
    return r.ok();
}

/// Reads the "look" of a character-look entry.
void ReadLook(const json& j, FigureStyle* st, ShapeReader& r) {
    if (!j.is_object()) {
        r.Fail("look", "expected an object of colours and parts");
        return;
    }
    struct Choice {
        const char* field;
        std::string* out;
        std::vector<std::string> allowed;
    };
    // Held as text so that it can go through the same choice table as hairStyle and hat; it
    // becomes a flag at the end.
    std::string sleeves = "short";
    const Choice choices[] = {
        {"hairStyle",
         &st->hairStyle,
         {"short", "spiky", "curly", "long", "ponytail", "bob", "bald"}},
        {"hat", &st->hat, {"none", "cap", "beanie", "tophat", "hood"}},
        {"sleeves", &sleeves, {"short", "long"}},
    };
    // One colour field of a look. present is null for parts that have no on/off flag; for the
    // others, such as tie or beard, giving a valid colour is what turns the part on.
    struct Paint {
        const char* field;
        Color* out;
        bool* present;
    };
    const Paint paints[] = {
        {"skin", &st->skin, nullptr},
        {"shirt", &st->shirt, nullptr},
        {"pants", &st->pants, nullptr},
        {"shoes", &st->shoes, nullptr},
        {"hair", &st->hair, nullptr},
        {"hatColor", &st->hatColor, nullptr},
        {"tie", &st->tie, &st->hasTie},
        {"stripes", &st->stripes, &st->hasStripes},
        {"skirt", &st->skirt, &st->hasSkirt},
        {"beard", &st->beard, &st->hasBeard},
        {"glasses", &st->glasses, &st->hasGlasses},
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string field = "look." + it.key();
        bool known = it.key() == "note";
        for (const Paint& p : paints) {
            if (it.key() != p.field) continue;
            known = true;
            bool ok = r.Colour(*it, field.c_str(), p.out);
            if (p.present) *p.present = ok;
        }
        for (const Choice& c : choices) {
            if (it.key() != c.field) continue;
            known = true;
            std::string list;
            bool ok = false;
            // Runs through all the allowed words even after a match, because the same loop builds
            // the list for the error message.
            for (const std::string& a : c.allowed) {
                list += (list.empty() ? "" : ", ") + a;
                ok = ok || (it->is_string() && *it == a);
            }
            if (ok)
                *c.out = it->get<std::string>();
            else
                r.Fail(field, "expected one of " + list + "; got " + it->dump());
        }
        if (!known) r.Fail(field, "unknown field of a look");
    }
    // Written for every look object, so a look without "sleeves" gets short ones.
    st->longSleeves = sleeves == "long";
}

}  // namespace

// Merges one document into the set. Returns false if anything in it was wrong, yet the sound
// pictures are stored all the same, so false does not mean that the set is unchanged. A picture
// whose name is already stored replaces the earlier one.
bool PictureSet::Add(const json& doc, const std::string& file, std::vector<std::string>* errors) {
    bool ok = true;
    auto fail = [&](const std::string& line) {
        ok = false;
        if (errors) errors->push_back(line);
    };
    if (!doc.is_object()) {
        fail(file + ": a picture set is an object with \"pictures\"");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "pictures" && it.key() != "note")
            fail(file + ", field '" + it.key() + "': unknown field of a picture set");
    auto pics = doc.find("pictures");
    if (pics == doc.end() || !pics->is_object()) {
        fail(file + ", field 'pictures': expected an object of pictures by name");
        return false;
    }
    for (auto it = pics->begin(); it != pics->end(); ++it) {
        const std::string where = file + ": picture '" + it.key() + "'";
        const json& pj = it.value();
        // Collects faults of the picture's own fields. Its state is separate from ok, which is why
        // the failing paths below also clear ok by hand.
        ShapeReader top(where, errors);
        Picture pic;
        bool badShape = false;
        pic.name = it.key();
        pic.file = file;
        if (!pj.is_object()) {
            top.Fail("", "a picture is an object with \"shapes\"");
            ok = false;
            continue;
        }
        for (auto f = pj.begin(); f != pj.end(); ++f) {
            const std::string& key = f.key();
            if (key == "note") continue;
            if (key == "frame") {
                if (*f == "box")
                    pic.boxFrame = true;
                else if (*f != "square")
                    top.Fail(key, "expected \"square\" or \"box\", got " + f->dump());
            } else if (key == "draw") {
                static const char* const kDrawings[] = {"thumbnail",      "figure-head",
                                                        "figure-torso",   "figure-arm",
                                                        "figure-forearm", "figure-leg"};
                bool known = false;
                for (const char* d : kDrawings) known = known || *f == d;
                if (known)
                    pic.draw = f->get<std::string>();
                else
                    top.Fail(key,
                             "expected \"thumbnail\" or \"figure-head\", \"figure-torso\", "
                             "\"figure-arm\", \"figure-forearm\", \"figure-leg\"; got " +
                                 f->dump());
            } else if (key == "look") {
                pic.hasLook = true;
                ReadLook(*f, &pic.look, top);
            } else if (key == "widgetColor") {
                pic.hasWidgetColor = top.Colour(*f, "widgetColor", &pic.widgetColor);
            } else if (key == "shapes") {
                if (!f->is_array()) {
                    top.Fail(key, "expected a list of shapes");
                    continue;
                }
                for (size_t i = 0; i < f->size(); ++i) {
                    // A fresh reader for each shape puts the shape's zero-based number into its
                    // messages; the outcome is carried to the picture through badShape.
                    ShapeReader r(where + ", shape " + std::to_string(i), errors);
                    PictureShape s;
                    if (ReadShape((*f)[i], &s, r))
                        pic.shapes.push_back(std::move(s));
                    else
                        badShape = true;
                }
            } else {
                top.Fail(key, "unknown field of a picture");
            }
        }
        // Checked only after all fields are read, so every fault is listed before the picture is
        // dropped.
        if (!top.ok() || badShape) {
            ok = false;
            continue;
        }
        if (!pic.name.empty() && pic.name.back() == '*') {
            std::string prefix = pic.name.substr(0, pic.name.size() - 1);
            prefixes_[prefix] = std::move(pic);
        } else {
            exact_[pic.name] = std::move(pic);
        }
    }
    return ok;
}

bool PictureSet::Load(Content& content, std::vector<std::string>* errors) {
    bool ok = true;
    for (const std::string& name : content.List("pictures", ".json")) {
        std::string error;
        std::string rel = "pictures/" + name + ".json";
        auto doc = content.Json(rel, &error);
        if (!doc) {
            ok = false;
            if (errors) errors->push_back(error);
            continue;
        }
        // Add stands left of && so that it still runs after an earlier document has failed.
        ok = Add(*doc, "content/" + rel, errors) && ok;
    }
    return ok;
}

const Picture* PictureSet::Find(const std::string& name) const {
    if (auto it = exact_.find(name); it != exact_.end()) return &it->second;
    const Picture* best = nullptr;
    size_t bestLen = 0;
    // rfind with position 0 tests only the start of the name. The comparison needs >=, since with
    // > the empty prefix (length 0 against bestLen 0) could never be chosen.
    for (const auto& [prefix, pic] : prefixes_)
        if (name.rfind(prefix, 0) == 0 && prefix.size() >= bestLen) {
            best = &pic;
            bestLen = prefix.size();
        }
    return best;
}

std::string PictureSet::DrawingOf(const std::string& name) const {
    const Picture* p = Find(name);
    return p ? p->draw : std::string();
}

const FigureStyle* PictureSet::Look(const std::string& name) const {
    auto it = exact_.find("look/" + name);
    return it != exact_.end() && it->second.hasLook ? &it->second.look : nullptr;
}

// False for an entry that holds only a look or a widget colour, even though Find returns it.
bool PictureSet::Draws(const std::string& name) const {
    const Picture* p = Find(name);
    return p && (!p->shapes.empty() || !p->draw.empty());
}

// Leaves *out untouched when it returns false. Only the entry chosen by Find is asked: an exact
// entry without a colour does not fall back to a matching prefix that has one.
bool PictureSet::WidgetColor(const std::string& name, Color* out) const {
    const Picture* p = Find(name);
    if (!p || !p->hasWidgetColor) return false;
    *out = p->widgetColor;
    return true;
}

}  // namespace pelmora
