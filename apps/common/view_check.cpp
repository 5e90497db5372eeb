#include "apps/common/view_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "platform/animator.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/pictures.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/view_bounds.h"
#include "play/ChooseEnamy.h"
#include "play/EnamyChoseManager.h"
#include "stage/Icon.h"

namespace pelmora {

namespace {

struct Figure {
    GameObject* root = nullptr;  // the character object (the animator's parent)
    FigureShape shape;
    Box2 world;       // the whole figure, world units
    Box2 body, face;  // screen
    float z = 0;
    std::vector<SpriteRenderer*> ragdoll;  // the parts of a fallen 2D ragdoll, else empty
};

struct Prop {
    std::string name;
    Box2 box;  // screen
    int order = 0;
    float z = 0;
};

bool Under(const GameObject& o, const GameObject* root) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// The drawing of each sprite name, remembered: the pictures never change during a run, and the
// lookup (exact names, then the longest prefix) runs for every sprite on every frame.
struct Drawings {
    const PictureSet& pictures;
    std::unordered_map<std::string, std::string>& known;
    const std::string& Of(const std::string& sprite) {
        auto it = known.find(sprite);
        if (it == known.end()) it = known.emplace(sprite, pictures.DrawingOf(sprite)).first;
        return it->second;
    }
};

std::vector<Figure> Figures(Engine& engine, const WorldView& view, Drawings pictures) {
    std::vector<Figure> out;
    for (Animator* an : engine.ObjectsOfType<Animator>()) {
        Figure f;
        if (!FigureOf(*an, &f.shape)) continue;
        Transform* parent = an->transform().parent();
        f.root = parent ? &parent->gameObject() : &an->gameObject();
        f.world = f.shape.body;
        f.body = view.ToScreen(f.shape.body);
        f.face = view.ToScreen(f.shape.face());
        f.z = an->transform().position().z;
        out.push_back(f);
    }
    // Fallen characters drawn as 2D ragdolls, part by part, in the boxes the window draws.
    std::vector<Figure> fallen;
    for (SpriteRenderer* sr : engine.ObjectsOfType<SpriteRenderer>()) {
        if (!sr->isActiveAndEnabled()) continue;
        GameObject* owner = RagdollOwner(*sr);
        if (!owner) continue;
        const std::string& drawing = pictures.Of(sr->sprite);
        if (drawing.rfind("figure-", 0) != 0) continue;
        auto it = std::find_if(fallen.begin(), fallen.end(),
                               [&](const Figure& f) { return f.root == owner; });
        if (it == fallen.end()) {
            fallen.push_back({});
            it = fallen.end() - 1;
            it->root = owner;
            it->z = sr->transform().position().z;
        }
        Box2 part = RagdollPartBox(*sr, drawing);
        it->world.Add(part.min);
        it->world.Add(part.max);
        if (drawing == "figure-head") it->face = view.ToScreen(part);
        it->ragdoll.push_back(sr);
    }
    for (Figure& f : fallen) {
        f.body = view.ToScreen(f.world);
        out.push_back(f);
    }
    return out;
}

// Part of a character, shown or not: under an object with an animator on it or on a child
// (its model), or a ragdoll part.
bool IsCharacter(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Animator>()) return true;
        for (const Transform* ch : t->children())
            if (ch->gameObject().GetComponent<Animator>()) return true;
    }
    return false;
}

bool InFigure(const GameObject& o, const std::vector<Figure>& figures) {
    return std::any_of(figures.begin(), figures.end(),
                       [&](const Figure& f) { return Under(o, f.root); });
}

Box2 WorldBoxOf(const Collider2D& col) {
    Box2 b;
    const Transform& tr = col.transform();
    for (const ColliderShape2D& s : col.Shapes()) {
        if (s.kind == ColliderShape2D::Circle) {
            Vec2 c = tr.TransformPoint(Vec3(s.center)).xy();
            float r =
                s.radius * std::max(std::fabs(tr.lossyScale().x), std::fabs(tr.lossyScale().y));
            b.Add(c - Vec2{r, r});
            b.Add(c + Vec2{r, r});
        } else {
            for (Vec2 p : s.points) b.Add(tr.TransformPoint(Vec3(p)).xy());
        }
    }
    return b;
}

