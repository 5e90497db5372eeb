// Render state: what the front end draws, kept as plain component data.
//
// Nothing here draws. Sprites, meshes, lines and effects hold the values the window app reads
// each frame; the camera maps between screen pixels and world units; the RenderSystem holds
// the screen size and the shared materials.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and y up. The camera
// is orthographic and looks along +z: it shows `orthographicSize` world units from its centre
// to the top edge and orthographicSize x aspect to the side edges. Its rotation is ignored.
//
// Materials are shared by name: every renderer that names "Shaft" sees the same Material, so
// a texture offset set on it scrolls every mesh that uses it. They load on first use from
// content/materials/NAME.json ({"color": [r, g, b, a], "textureOffset": [x, y]}) or are added
// in code with MaterialLibrary::Add.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

// ---- screen and materials -----------------------------------------------------------

/// The size of the screen in pixels.
struct Screen {
    int width = 1080;
    int height = 1920;
    /// Width over height.
    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
    /// Reads "WxH" ("1080x1920"); false (and `out` untouched) unless both are positive.
    static bool Parse(std::string_view text, Screen* out);
};

/// A named surface look: tint and texture scroll.
struct Material {
    std::string name;
    Color color = Color::White();
    Vec2 textureOffset;  ///< texture scroll in texture widths (0..1 is one full turn)
};

/// The shared materials of a run, by name.
class MaterialLibrary {
  public:
    explicit MaterialLibrary(Content* content) : content_(content) {}
    /// The material `name`: a known one, else loaded from content/materials/NAME.json; nullptr
    /// (and `error` naming the file and field) when neither exists or the file is malformed.
    std::shared_ptr<Material> Get(std::string_view name, std::string* error = nullptr);
    /// Adds or replaces a material made in code. Returns it.
    std::shared_ptr<Material> Add(Material material);
    bool Has(std::string_view name) const { return byName_.count(std::string(name)) > 0; }

  private:
    Content* content_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> byName_;
};

/// Holds the screen and the materials; the window app and the simulator set the screen.
class RenderSystem : public EngineSystem {
  public:
    explicit RenderSystem(Engine& engine) : materials_(&engine.content()) {}
    const Screen& screen() const { return screen_; }
    /// Sets the screen size; sizes that are not positive are refused (returns false).
    bool SetScreen(int width, int height);
    MaterialLibrary& materials() { return materials_; }

  private:
    Screen screen_;
    MaterialLibrary materials_;
};

/// The screen of `engine` (1080x1920 when no RenderSystem is installed).
Screen ScreenOf(const Engine& engine);

// ---- renderers ------------------------------------------------------------------------

/// The outline a sprite is drawn with when it has no image (and the one the front end fills).
enum class SpriteShape { Box, Circle, Capsule, Polygon, None };
/// "box", "circle", "capsule", "polygon", "none"; false when unknown.
bool ParseSpriteShape(std::string_view text, SpriteShape* out);
const char* SpriteShapeName(SpriteShape shape);

/// A flat picture or shape in the world. Shown while enabled on an active object.
class SpriteRenderer : public Component {
  public:
    Color color = Color::White();
    std::string sprite;  ///< image name; empty draws `shape`
    SpriteShape shape = SpriteShape::Box;
    Vec2 size{1, 1};           ///< world units before the object's scale
    std::vector<Vec2> points;  ///< outline of a polygon shape, local units
    int sortingOrder = 0;      ///< higher draws on top
    bool flipX = false;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    /// World-space bounds (min, max) of the drawn rectangle, scale applied, rotation ignored.
    void Bounds(Vec2* min, Vec2* max) const;

  private:
    std::string shapeText_ = "box";
};

/// A 3D mesh drawn with a shared material (characters' bodies, props).
class MeshRenderer : public Component {
  public:
    std::string mesh;  ///< mesh name, for the front end

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    /// Gives the renderer the shared material `name`. Returns false (and logs an error naming
    /// the object) when there is no such material; the old one then stays.
    bool SetMaterial(std::string_view name);
    /// Gives the renderer a material made in code (shared with whoever else holds it).
    void SetMaterial(std::shared_ptr<Material> material);
    /// The shared material (a default white one until a name is set). Edits reach every
    /// renderer that uses it.
    Material& material();
    const std::string& materialName() const { return materialName_; }

  private:
    std::string materialName_;
    std::shared_ptr<Material> material_;
};

/// Which character look of the picture set (the entry "look/NAME") a figure wears: its hair,
/// hat and clothes colours. Sits on a character's root; a scene picks one per character so
/// the characters of a level can be told apart. The body material still says dead, zombie,
/// girl or team colour, and wins over the look where it does.
class FigureLook : public Component {
  public:
    std::string look;  ///< look name ("orange-shirt", "suit-tie", ...); empty: from the material

    void Fields(FieldVisitor& v) override;
};

/// A polyline (ropes, aiming lines).
class LineRenderer : public Component {
  public:
    std::vector<Vec3> points;  ///< world points when useWorldSpace, else local to the object
    float width = 0.1f;        ///< world units
    Color color = Color::White();
    bool useWorldSpace = true;

    void Fields(FieldVisitor& v) override;
    int positionCount() const { return int(points.size()); }
    /// Grows (with points at the origin) or cuts the line to `n` points; negative reads as 0.
    void SetPositionCount(int n);
    /// Sets point `i`; out of range is ignored (and logged).
    void SetPosition(int i, Vec3 p);
    /// Point `i` as stored, the origin when out of range.
    Vec3 GetPosition(int i) const;
    /// Point `i` in world space.
    Vec3 WorldPosition(int i) const;
};

/// Marks an effect object (smoke, sparks, wind) that the front end animates while it plays.
class ParticleEffect : public Component {
  public:
    std::string kind;         ///< what the front end draws ("smoke", "blood", "wind")
    bool playOnAwake = true;  ///< starts each time the object is shown
    float duration = 0;       ///< seconds until it stops by itself; 0 plays until stopped

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override { playing_ = false; }
    void Update() override;
    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    /// Seconds of game time since it last started playing.
    float elapsed() const { return elapsed_; }

  private:
    bool playing_ = false;
    float elapsed_ = 0;
};

/// An orthographic camera. The main camera is the first active one tagged "MainCamera".
class Camera : public Component {
  public:
    float orthographicSize = 5;  ///< world units from the centre to the top edge
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    void Fields(FieldVisitor& v) override;
    /// The first active, enabled camera on an object tagged "MainCamera"; nullptr when none.
    static Camera* main(Engine& engine);
    /// Screen width over height.
    float aspect() const;
    /// A screen point (pixels; z = distance in front of the camera) in world units.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// A world point in screen pixels (z = distance in front of the camera).
    Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace pelmora
