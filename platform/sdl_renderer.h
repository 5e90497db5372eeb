// sdl_renderer.h - draws a frame of the game: the world through the main camera as a cartoon
// stage (sky, props from their sprites and colliders, characters from their animator skeleton,
// ropes, effects) and the UI on top.
//
// The view keeps the engine screen's aspect and is letterboxed into the window, so the camera
// director's fit (which reads the engine screen) frames the scene the same on any window size.
// Without a main camera the view is centred on the origin, 5 units high each way.
//
// Dependencies: SDL2 (SDL_RenderGeometry), sdl_text for labels.
// Sprites that name a picture (emotion icons, keys, thumbnails, buttons: see sdl_sprites.h)
// are drawn as that picture. Sprites sorted at kOverlayOrder or above are overlay sprites
// placed in screen-canvas units (the flying keys travel between UI widgets) and drawn above
// the UI. World-space canvases are drawn in world units; one laid out in pixels (the speech
// bubble over a character) carries a 0.01 scale, as taps read it too.
//
// Limitations: flat 2D drawing; 3D objects are drawn projected on the camera plane, farther
// ones (larger z) first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

struct SDL_Texture;

namespace pelmora {

class Engine;
class SdlWindow;
class SdlText;
class SpriteArt;
class GeometryCache;
struct Geometry;

/// The visible rectangle of the engine screen inside the window, in window pixels.
struct Viewport {
    float x = 0, y = 0, w = 1, h = 1;
    float scale = 1;  ///< window pixels per engine screen pixel
};

class SdlRenderer {
  public:
    /// Sprites sorted at this order or above are screen-canvas overlays.
    static constexpr int kOverlayOrder = 100;

    SdlRenderer(SdlWindow& window, SdlText& text);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Draws the whole frame (does not present it).
    void Draw(Engine& engine);
    /// Where the engine screen sits in the window now.
    Viewport ViewportFor(Engine& engine) const;
    /// A window pixel (top-left origin) as an engine screen pixel (bottom-left origin, y up);
    /// false when it falls on the letterbox bars.
    bool WindowToScreen(Engine& engine, Vec2 window, Vec2* screen) const;
    /// A window pixel as a world point seen by the main camera.
    Vec2 WindowToWorld(Engine& engine, Vec2 window) const;
    /// Where rendered level thumbnails are found (FOLDER/lv/N.png); empty: drawn pictures.
    void SetThumbnailFolder(const std::string& folder);
    /// Draws the UI canvases (on by default; off for level thumbnails, which show the stage).
    void SetDrawUi(bool on) { drawUi_ = on; }
    /// How many shapes the last frame drew (for --stats).
    int lastShapeCount() const { return shapes_; }

  private:
    struct View;
    static View ViewOf(Engine& engine, const Viewport& vp);
    void DrawWorld(Engine& engine, const View& view);
    void DrawUi(Engine& engine, const Viewport& vp);
    void DrawOverlaySprites(Engine& engine, const Viewport& vp);
    /// The sky over the viewport; its copy keeps to window rows [fromRow, toRow) where it is
    /// drawn one to one (the rest is covered).
    void DrawSky(const Viewport& vp, Color top, Color bottom, float seconds, int fromRow = -1000000,
                 int toRow = 1000000);

    /// Textures drawn once and copied every frame.
    struct Cache {
        SDL_Texture* sky = nullptr;
        SDL_Texture* cloud = nullptr;
        uint32_t skyKey = 0;
        int cloudW = 0, cloudH = 0;
        Cache() = default;
        Cache(const Cache&) = delete;
        Cache& operator=(const Cache&) = delete;
        ~Cache();
    };
    Cache cache_;

    SdlWindow& window_;
    SdlText& text_;
    std::unique_ptr<SpriteArt> art_;
    std::unique_ptr<GeometryCache> shapeCache_;  // shapes drawn once, copied while unchanged
    std::unique_ptr<Geometry> geometry_;         // one widget's shapes, reused every widget
    std::vector<Geometry> recorded_;             // each world item's shapes, reused every frame
    int shapes_ = 0;
    bool drawUi_ = true;
};

}  // namespace pelmora