// Opaque things the window draws on the stage, with their draw order (characters are
// order 0 at their own depth, drawn after props of equal order and depth).
std::vector<Prop> Props(Engine& engine, const WorldView& view, const std::vector<Figure>& figures) {
    std::vector<Prop> out;
    for (SpriteRenderer* sr : engine.FindObjectsOfType<SpriteRenderer>()) {
        GameObject& go = sr->gameObject();
        if (!sr->isActiveAndEnabled() || sr->color.a < 0.9f || sr->shape == SpriteShape::None ||
            go.GetComponent<ParticleEffect>() || go.GetComponentInParent<Icon>() ||
            InFigure(go, figures))
            continue;
        Box2 b;
        sr->Bounds(&b.min, &b.max);
        out.push_back(
            {go.name(), view.ToScreen(b), sr->sortingOrder, sr->transform().position().z});
    }
    for (Collider2D* col : engine.FindObjectsOfType<Collider2D>()) {
        GameObject& go = col->gameObject();
        if (!col->isActiveAndEnabled() || col->isTrigger() || go.GetComponent<SpriteRenderer>() ||
            InFigure(go, figures))
            continue;
        out.push_back({go.name(), view.ToScreen(WorldBoxOf(*col)), 0, go.transform().position().z});
    }
    return out;
}

// The marker's pictures on show (arrow, indicator, selected image), on the screen.
Box2 MarkerPictures(Engine& engine, ChooseEnamy& marker) {
    Box2 out;
    GameObject* root = marker.Root();
    if (!root || !root->activeInHierarchy()) return out;
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* image = o.GetComponent<Image>();
            image && &o != root && image->isActiveAndEnabled() && image->color.a > 0.05f) {
            Box2 b;
            if (UiScreenBox(engine, o, &b)) {
                out.Add(b.min);
                out.Add(b.max);
            }
        }
        for (Transform* ch : o.transform().children()) visit(ch->gameObject());
    };
    visit(*root);
    return out;
}

std::vector<ChooseEnamy*> Markers() {
    std::vector<ChooseEnamy*> out;
    if (EnamyChoseManager* reg = EnamyChoseManager::instance.get())
        for (auto& m : reg->lisUiChoose)
            if (m)
                if (auto* c = m->GetComponent<ChooseEnamy>()) out.push_back(c);
    return out;
}

std::string NameOf(ChooseEnamy& m) {
    return m.taget ? m.taget->gameObject().name() : m.gameObject().name();
}

struct Shown {
    std::string name;
    Box2 box;  // screen
    int order;
    float z;
    bool bubble;
};

// Emotion icons and speech bubbles on show.
std::vector<Shown> ShownIcons(Engine& engine, const WorldView& view) {
    std::vector<Shown> out;
    for (Icon* icon : engine.FindObjectsOfType<Icon>()) {
        if (!icon->gameObject().activeInHierarchy() || icon->parked()) continue;
        Transform* kinds = icon->transform().GetChild(0);
        if (!kinds) continue;
        for (Transform* kind : kinds->children()) {
            GameObject& k = kind->gameObject();
            if (!k.activeInHierarchy()) continue;
            if (auto* sr = k.GetComponent<SpriteRenderer>(); sr && sr->isActiveAndEnabled()) {
                Box2 b;
                sr->Bounds(&b.min, &b.max);
                out.push_back({icon->gameObject().name() + "/" + k.name(), view.ToScreen(b),
                               sr->sortingOrder, sr->transform().position().z, false});
            }
            if (Transform* bubble = kind->Find("Bubble")) {
                Box2 b;
                if (UiScreenBox(engine, bubble->gameObject(), &b))
                    out.push_back({icon->gameObject().name() + "/" + k.name(), b, 0, 0, true});
            }
        }
    }
    return out;
}

bool Above(const Prop& p, int order, float z) {
    return p.order > order || (p.order == order && p.z < z);
}

}  // namespace

std::vector<ScreenFigure> FiguresOnScreen(Engine& engine) {
    PictureSet pictures;
    std::vector<std::string> errors;  // the content check reports faulty pictures
    pictures.Load(engine.content(), &errors);
    std::vector<ScreenFigure> out;
    std::unordered_map<std::string, std::string> known;
    for (const Figure& f : Figures(engine, WorldView::Of(engine), {pictures, known}))
        out.push_back({f.root->name(), f.body});
    return out;
}

std::shared_ptr<const PictureSet> ViewCheckPictures(Content& content) {
    auto pictures = std::make_shared<PictureSet>();
    std::vector<std::string> errors;  // the content check reports faulty pictures
    pictures->Load(content, &errors);
    return pictures;
}

