/*
 * Works out the boxes that characters, ragdoll parts and UI objects cover, as plain min/max boxes.
 * FigureOf and RagdollPartBox answer in world units, and WorldView maps such boxes to pixels
 * through the main camera. UiScreenBox takes the rectangle found by UiDrawRect and sends it
 * through that mapping only when the outermost canvas is in world space. Figure measurements are
 * kept per thread and reused until a transform moves or the scene's shape changes; the rest is
 * computed afresh on each call.
 */
#include "platform/view_bounds.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/ui.h"

namespace pelmora {

Box2 Box2::Intersect(const Box2& o) const {
    // Boxes that lie apart come out with min above max, which is what empty() tests: x ranges 0..2
    // and 3..5 give 3..2.
    Box2 r{{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
           {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    return r;
}

bool Box2::Holds(const Box2& o) const {
    // Shared edges count as inside, so a non-empty box holds itself; an empty box is held by none.
    return !o.empty() && o.min.x >= min.x && o.min.y >= min.y && o.max.x <= max.x &&
           o.max.y <= max.y;
}

Box2 Box2::Inflated(float d) const {
    // Shrinking by more than half a side leaves an empty box: 0..2 with d = -1.5 becomes 1.5..0.5.
    return {{min.x - d, min.y - d}, {max.x + d, max.y + d}};
}

void Box2::Add(Vec2 p) {
    // The first point replaces both corners, because the default corners (1, 1) and (0, 0) are
    // only a mark for empty and must not be merged in.
    if (empty()) {
        min = max = p;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

float DpPixels(const Screen& screen) {
    return float(std::max(screen.width, screen.height)) / 640.0f;
}

Vec2 WorldView::ToScreen(Vec2 w) const {
    // One factor serves both axes, so shapes keep their proportions. With halfH 5 on a screen 1920
    // high, k is 192 and the view's centre lands at y = 960.
    float k = pxPerUnit();
    return {(w.x - centre.x + halfW) * k, (w.y - centre.y + halfH) * k};
}

Box2 WorldView::ToScreen(const Box2& w) const {
    if (w.empty()) return {};
    return {ToScreen(w.min), ToScreen(w.max)};
}

WorldView WorldView::Of(Engine& engine) {
    WorldView v;
    v.screen = ScreenOf(engine);
    if (Camera* cam = Camera::main(engine)) {
        v.centre = cam->transform().position().xy();
        v.halfH = cam->orthographicSize;
        v.hasCamera = true;
    }
    // pxPerUnit divides by halfH, so a zero or negative camera size is turned into a positive one
    // of at least 0.05. halfW must be derived after this.
    v.halfH = std::max(0.05f, std::fabs(v.halfH));
    v.halfW = v.halfH * v.screen.aspect();
    return v;
}

Box2 FigureShape::face() const {
    return {{headCentre.x - headRadius, headCentre.y - headRadius},
            {headCentre.x + headRadius, headCentre.y + headRadius}};
}

namespace {

// What FigureOf worked out for an animator, while no transform moved and the scene's shape
// stood: the marker layout, the bubbles' clear areas and the view check all ask for the same
// figures within a frame.
struct KeptFigure {
    const Animator* animator;
    unsigned long long changes;
    // A negative answer is kept too; `shape` has meaning only when this is true.
    bool drawn;
    FigureShape shape;
};
struct KeptFigures {
    uint64_t shape = UINT64_MAX;
    std::vector<KeptFigure> kept;
};
thread_local KeptFigures keptFigures;

bool MeasureFigure(const Animator& animator, FigureShape* out);

}  // namespace

// Entries are dropped together when the scene's shape changes, while a moved transform only makes
// an entry stale, to be measured again in place. `out` is left untouched when the answer is false.
bool FigureOf(const Animator& animator, FigureShape* out) {
    const uint64_t shape = detail::sceneShape.load(std::memory_order_relaxed);
    const unsigned long long changes = Transform::changeCount();
    if (keptFigures.shape != shape) {
        keptFigures.kept.clear();
        keptFigures.shape = shape;
    }
    KeptFigure* entry = nullptr;
    for (KeptFigure& k : keptFigures.kept)
        if (k.animator == &animator) entry = &k;
    if (entry && entry->changes == changes) {
        if (entry->drawn) *out = entry->shape;
        return entry->drawn;
    }
    // The 0 is a placeholder overwritten on the next line. `entry` points into the vector, so it
    // must not be held across another insertion.
    if (!entry) entry = &keptFigures.kept.emplace_back(KeptFigure{&animator, 0, false, {}});
    entry->changes = changes;
    entry->drawn = MeasureFigure(animator, &entry->shape);
    if (entry->drawn) *out = entry->shape;
    return entry->drawn;
}

namespace {

bool MeasureFigure(const Animator& animator, FigureShape* out) {
    GameObject& go = const_cast<Animator&>(animator).gameObject();
    if (!go.activeInHierarchy() || !animator.GetBoneTransform(Bone::Hips)) return false;
    // A skeleton with no body mesh is no character (the camera rig animates bone-named
    // transforms of its own).
    if (!animator.HasBodyMesh()) return false;
    Box2 bones;
    for (int b = 0; b < kBoneCount; ++b) bones.Add(animator.BonePosition(Bone(b)).xy());
    Vec2 hips = animator.BonePosition(Bone::Hips).xy();
    Vec2 head = animator.BonePosition(Bone::Head).xy();
    Vec2 neck = animator.BonePosition(Bone::Neck).xy();
    float L = Distance(hips, head);
    if (L < 1e-3f) L = 0.8f;
    // The window's proportions: limbs L x 0.14 thick, the trunk 1.9 times that, a skirt 3
    // times, the head L x 0.36 round, set 0.55 of its radius beyond the head bone.
    float limb = L * 0.14f;
    Vec2 up = head - neck;
    // The floor avoids dividing by zero when head and neck coincide; the head circle then stays
    // centred on the head bone.
    float ul = std::max(1e-4f, up.Length());
    out->headRadius = L * 0.36f;
    out->headCentre = head + up * (out->headRadius * 0.55f / ul);
    // For L = 1 the margin around the bones is 0.266, the head radius 0.36 and the head centre
    // 0.198 beyond the head bone. The two corners added next make the body box include the whole
    // face.
    out->body = bones.Inflated(limb * 1.9f);
    out->body.Add(out->headCentre - Vec2{out->headRadius, out->headRadius});
    out->body.Add(out->headCentre + Vec2{out->headRadius, out->headRadius});
    return true;
}

}  // namespace

GameObject* RagdollOwner(const SpriteRenderer& part) {
    Transform* up = part.transform().parent();
    return up && up->parent() ? &up->parent()->gameObject() : nullptr;
}

Box2 RagdollPartBox(const SpriteRenderer& part, const std::string& drawing) {
    const Transform& tr = part.transform();
    float w = part.size.x, h = part.size.y;
    Box2 out;
    if (drawing == "figure-head") {
        Vec2 c = tr.position().xy();
        // A circle looks the same at any turn, so only the position is read from the transform
        // here; the part's rotation and scale are not applied.
        float r = 0.5f * std::max(w, h);
        out.Add(c - Vec2{r, r});
        out.Add(c + Vec2{r, r});
        return out;
    }
    // The limb's capsule fills its box; a girl's skirt over the torso reaches 0.9 of the width
    // out and 0.62 of the height down.
    const bool torso = drawing == "figure-torso";
    // Only the sides and the bottom differ for a torso: with w = 1 and h = 2 it reaches 0.9 to
    // each side and 1.24 down, but still 1 up.
    float side = torso ? 0.9f * w : 0.5f * w, low = torso ? 0.62f * h : 0.5f * h;
    // All four corners are transformed because the part may be turned, and any of them can then be
    // the outermost.
    for (Vec2 corner :
         {Vec2{-side, -low}, Vec2{side, -low}, Vec2{side, 0.5f * h}, Vec2{-side, 0.5f * h}})
        out.Add(tr.TransformPoint(Vec3(corner)).xy());
    return out;
}

bool UiDrawRect(const GameObject& object, Box2* out) {
    GameObject& o = const_cast<GameObject&>(object);
    if (UiRect* rect = o.GetComponent<UiRect>()) {
        rect->Rect(&out->min, &out->max);
        return true;
    }
    // Only an Image may borrow an ancestor's rectangle; other objects without a UiRect have none.
    if (!o.GetComponent<Image>()) return false;
    for (Transform* up = o.transform().parent(); up; up = up->parent()) {
        UiRect* from = up->gameObject().GetComponent<UiRect>();
        if (!from) continue;
        Box2 r;
        from->Rect(&r.min, &r.max);
        // The picture's own scale (a pulsing indicator) on top of the rectangle's.
        Vec3 own = o.transform().lossyScale(), base = up->lossyScale();
        // Rect already includes the ancestor's scale, so only the ratio is applied: own 3 over
        // base 2 widens a 100-unit rectangle to 150. A base scale near zero gives no usable ratio
        // and counts as 1.
        float sx = std::fabs(base.x) > 1e-6f ? std::fabs(own.x / base.x) : 1;
        float sy = std::fabs(base.y) > 1e-6f ? std::fabs(own.y / base.y) : 1;
        Vec2 half{r.width() * 0.5f * sx, r.height() * 0.5f * sy};
        Vec2 at = o.transform().position().xy();
        *out = {at - half, at + half};
        return true;
    }
    return false;
}

bool UiScreenBox(Engine& engine, const GameObject& object, Box2* out) {
    Box2 r;
    if (!UiDrawRect(object, &r)) return false;
    Canvas* canvas = const_cast<GameObject&>(object).GetComponentInParent<Canvas>();
    // The outermost canvas decides the units.
    for (Canvas* c = canvas; c;) {
        canvas = c;
        Transform* p = c->transform().parent();
        // The search resumes from the parent so that it moves past the canvas just found; the loop
        // ends with `canvas` at the outermost one, or null when there is none, and then the
        // rectangle is taken as pixels.
        c = p ? p->gameObject().GetComponentInParent<Canvas>() : nullptr;
    }
    if (canvas && canvas->worldSpace) {
        WorldView v = WorldView::Of(engine);
        if (!v.hasCamera) return false;
        *out = v.ToScreen(r);
    } else {
        *out = r;
    }
    return true;
}

}  // namespace pelmora
