/*
 * Gives the render components their behaviour: listing their fields to a visitor, resolving names
 * to values, and converting between pixels and world units. The RenderSystem is the meeting point:
 * mesh renderers look up their materials in its library, and cameras read its screen through
 * ScreenOf on each conversion. Names set by a loader are checked or resolved later, in Awake, so
 * Fields has to run before waking. Problems in component data are logged with the object's path
 * and leave the component usable.
 */
#include "platform/render.h"

#include <algorithm>
#include <charconv>

#include "platform/camera_brain.h"
#include "platform/color_parse.h"
#include "platform/json_numbers.h"
#include "platform/platform_components.h"

namespace pelmora {

namespace {

// The length is checked before anything is written, so `out` needs room for `maxCount` floats.
// When a later element is not a number, the earlier ones have already been stored, so callers must
// not use `out` after false.
bool ReadNumbers(const nlohmann::json& v, float* out, size_t minCount, size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!JsonFloat(v[i], &out[i])) return false;
    }
    return true;
}

}  // namespace

// ---- screen and materials -----------------------------------------------------------

bool Screen::Parse(std::string_view text, Screen* out) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // Each number must end exactly at its boundary: "1080x1920" splits at index 4 and passes,
    // while "1080x1920px" or "1080 x1920" leaves characters over and fails. Numbers too large for
    // int fail through `ec`.
    if (a.ec != std::errc() || a.ptr != text.data() + x) return false;
    if (b.ec != std::errc() || b.ptr != text.data() + text.size()) return false;
    if (w <= 0 || h <= 0) return false;
    out->width = w;
    out->height = h;
    return true;
}

// A known name returns before any content is touched. Failures are not remembered, so asking again
// for a missing material looks for the file again.
std::shared_ptr<Material> MaterialLibrary::Get(std::string_view name, std::string* error) {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    std::string file = "materials/" + std::string(name) + ".json";
    auto fail = [&](const std::string& what) -> std::shared_ptr<Material> {
        if (error) *error = what;
        return nullptr;
    };
    if (name.empty()) return fail("a material needs a name");
    if (!content_ || !content_->Exists(file)) return fail(file + ": no such material");
    std::string err;
    auto doc = content_->Json(file, &err);
    if (!doc) return fail(err);
    if (!doc->is_object()) return fail(file + ": expected an object");
    Material m;
    m.name = std::string(name);
    // Both fields are optional, and an absent one keeps the Material default. A malformed one
    // returns before Add, so a half-read material never enters the library.
    if (auto it = doc->find("color"); it != doc->end()) {
        if (!ReadColor(*it, m.color))
            return fail(file + ": field 'color': expected [r, g, b, a] or \"#rrggbb\"");
    }
    if (auto it = doc->find("textureOffset"); it != doc->end()) {
        float o[2] = {0, 0};
        if (!ReadNumbers(*it, o, 2, 2))
            return fail(file + ": field 'textureOffset': expected [x, y]");
        m.textureOffset = {o[0], o[1]};
    }
    return Add(std::move(m));
}

std::shared_ptr<Material> MaterialLibrary::Add(Material material) {
    auto shared = std::make_shared<Material>(std::move(material));
    // The key is read from `shared`, because `material` has been moved from. Replacing an entry
    // changes only later lookups: renderers already holding the old Material keep it.
    byName_[shared->name] = shared;
    return shared;
}

bool RenderSystem::SetScreen(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    screen_.width = width;
    screen_.height = height;
    return true;
}

Screen ScreenOf(const Engine& engine) {
    if (auto* r = engine.GetSystem<RenderSystem>()) return r->screen();
    return Screen{};
}

// ---- renderers ------------------------------------------------------------------------

namespace {
// The order must match SpriteShape, because the enum value is the index in both directions. A new
// shape needs its name here, its enumerator and a larger bound in the ParseSpriteShape loop.
constexpr const char* kShapeNames[] = {"box", "circle", "capsule", "polygon", "none"};
}