ViewCheck::ViewCheck(Engine& engine, std::string scene, std::shared_ptr<const PictureSet> pictures)
    : engine_(engine),
      scene_(std::move(scene)),
      pictures_(pictures ? std::move(pictures) : ViewCheckPictures(engine.content())) {}

ViewCheck::~ViewCheck() = default;

void ViewCheck::Fail(int frame, const std::string& object, const std::string& rule) {
    // Once per object and rule: the tag in brackets, not the measured figures before it.
    size_t tag = rule.rfind('[');
    if (!reported_.insert(object + "\n" + rule.substr(tag == std::string::npos ? 0 : tag)).second)
        return;
    char when[64];
    std::snprintf(when, sizeof when, "frame %d (%.2f s)", frame, engine_.time().time);
    failures_.push_back(scene_ + " " + when + ": '" + object + "': " + rule);
}

void ViewCheck::Opening(int frame) {
    WorldView view = WorldView::Of(engine_);
    std::vector<Shown> shown = ShownIcons(engine_, view);
    if (shown.empty()) return;  // every rule here is about an icon or bubble on show
    std::vector<Figure> figures = Figures(engine_, view, {*pictures_, drawings_});
    std::vector<Prop> props = Props(engine_, view, figures);
    std::vector<ChooseEnamy*> markers = Markers();
    // The markers' pictures, measured once for all the icons on show.
    std::vector<Box2> markerBoxes;
    for (ChooseEnamy* m : markers) markerBoxes.push_back(MarkerPictures(engine_, *m));
    for (const Shown& s : shown) {
        const char* what = s.bubble ? "speech bubble" : "emotion icon";
        if (!view.ScreenBox().Holds(s.box))
            Fail(frame, s.name, std::string(what) + " on show outside the view [icon-in-view]");
        if (s.bubble) continue;  // drawn with the UI, above the stage and the markers
        for (size_t i = 0; i < markers.size(); ++i)
            if (markerBoxes[i].Overlaps(s.box))
                Fail(frame, s.name,
                     std::string(what) + " covered by the marker of '" + NameOf(*markers[i]) +
                         "' [icon-uncovered]");
        for (const Prop& p : props)
            if (Above(p, s.order, s.z) && p.box.Overlaps(s.box))
                Fail(frame, s.name,
                     std::string(what) + " covered by prop '" + p.name + "' [icon-uncovered]");
    }
}

void ViewCheck::ChoiceOpen(int frame) {
    WorldView view = WorldView::Of(engine_);
    const Box2 inside = view.ScreenBox().Inflated(-kMarginDp * DpPixels(view.screen));
    std::vector<Figure> figures = Figures(engine_, view, {*pictures_, drawings_});
    std::vector<ChooseEnamy*> markers = Markers();
    std::vector<Box2> boxes;
    for (ChooseEnamy* m : markers) {
        const std::string name = NameOf(*m);
        Box2 body;
        for (const Figure& f : figures)
            if (m->taget && Under(*f.root, &m->taget->gameObject())) body = f.body;
        if (body.empty() && m->taget) {
            Vec2 at = view.ToScreen(m->taget->position().xy());
            body = {at, at};
        }
        if (!inside.Holds(body))
            Fail(frame, name, "candidate outside the view [candidate-in-view]");
        Box2 marker;
        if (m->Root()) UiScreenBox(engine_, *m->Root(), &marker);
        boxes.push_back(marker);
        if (!inside.Holds(marker)) Fail(frame, name, "marker outside the view [marker-in-view]");
        for (const Figure& f : figures)
            if (marker.Overlaps(f.face))
                Fail(frame, name,
                     "marker covers the face of '" + f.root->name() + "' [marker-face]");
        for (const Shown& s : ShownIcons(engine_, view))
            if (!s.bubble && marker.Overlaps(s.box))
                Fail(frame, name, "marker covers emotion icon '" + s.name + "' [marker-icon]");
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].Overlaps(boxes[j]))
                Fail(
                    frame, NameOf(*markers[i]),
                    "marker overlaps the marker of '" + NameOf(*markers[j]) + "' [marker-overlap]");
}

