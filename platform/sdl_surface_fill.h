// sdl_surface_fill.h - fills triangles and opaque boxes straight into the pixels of the surface
// a software renderer draws on, the same pixels SDL's software triangles give.
//
// SDL's software renderer tests every pixel of a triangle's bounding box, and for a blended
// triangle it also makes, fills, blits and frees a temporary surface of that box: a fan
// triangle of a limb scans half the limb's box, and a soft rim of dozens of thin triangles
// allocates dozens of surfaces. This filler works out each row's run of covered pixels and
// writes only those, blending in place. It follows SDL's rules to the pixel: vertices cut to
// whole pixels, pixel centres sampled at half a pixel, the top-left fill rule, colours
// interpolated as SDL does, and SDL's 32-bit per-pixel alpha blend.
//
// Only 32-bit surfaces with red, green and blue in the ARGB8888 places are filled (the X11 window
// and memory canvases); anything else is left to SDL (Fill returns false).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace pelmora {

struct Geometry;

class SurfaceFill {
  public:
    /// True when `s` is a surface this filler writes.
    static bool Supports(const SDL_Surface* s);

    /// Fills into `s` inside `clip` (surface pixels); `s` must be Supported. Vertices are
    /// moved by -`origin` first (a geometry drawn into a texture of its own box).
    SurfaceFill(SDL_Surface* s, const SDL_Rect& clip, SDL_FPoint origin = {0, 0});

    /// Triangles idx[0..nidx) of `verts`, blended (SDL_BLENDMODE_BLEND) or written as they are
    /// (SDL_BLENDMODE_NONE).
    void Triangles(const SDL_Vertex* verts, const int* idx, int nidx, bool blend);
    /// An opaque rectangle written as it is.
    void Box(const SDL_Rect& rect, SDL_Color c);
    /// `g` in its order, as DrawGeometry draws it with blending on: runs of fully opaque
    /// triangles written, the others blended, each box where it falls among them.
    void Draw(const Geometry& g);

  private:
    bool Fan(const SDL_Vertex* verts, const int* idx, int k, bool blend);
    void Triangle(SDL_Point d0, SDL_Point d1, SDL_Point d2, SDL_Color c0, SDL_Color c1,
                  SDL_Color c2, bool blend);
    uint32_t Map(int r, int g, int b, int a) const;

    uint8_t* pixels_;
    int pitch_;
    bool alpha_;  // the surface keeps alpha (written opaque pixels carry theirs)
    SDL_Rect clip_;
    SDL_FPoint origin_;
    struct Edge {
        SDL_Point a, b;
        int64_t bias, step;
        double inv;
        int lo, hi;
    };
    std::vector<SDL_Point> ring_, poly_;  // a fan's outer vertices, and its outline
    std::vector<Edge> down_, up_;         // the outline's falling and rising edges
};

/// True when `r` is SDL's software renderer.
bool IsSoftwareRenderer(SDL_Renderer* r);

/// The surface a software renderer `r` draws on now, flushed so that what it queued is there:
/// its window's surface while it draws to the window without scale, nullptr when the renderer
/// is not the software one, draws into a texture, is scaled or has a surface the filler does not
/// write. `clip` gets the renderer's clip rectangle (or the whole output).
SDL_Surface* SoftwareTarget(SDL_Renderer* r, SDL_Rect* clip);

}  // namespace pelmora