bool ParseSpriteShape(std::string_view text, SpriteShape* out) {
    for (int i = 0; i < 5; ++i)
        if (text == kShapeNames[i]) {
            *out = SpriteShape(i);
            return true;
        }
    return false;
}

const char* SpriteShapeName(SpriteShape shape) {
    return kShapeNames[int(shape)];
}

void SpriteRenderer::Fields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("sprite", sprite);
    // The shape is written by name in files; a loader sets shapeText_, dumps read it.
    shapeText_ = SpriteShapeName(shape);
    v.Field("shape", shapeText_);
    // An unknown name leaves `shape` at its previous value while shapeText_ keeps the bad text,
    // which is how Awake can report it.
    ParseSpriteShape(shapeText_, &shape);
    v.Field("size", size);
    v.Field("points", points);
    v.Field("sortingOrder", sortingOrder);
    v.Field("flipX", flipX);
}

void FigureLook::Fields(FieldVisitor& v) {
    v.Field("look", look);
}

void SpriteRenderer::Awake() {
    SpriteShape s;
    if (!ParseSpriteShape(shapeText_, &s))
        log().Error("SpriteRenderer: object '" + gameObject().path() + "', field 'shape': '" +
                    shapeText_ + "' is not box, circle, capsule, polygon or none");
}

void SpriteRenderer::Bounds(Vec2* min, Vec2* max) const {
    Vec3 s = transform().lossyScale();
    Vec3 p = transform().position();
    // fabs keeps min below max when a mirrored object has a negative scale: size 2 at scale -3
    // gives a half width of 3.
    float hw = std::fabs(size.x * s.x) * 0.5f, hh = std::fabs(size.y * s.y) * 0.5f;
    *min = {p.x - hw, p.y - hh};
    *max = {p.x + hw, p.y + hh};
}

void MeshRenderer::Fields(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("material", materialName_);
}

void MeshRenderer::Awake() {
    // Files and copies carry the name only; the shared material is looked up on waking.
    if (materialName_.empty() || (material_ && material_->name == materialName_)) return;
    // The copy keeps the view passed on independent of materialName_, which a successful call
    // reassigns.
    SetMaterial(std::string(materialName_));
}

bool MeshRenderer::SetMaterial(std::string_view name) {
    auto* rs = engine().GetSystem<RenderSystem>();
    std::string err;
    std::shared_ptr<Material> m = rs ? rs->materials().Get(name, &err) : nullptr;
    if (!m) {
        if (!rs) err = "no render system";
        log().Error("MeshRenderer: object '" + gameObject().path() + "', field 'material': " + err);
        return false;
    }
    // Passing the shared_ptr selects the other overload, which updates the pointer and the name
    // together.
    SetMaterial(std::move(m));
    return true;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    if (!m) return;
    material_ = std::move(m);
    materialName_ = material_->name;
}

Material& MeshRenderer::material() {
    if (!material_) {
        // This default belongs to the renderer and is not added to the library, so edits to it do
        // not reach other unnamed renderers. materialName_ is left alone, so a name loaded earlier
        // is still looked up in Awake.
        material_ = std::make_shared<Material>();
        material_->name = "Default";
    }
    return *material_;
}

void LineRenderer::Fields(FieldVisitor& v) {
    v.Field("points", points);
    v.Field("width", width);
    v.Field("color", color);
    v.Field("useWorldSpace", useWorldSpace);
}

void LineRenderer::SetPositionCount(int n) {
    // Clamping comes before the cast, since -1 as size_t would ask for an enormous vector.
    points.resize(size_t(std::max(n, 0)));
}