void ViewCheck::FirstDeath(int frame, GameObject& dying) {
    WorldView view = WorldView::Of(engine_);
    std::vector<Figure> figures = Figures(engine_, view, {*pictures_, drawings_});
    const Figure* f = nullptr;
    for (const Figure& g : figures)
        if (Under(*g.root, &dying) || Under(dying, g.root)) f = &g;
    if (!f) {
        Fail(frame, dying.name(), "dying character not drawn [death-in-view]");
        return;
    }
    if (f->body.Intersect(view.ScreenBox()).area() < kOnScreenPart * f->body.area())
        Fail(frame, dying.name(), "dying character outside the view [death-in-view]");
    for (const Prop& p : Props(engine_, view, figures))
        if (Above(p, 0, f->z) && p.box.Intersect(f->body).area() > kHiddenPart * f->body.area())
            Fail(frame, dying.name(),
                 "dying character hidden behind prop '" + p.name + "' [death-uncovered]");
}

namespace {

// A floor candidate's outline in world units, worked out once per frame for every figure.
struct FloorShape {
    ColliderShape2D::Kind kind;
    Vec2 centre;
    float radius = 0;
    std::vector<Vec2> points;  // world points of a polygon or an edge chain
};

struct FloorCollider {
    Collider2D* collider;
    GameObject* rides;  // the body the collider moves with, or its own object
    std::vector<FloorShape> shapes;
};

}  // namespace

// The ground and walls a character can stand on: static or kinematic, no character's. Which
// colliders are a character's changes only with the scene's shape, so that is kept; whether
// a collider is on, a trigger or on a moving body, and where its outline lies, is read every
// frame, into storage kept from frame to frame.
struct ViewCheck::FloorCache {
    uint64_t shape = UINT64_MAX;
    std::vector<Collider2D*> candidates;  // every active collider that is no character's
    std::vector<FloorCollider> floors;    // this frame's, the first `count` of them
    ColliderShapeList2D shapes;           // one collider's shapes, refilled for each
    size_t count = 0;

    // A figure's animator and the 3D bones under it, kept while the scene's shape stands.
    struct Parts {
        const GameObject* root;
        Animator* animator;
        bool bonesKnown = false;
        std::vector<Rigidbody*> bones;
    };
    uint64_t partsShape = UINT64_MAX;
    std::vector<Parts> parts;

    Parts& PartsOf(const GameObject& root) {
        const uint64_t now = detail::sceneShape.load(std::memory_order_relaxed);
        if (now != partsShape) {
            parts.clear();
            partsShape = now;
        }
        for (Parts& p : parts)
            if (p.root == &root) return p;
        return parts.emplace_back(Parts{&root, root.GetComponentInChildren<Animator>(), false, {}});
    }
    const std::vector<Rigidbody*>& BonesOf(Parts& p) {
        if (!p.bonesKnown) {
            p.animator->gameObject().AppendComponentsInChildren(p.bones);
            p.bonesKnown = true;
        }
        return p.bones;
    }

    void Measure(Engine& engine) {
        const uint64_t now = detail::sceneShape.load(std::memory_order_relaxed);
        if (now != shape) {
            shape = now;
            candidates.clear();
            for (Collider2D* col : engine.ObjectsOfType<Collider2D>())
                if (!IsCharacter(col->gameObject())) candidates.push_back(col);
        }
        count = 0;
        for (Collider2D* col : candidates) {
            if (!col->isActiveAndEnabled() || col->isTrigger()) continue;
            Rigidbody2D* body = col->attachedRigidbody();
            if (body && body->bodyType() == RigidbodyType2D::Dynamic)
                continue;  // a thrown prop, a falling plank, a car on its wheels
            if (count == floors.size()) floors.push_back({});
            FloorCollider& floor = floors[count++];
            floor.collider = col;
            floor.rides = body ? &body->gameObject() : &col->gameObject();
            const Transform& tr = col->transform();
            col->WriteShapes(shapes);
            floor.shapes.resize(shapes.size());
            for (size_t i = 0; i < shapes.size(); ++i) {
                const ColliderShape2D& s = shapes[i];
                FloorShape& w = floor.shapes[i];
                w.kind = s.kind;
                w.points.clear();
                if (s.kind == ColliderShape2D::Circle) {
                    w.centre = tr.TransformPoint(Vec3(s.center)).xy();
                    w.radius = s.radius * std::fabs(tr.lossyScale().x);
                } else {
                    w.centre = {};
                    w.radius = 0;
                    for (Vec2 p : s.points) w.points.push_back(tr.TransformPoint(Vec3(p)).xy());
                }
            }
        }
    }
};

void ViewCheck::Floors(int frame) {
    static const std::string kRule = "[feet-on-floor]";
    WorldView view = WorldView::Of(engine_);
    std::vector<Figure> figures = Figures(engine_, view, {*pictures_, drawings_});
    if (!floorCache_) floorCache_ = std::make_unique<FloorCache>();
    // Built for the first figure that needs it: most frames of a level have every figure
    // either already reported or still falling.
    bool measured = false;
    for (const Figure& f : figures) {
        // A figure reported once is never reported again, so it need not be measured.
        if (reported_.count(f.root->name() + "\n" + kRule)) continue;
        float feet = 0, x = 0, hips = 0, tolerance = 0;
        if (f.ragdoll.empty()) {
            FloorCache::Parts& parts = floorCache_->PartsOf(*f.root);
            Animator* an = parts.animator;
            if (!an) continue;
            // A 3D ragdoll (the animator let go of its bones) still falling may pass through
            // the stage as it dies; once at rest it counts like a standing figure.
            if (!an->isActiveAndEnabled()) {
                const std::vector<Rigidbody*>& bones = floorCache_->BonesOf(parts);
                if (std::any_of(bones.begin(), bones.end(), [](Rigidbody* b) {
                        return b->velocity().Length() >= kRestingSpeed;
                    }))
                    continue;
            }
            Vec2 l = an->BonePosition(Bone::LeftFoot).xy(),
                 r = an->BonePosition(Bone::RightFoot).xy();
            feet = std::min(l.y, r.y);
            x = 0.5f * (l.x + r.x);
            hips = an->BonePosition(Bone::Hips).y;
            // The figure's size, not its drawn height: a body lying along the depth axis
            // is short on screen but no smaller.
            float L = (an->BonePosition(Bone::Head) - an->BonePosition(Bone::Hips)).Length();
            if (L < 1e-3f) L = 0.8f;
            tolerance = kFloorToleranceLimbs * L * 0.14f;
        } else {
            // A ragdoll still falling may pass through the stage as it dies; one at rest lies
            // on the floor and must not sink into it.
            bool resting = std::all_of(f.ragdoll.begin(), f.ragdoll.end(), [](SpriteRenderer* sr) {
                auto* body = sr->gameObject().GetComponent<Rigidbody2D>();
                return !body || body->velocity().Length() < kRestingSpeed;
            });
            if (!resting) continue;
            // The parts' own colliders rest on the floor; the drawn limbs overhang them.
            Box2 parts;
            for (SpriteRenderer* sr : f.ragdoll)
                if (auto* col = sr->gameObject().GetComponent<Collider2D>();
                    col && col->isActiveAndEnabled()) {
                    Box2 b = WorldBoxOf(*col);
                    if (!b.empty()) parts.Add(b.min), parts.Add(b.max);
                }
            feet = parts.empty() ? f.world.min.y : parts.min.y;
            x = f.world.centre().x;
            hips = f.world.max.y;
            tolerance = kRagdollTolerance;
        }
        if (!measured) {
            floorCache_->Measure(engine_);
            measured = true;
        }
        // The collider under the character: the highest top at the feet below the hips.
        float best = -1e9f;
        const GameObject* floor = nullptr;
        for (size_t k = 0; k < floorCache_->count; ++k) {
            const FloorCollider& c = floorCache_->floors[k];
            // The vehicle or object the character rides in is no floor.
            if (Under(*f.root, c.rides) || Under(*f.root, &c.collider->gameObject())) continue;
            for (const FloorShape& s : c.shapes) {
                float top = -1e9f;
                if (s.kind == ColliderShape2D::Circle) {
                    float dx = x - s.centre.x;
                    if (std::fabs(dx) < s.radius)
                        top = s.centre.y + std::sqrt(s.radius * s.radius - dx * dx);
                } else {
                    size_t n = s.points.size();
                    size_t edges = s.kind == ColliderShape2D::Edge ? n - 1 : n;
                    for (size_t i = 0; n >= 2 && i < edges; ++i) {
                        Vec2 a = s.points[i], b = s.points[(i + 1) % n];
                        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x) || a.x == b.x)
                            continue;
                        top = std::max(top, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
                    }
                }
                if (top > best && top <= hips) {
                    best = top;
                    floor = &c.collider->gameObject();
                }
            }
        }
        if (floor && !floor->name().empty() && feet < best - tolerance) {
            char depth[32];
            std::snprintf(depth, sizeof depth, "%.2f", best - feet);
            Fail(frame, f.root->name(),
                 std::string("feet ") + depth + " units below the top of '" + floor->name() + "' " +
                     kRule);
        }
    }
}

}  // namespace pelmora