void LineRenderer::SetPosition(int i, Vec3 p) {
    if (i < 0 || i >= positionCount()) {
        log().Error("LineRenderer: object '" + gameObject().path() + "': point " +
                    std::to_string(i) + " is outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    points[size_t(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? points[size_t(i)] : Vec3{};
}

Vec3 LineRenderer::WorldPosition(int i) const {
    Vec3 p = GetPosition(i);
    // In local mode an out-of-range index still goes through the transform, as the local origin.
    return useWorldSpace ? p : transform().TransformPoint(p);
}

void ParticleEffect::Fields(FieldVisitor& v) {
    v.Field("kind", kind);
    v.Field("playOnAwake", playOnAwake);
    v.Field("duration", duration);
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

// Calling this while the effect is already playing restarts its time from zero.
void ParticleEffect::Play() {
    playing_ = true;
    elapsed_ = 0;
}

void ParticleEffect::Update() {
    if (!playing_) return;
    elapsed_ += time().deltaTime;
    // With duration 2 and frames of 0.5 s, the fourth update stops the effect. elapsed_ then keeps
    // its last value until the next Play.
    if (duration > 0 && elapsed_ >= duration) playing_ = false;
}

void Camera::Fields(FieldVisitor& v) {
    v.Field("orthographicSize", orthographicSize);
    v.Field("backgroundColor", backgroundColor);
}

Camera* Camera::main(Engine& engine) {
    // Drawing, the marker layout and the view checks ask for the camera many times a frame;
    // the tagged cameras are looked at once a frame, and again only when the one found has gone.
    Engine::MainCameraCache& cache = engine.mainCameraCache();
    // A cached camera is checked again on each call, because it may be disabled or retagged within
    // the frame.
    if (Camera* c = cache.camera.get(); c && cache.frame == engine.time().frameCount &&
                                        c->isActiveAndEnabled() &&
                                        c->gameObject().CompareTag("MainCamera"))
        return c;
    // Filtering inside the search lets it pass over a tagged object whose camera is missing or
    // disabled and go on to the next.
    auto enabledCamera = [](GameObject& o) {
        auto* c = o.GetComponent<Camera>();
        return c && c->isActiveAndEnabled();
    };
    if (GameObject* o = engine.FindFirstWithTag("MainCamera", enabledCamera)) {
        Camera* c = o->GetComponent<Camera>();
        cache.camera.Reset(c);
        cache.frame = engine.time().frameCount;
        return c;
    }
    // A failed search leaves the cache empty, so the next call searches again and can find a
    // camera enabled later in the same frame.
    cache.camera.Reset();
    return nullptr;
}

float Camera::aspect() const {
    return ScreenOf(engine()).aspect();
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Screen s = ScreenOf(engine());
    Vec3 c = transform().position();
    float halfH = orthographicSize, halfW = orthographicSize * s.aspect();
    // Pixels map to -1..1 across the screen, then scale by the half extents. At 1080x1920 and size
    // 5, halfW is 2.8125, so x = 810 gives 0.5 and lands 1.40625 units right of the centre.
    return {c.x + (screen.x / float(s.width) * 2 - 1) * halfW,
            c.y + (screen.y / float(s.height) * 2 - 1) * halfH, c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Screen s = ScreenOf(engine());
    Vec3 c = transform().position();
    float halfH = orthographicSize, halfW = orthographicSize * s.aspect();
    // A size of zero or less would divide by zero or flip the picture, so the result is the zero
    // vector. Otherwise this inverts ScreenToWorldPoint: 1.40625 units right of the centre gives
    // (0.5 + 1) * 0.5 * 1080 = 810.
    if (halfH <= 0) return {};
    return {((world.x - c.x) / halfW + 1) * 0.5f * float(s.width),
            ((world.y - c.y) / halfH + 1) * 0.5f * float(s.height), world.z - c.z};
}

// ---- registration -----------------------------------------------------------------

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Add<SpriteRenderer>("SpriteRenderer");
    registry.Add<MeshRenderer>("MeshRenderer");
    registry.Add<FigureLook>("FigureLook");
    registry.Add<LineRenderer>("LineRenderer");
    registry.Add<ParticleEffect>("ParticleEffect");
    registry.Add<Camera>("Camera");
    registry.Add<CameraBrain>("CameraBrain");
    registry.Add<VirtualCamera>("VirtualCamera");
}

// The engine takes ownership of the system. Until this has run, ScreenOf reports the default size
// and setting a material by name fails with "no render system".
void InstallRender(Engine& engine) {
    engine.AddSystem(std::make_unique<RenderSystem>(engine));
}

}  // namespace pelmora
