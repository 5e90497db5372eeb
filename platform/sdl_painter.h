// sdl_painter.h - anti-aliased cartoon shapes on SDL_RenderGeometry (convex fills with a soft
// one-pixel edge, outlined fills, circles, ellipses, capsules, polylines, gradients, rounded
// rectangles) and the colour helpers the drawing code shares.
//
// Cheap drawing, the same pixels: shapes that miss the screen are skipped, the upright middle
// of a large opaque box is one rectangle fill (with no outline laid under it), and a shape's
// blended triangles go down in one blend (BlendBatch). `pelmora --check-drawing` compares
// each shortcut with plain triangles.
//
// Coordinates are output pixels, top-left origin. Dependencies: SDL2 (2.0.18+ for geometry).
// Limitations: non-convex polygons are ear-clipped without the soft edge.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/sdl_surface_fill.h"

namespace pelmora {

inline Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline Color Darker(Color c, float k = 0.55f) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Color Lighter(Color c, float k = 0.35f) {
    return Mix(c, {1, 1, 1, c.a}, k);
}
inline Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}
/// Harsh pure colours (1,0,0) read as toy colours: soften them a little.
inline Color Soften(Color c) {
    return Mix(c, {0.98f, 0.96f, 0.92f, c.a}, 0.12f);
}

inline SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

inline uint32_t HashText(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

/// A friendly colour picked by name, for objects that give none.
inline Color PaletteColor(uint32_t h) {
    static const Color kPalette[] = {{0.96f, 0.62f, 0.42f, 1}, {0.55f, 0.78f, 0.52f, 1},
                                     {0.47f, 0.65f, 0.9f, 1},  {0.98f, 0.83f, 0.4f, 1},
                                     {0.82f, 0.58f, 0.86f, 1}, {0.6f, 0.82f, 0.85f, 1},
                                     {0.93f, 0.55f, 0.6f, 1}};
    return kPalette[h % (sizeof kPalette / sizeof kPalette[0])];
}

/// Triangles in output pixels, as SDL_RenderGeometry takes them, and opaque rectangles filled
/// in their place: each box goes down after the triangles before index `at` of `idx` and
/// before the rest.
struct Geometry {
    struct Box {
        SDL_Rect rect;
        SDL_Color color;
        size_t at;
    };
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    std::vector<Box> boxes;
    /// Where each shape's triangles end in `idx`: one shape's triangles never overlap.
    std::vector<size_t> ends;
    void clear() {
        verts.clear();
        idx.clear();
        boxes.clear();
        ends.clear();
    }
};

/// Draws triangles with the renderer's blending, except that runs of fully opaque triangles
/// are drawn without it: the software renderer blends each triangle through a temporary
/// surface of its box, and an opaque fill looks the same either way.
inline void DrawTriangles(SDL_Renderer* r, const SDL_Vertex* verts, int nverts, const int* idx,
                          int nidx) {
    if (nidx < 3) return;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(r, &mode);
    if (mode != SDL_BLENDMODE_BLEND) {
        SDL_RenderGeometry(r, nullptr, verts, nverts, idx, nidx);
        return;
    }
    auto opaque = [&](int t) {
        return verts[idx[t]].color.a == 255 && verts[idx[t + 1]].color.a == 255 &&
               verts[idx[t + 2]].color.a == 255;
    };
    for (int start = 0; start + 3 <= nidx;) {
        bool op = opaque(start);
        int end = start + 3;
        while (end + 3 <= nidx && opaque(end) == op) end += 3;
        SDL_SetRenderDrawBlendMode(r, op ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, verts, nverts, idx + start, end - start);
        start = end;
    }
    SDL_SetRenderDrawBlendMode(r, mode);
}

/// An opaque rectangle, without blending (the same pixels as opaque triangles over it).
inline void FillBox(SDL_Renderer* r, const SDL_Rect& rect, SDL_Color c) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(r, &mode);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &rect);
    SDL_SetRenderDrawBlendMode(r, mode);
}

/// Blended triangles of one shape put down together. The software renderer blends each
/// triangle through a temporary surface of its own box, about five times the cost of an
/// opaque one: a shape's soft rim of dozens of thin triangles is drawn instead unblended into
/// a transparent scratch texture the size of the screen and copied over the screen at once.
/// Its triangles do not overlap, so each pixel blends once with what it would have blended
/// with alone. Only the software renderer gains: a GPU blends triangles in one call anyway, and
/// switching its target for every shape costs it far more than the blending it saves.
class BlendBatch {
  public:
    /// Shapes with fewer blended triangles are drawn as they come.
    static constexpr int kMinTriangles = 8;

    explicit BlendBatch(SDL_Renderer* r) : r_(r) {
        SDL_RendererInfo info;
        failed_ = SDL_GetRendererInfo(r, &info) != 0 || !info.name ||
                  std::string_view(info.name) != "software";
    }
    ~BlendBatch() {
        if (scratch_) SDL_DestroyTexture(scratch_);
    }
    BlendBatch(const BlendBatch&) = delete;
    BlendBatch& operator=(const BlendBatch&) = delete;

    /// Draws the blended triangles idx[0..nidx) of one shape; false when they were left to
    /// the caller (too few, or drawn into a texture, or no scratch texture).
    bool Draw(const SDL_Vertex* verts, const int* idx, int nidx) {
        if (nidx < 3 * kMinTriangles || SDL_GetRenderTarget(r_)) return false;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r_, &w, &h);
        if (!Ready(w, h)) return false;
        float x0 = verts[idx[0]].position.x, y0 = verts[idx[0]].position.y, x1 = x0, y1 = y0;
        for (int i = 0; i < nidx; ++i) {
            const SDL_FPoint& q = verts[idx[i]].position;
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        SDL_Rect clip, box, seen;
        SDL_RenderGetClipRect(r_, &clip);
        if (clip.w <= 0 || clip.h <= 0) clip = {0, 0, w, h};
        // Far-off vertices are kept to numbers the screen can hold before rounding.
        auto lim = [](float v, float a, float b) { return std::clamp(v, a, b); };
        int bx0 = int(std::floor(lim(x0, -2.0f, float(w) + 2))) - 1;
        int by0 = int(std::floor(lim(y0, -2.0f, float(h) + 2))) - 1;
        int bx1 = int(std::ceil(lim(x1, -2.0f, float(w) + 2))) + 1;
        int by1 = int(std::ceil(lim(y1, -2.0f, float(h) + 2))) + 1;
        box = {bx0, by0, bx1 - bx0, by1 - by0};
        if (!SDL_IntersectRect(&box, &clip, &seen)) return true;  // nothing of it on screen
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetRenderDrawBlendMode(r_, &mode);
        if (SDL_SetRenderTarget(r_, scratch_) != 0) return false;
        SDL_RenderSetClipRect(r_, &seen);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderFillRect(r_, &seen);
        SDL_RenderGeometry(r_, nullptr, verts, nverts_, idx, nidx);
        SDL_SetRenderTarget(r_, nullptr);
        SDL_RenderSetClipRect(r_, &clip);
        SDL_SetRenderDrawBlendMode(r_, mode);
        SDL_RenderCopy(r_, scratch_, &seen, &seen);
        return true;
    }
    /// The vertex count SDL_RenderGeometry is given with the indices.
    void SetVertexCount(int n) { nverts_ = n; }

  private:
    bool Ready(int w, int h) {
        if (failed_) return false;
        if (scratch_ && w == w_ && h == h_) return true;
        if (scratch_) SDL_DestroyTexture(scratch_);
        scratch_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!scratch_) {
            failed_ = true;
            return false;
        }
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
        w_ = w;
        h_ = h;
        return true;
    }

    SDL_Renderer* r_;
    SDL_Texture* scratch_ = nullptr;
    int w_ = 0, h_ = 0, nverts_ = 0;
    bool failed_ = false;
};

/// Draws one shape's triangles: opaque runs without blending, blended ones through `batch`
/// when given.
inline void DrawShape(SDL_Renderer* r, const SDL_Vertex* verts, int nverts, const int* idx,
                      int nidx, BlendBatch* batch) {
    if (!batch) {
        DrawTriangles(r, verts, nverts, idx, nidx);
        return;
    }
    auto opaque = [&](int t) {
        return verts[idx[t]].color.a == 255 && verts[idx[t + 1]].color.a == 255 &&
               verts[idx[t + 2]].color.a == 255;
    };
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(r, &mode);
    for (int start = 0; start + 3 <= nidx;) {
        bool op = opaque(start);
        int end = start + 3;
        while (end + 3 <= nidx && opaque(end) == op) end += 3;
        batch->SetVertexCount(nverts);
        if (op || mode != SDL_BLENDMODE_BLEND || !batch->Draw(verts, idx + start, end - start))
            DrawTriangles(r, verts, nverts, idx + start, end - start);
        start = end;
    }
}

/// Draws `g` in its order: each shape's triangles, and each box where it falls among them.
inline void DrawGeometry(SDL_Renderer* r, const Geometry& g, BlendBatch* batch = nullptr) {
    const SDL_Vertex* verts = g.verts.data();
    const int nverts = int(g.verts.size());
    size_t from = 0, box = 0;
    auto boxesUpTo = [&](size_t at) {
        for (; box < g.boxes.size() && g.boxes[box].at <= at; ++box)
            FillBox(r, g.boxes[box].rect, g.boxes[box].color);
    };
    for (size_t end : g.ends) {
        boxesUpTo(from);
        if (end > from) DrawShape(r, verts, nverts, g.idx.data() + from, int(end - from), batch);
        from = end;
    }
    boxesUpTo(g.idx.size());
    if (g.idx.size() > from)
        DrawShape(r, verts, nverts, g.idx.data() + from, int(g.idx.size() - from), batch);
}

// ---- painter: anti-aliased shapes on SDL_RenderGeometry ----------------------------------

class Painter {
  public:
    explicit Painter(SDL_Renderer* r) : r_(r) {}
    int shapes = 0;

    /// From now on shapes are collected instead of drawn (see TakeRecording).
    void BeginRecording() {
        recording_ = true;
        rec_.clear();
    }
    /// Stops collecting; `out` gets the shapes collected since BeginRecording.
    void TakeRecording(Geometry* out) {
        recording_ = false;
        std::swap(*out, rec_);
        rec_.clear();
    }
    bool recording() const { return recording_; }

    /// Fills whose opaque middle covers at least this many visible pixels put that middle down
    /// as one rectangle: the triangle rasteriser scans each triangle's whole bounding box,
    /// a rectangle fill only writes its pixels.
    static constexpr long kBoxMinPixels = 16384;
    long boxMinPixels = kBoxMinPixels;  ///< the threshold in use (checks compare both ways)

    /// A convex polygon (any winding) with a one-pixel soft edge (`soft`), or a hard one for
    /// a fill laid inside its own outline, where the outline's soft edge is the visible one.
    void FillConvex(const std::vector<Vec2>& p, Color c, bool soft = true) {
        SDL_Rect box;
        bool middle = OpaqueMiddle(p, c, &box);
        FillConvex(p, c, soft, middle ? &box : nullptr, middle);
    }

    /// A convex shape with a dark outline `outline` pixels wide. Where the fill is opaque, the
    /// outline is not laid under its middle.
    void FillConvexOutlined(const std::vector<Vec2>& p, Color c, Color outline, float width) {
        bool outlined = width > 0.2f;
        SDL_Rect box;
        bool middle = OpaqueMiddle(p, c, &box);
        if (outlined) {
            std::vector<Vec2> grown = Grow(p, width);
            bool under = middle && Holds(grown, box);
            FillConvex(grown, outline, true, under ? &box : nullptr, false);
        }
        FillConvex(p, c, !outlined, middle ? &box : nullptr, middle);
    }
    /// Any simple polygon (ear clipping), no soft edge.
    void FillPolygon(const std::vector<Vec2>& p, Color c) {
        if (p.size() < 3) return;
        if (IsConvex(p)) {
            FillConvex(p, c);
            return;
        }
        if (OffScreen(p, 0)) return;
        ++shapes;
        SDL_Color sc = ToSdl(c);
        verts_.clear();
        idx_.clear();
        for (auto& q : p) verts_.push_back(V(q, sc));
        std::vector<int> left(p.size());
        for (size_t i = 0; i < p.size(); ++i) left[i] = int(i);
        float area = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const Vec2 &a = p[i], &b = p[(i + 1) % p.size()];
            area += a.x * b.y - b.x * a.y;
        }
        float sign = area >= 0 ? 1.0f : -1.0f;
        int guard = 0;
        while (left.size() > 3 && guard++ < 10000) {
            bool clipped = false;
            for (size_t i = 0; i < left.size(); ++i) {
                int ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                    ic = left[(i + 1) % left.size()];
                Vec2 a = p[size_t(ia)], b = p[size_t(ib)], cc = p[size_t(ic)];
                float cross = (b.x - a.x) * (cc.y - a.y) - (b.y - a.y) * (cc.x - a.x);
                if (cross * sign <= 0) continue;
                bool inside = false;
                for (int j : left) {
                    if (j == ia || j == ib || j == ic) continue;
                    if (InTriangle(p[size_t(j)], a, b, cc)) {
                        inside = true;
                        break;
                    }
                }
                if (inside) continue;
                idx_.insert(idx_.end(), {ia, ib, ic});
                left.erase(left.begin() + long(i));
                clipped = true;
                break;
            }
            if (!clipped) break;
        }
        if (left.size() == 3) idx_.insert(idx_.end(), {left[0], left[1], left[2]});
        Flush();
    }

    void Circle(Vec2 c, float r, Color fill, Color outline = {}, float width = 0) {
        if (r <= 0.05f) return;
        bool outlined = width > 0.2f;
        if (outlined) Circle(c, r + width, outline);
        int seg = std::clamp(int(r * 0.7f), RoundSegments(r), 72);
        round_.clear();
        Arc(c, r, r, 1, 0, 0, 2 * kPi / float(seg), seg);
        FillConvex(round_, fill, !outlined);
    }

    void Ellipse(Vec2 c, float rx, float ry, float angleRad, Color fill) {
        int seg = std::clamp(int(std::max(rx, ry) * 0.7f), RoundSegments(std::max(rx, ry)), 64);
        round_.clear();
        Arc(c, rx, ry, std::cos(angleRad), std::sin(angleRad), 0, 2 * kPi / float(seg), seg);
        FillConvex(round_, fill);
    }

    /// A thick segment with round ends (limbs, ropes).
    void Capsule(Vec2 a, Vec2 b, float r, Color fill, Color outline = {}, float width = 0) {
        bool outlined = width > 0.2f;
        if (outlined) Capsule(a, b, r + width, outline);
        Vec2 d = b - a;
        float len = d.Length();
        if (len < 0.01f) {
            Circle(a, r, fill);
            return;
        }
        int half = std::clamp(int(r * 0.5f), (RoundSegments(r) + 1) / 2, 24);
        // Half a turn round `a` from the left of the way to `b`, then half round `b`.
        const float cd = d.x / len, sd = d.y / len, step = kPi / float(half);
        round_.clear();
        Arc(a, r, r, cd, sd, kPi * 0.5f, step, half + 1);
        Arc(b, r, r, cd, sd, -kPi * 0.5f, step, half + 1);
        FillConvex(round_, fill, !outlined);
    }

    /// A polyline with round joins.
    void Polyline(const std::vector<Vec2>& p, float r, Color c) {
        for (size_t i = 0; i + 1 < p.size(); ++i) Capsule(p[i], p[i + 1], r, c);
    }

    /// A vertical gradient over a rectangle.
    void Gradient(float x, float y, float w, float h, Color top, Color bottom) {
        if (OffScreen(std::min(x, x + w), std::min(y, y + h), std::max(x, x + w),
                      std::max(y, y + h), 0))
            return;
        ++shapes;
        SDL_Color t = ToSdl(top), b = ToSdl(bottom);
        verts_ = {V({x, y}, t), V({x + w, y}, t), V({x + w, y + h}, b), V({x, y + h}, b)};
        idx_ = {0, 1, 2, 0, 2, 3};
        Flush();
    }

    void Rect(float x, float y, float w, float h, Color c) {
        std::vector<Vec2> quad = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        SDL_Rect box;
        if (OpaqueMiddle(quad, c, &box))
            FillConvex(quad, c, false, &box, true);
        else
            Gradient(x, y, w, h, c, c);
    }

    /// The fewest segments a full turn of radius `r` pixels is drawn with: 12 from 8 pixels up;
    /// below, as few (down to 6) as keep every chord within a third of a pixel of the round
    /// edge. A small part's vertices fall on whole pixels anyway, so more would only add
    /// triangles that cover nothing.
    static int RoundSegments(float r) {
        constexpr float kSag = 0.33f;
        if (r >= 8) return 12;
        if (r <= kSag * 2) return 6;
        return std::clamp(int(std::ceil(kPi / std::acos(1 - kSag / r))), 6, 12);
    }

    /// Points of a rounded rectangle (x, y top-left, pixels).
    static std::vector<Vec2> RoundRect(float x, float y, float w, float h, float r) {
        r = std::max(0.0f, std::min({r, w * 0.5f, h * 0.5f}));
        std::vector<Vec2> p;
        int seg = std::clamp(int(r * 0.4f), 2, 12);
        Vec2 corners[4] = {
            {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
        float start[4] = {-kPi * 0.5f, 0, kPi * 0.5f, kPi};
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= seg; ++i) {
                float a = start[c] + kPi * 0.5f * float(i) / float(seg);
                p.push_back({corners[c].x + std::cos(a) * r, corners[c].y + std::sin(a) * r});
            }
        return p;
    }

    static std::vector<Vec2> Grow(const std::vector<Vec2>& p, float d) {
        size_t n = p.size();
        float area = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vec2 &a = p[i], &b = p[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        float sign = area >= 0 ? 1.0f : -1.0f;
        std::vector<Vec2> out(n);
        for (size_t i = 0; i < n; ++i) {
            const Vec2 &a = p[(i + n - 1) % n], &b = p[i], &c = p[(i + 1) % n];
            Vec2 n1 = Normal(b - a, sign), n2 = Normal(c - b, sign);
            Vec2 nv = n1 + n2;
            float len = nv.Length();
            nv = len > 1e-5f ? nv * (1.0f / len) : n1;
            float cosHalf = std::max(0.35f, n1.x * nv.x + n1.y * nv.y);
            out[i] = b + nv * (d / cosHalf);
        }
        return out;
    }

    static bool IsConvex(const std::vector<Vec2>& p) {
        size_t n = p.size();
        int sign = 0;
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
            float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            if (std::fabs(cross) < 1e-6f) continue;
            int s = cross > 0 ? 1 : -1;
            if (sign == 0)
                sign = s;
            else if (s != sign)
                return false;
        }
        return true;
    }

  private:
    /// The convex polygon `p`; the inside of `hole` (which `Holds` checked) is left out of the
    /// triangles, and filled as one rectangle when `fillHole`.
    void FillConvex(const std::vector<Vec2>& p, Color c, bool soft, const SDL_Rect* hole,
                    bool fillHole) {
        size_t n = p.size();
        if (n < 3 || c.a <= 0 || OffScreen(p, soft ? 1.0f : 0.0f)) return;
        ++shapes;
        SDL_Color sc = ToSdl(c), edge = sc;
        edge.a = 0;
        float area = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vec2 &a = p[i], &b = p[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        float sign = area >= 0 ? 1.0f : -1.0f;
        verts_.clear();
        idx_.clear();
        for (size_t i = 0; i < n; ++i) verts_.push_back(V(p[i], sc));
        for (size_t i = 0; i < n && soft; ++i) {
            // Outward vertex normal: average of the two edge normals.
            const Vec2 &a = p[(i + n - 1) % n], &b = p[i], &d = p[(i + 1) % n];
            Vec2 n1 = Normal(b - a, sign), n2 = Normal(d - b, sign);
            Vec2 nv = n1 + n2;
            float len = nv.Length();
            nv = len > 1e-5f ? nv * (1.0f / len) : n1;
            verts_.push_back(V(b + nv * 1.0f, edge));
        }
        if (!hole) {
            // The inside as a fan around the centre (long thin strips across the shape leave
            // seams in the software renderer).
            Fan(p, 0, sc);
        } else {
            // Around the hole: the parts above and below it, and those left and right of it
            // between its top and bottom. Its edges lie on whole pixels, so every pixel centre
            // falls in exactly one part or the hole.
            float x0 = float(hole->x), x1 = float(hole->x + hole->w);
            float y0 = float(hole->y), y1 = float(hole->y + hole->h);
            ClipTo(p, 1, y0, -1, &pieceA_);
            FanPiece(pieceA_, sc);
            ClipTo(p, 1, y1, 1, &pieceA_);
            FanPiece(pieceA_, sc);
            ClipTo(p, 1, y0, 1, &pieceB_);
            ClipTo(pieceB_, 1, y1, -1, &pieceC_);
            ClipTo(pieceC_, 0, x0, -1, &pieceA_);
            FanPiece(pieceA_, sc);
            ClipTo(pieceC_, 0, x1, 1, &pieceA_);
            FanPiece(pieceA_, sc);
        }
        // The soft rim: a quad per edge fading out.
        for (size_t i = 0; i < n && soft; ++i) {
            int a = int(i), b = int((i + 1) % n);
            int oa = int(n) + int(i), ob = int(n) + int((i + 1) % n);
            idx_.insert(idx_.end(), {a, oa, ob, a, ob, b});
        }
        if (hole && fillHole) PutBox(*hole, sc);
        Flush();
    }

    /// Fan triangles around the centre of the points of verts_ from `first` to the end.
    void Fan(const std::vector<Vec2>& p, int first, SDL_Color sc) {
        size_t n = p.size();
        Vec2 centre;
        for (auto& q : p) centre = centre + q;
        verts_.push_back(V(centre * (1.0f / float(n)), sc));
        int mid = int(verts_.size()) - 1;
        for (size_t i = 0; i < n; ++i)
            idx_.insert(idx_.end(), {mid, first + int(i), first + int((i + 1) % n)});
    }
    void FanPiece(const std::vector<Vec2>& piece, SDL_Color sc) {
        if (piece.size() < 3 || OffScreen(piece, 0)) return;
        int first = int(verts_.size());
        for (const Vec2& q : piece) verts_.push_back(V(q, sc));
        Fan(piece, first, sc);
    }

    /// The part of convex `in` where (coordinate `axis` - at) * side >= 0; the cut points get
    /// `at` exactly, and on an edge along the other axis its coordinate exactly.
    static void ClipTo(const std::vector<Vec2>& in, int axis, float at, float side,
                       std::vector<Vec2>* out) {
        out->clear();
        size_t n = in.size();
        auto coord = [axis](Vec2 v) { return axis == 0 ? v.x : v.y; };
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = in[i], b = in[(i + 1) % n];
            float da = (coord(a) - at) * side, db = (coord(b) - at) * side;
            if (da >= 0) out->push_back(a);
            if ((da >= 0) != (db >= 0)) {
                float t = da / (da - db);
                Vec2 q = a + (b - a) * t;
                (axis == 0 ? q.x : q.y) = at;
                out->push_back(q);
            }
        }
    }

    /// The whole-pixel rectangle in the middle of `p` that an opaque fill of colour `c` can put
    /// down as one rectangle: `p` has upright left and right sides and the rectangle lies
    /// between them, where they both run. False when there is none of kBoxMinPixels on
    /// screen.
    bool OpaqueMiddle(const std::vector<Vec2>& p, Color c, SDL_Rect* out) const {
        if (p.size() < 4 || ToSdl(c).a != 255) return false;
        float minX = 0, maxX = 0, lo = 0, hi = 0;
        if (!UprightSpan(p, &minX, &maxX, &lo, &hi)) return false;
        // Far off screen the whole-pixel rounding is done on numbers the screen can hold.
        SDL_Rect view = View();
        auto clampTo = [](float v, float a, float b) { return std::clamp(v, a, b); };
        float vx0 = float(view.x - 64), vx1 = float(view.x + view.w + 64);
        float vy0 = float(view.y - 64), vy1 = float(view.y + view.h + 64);
        int x0 = int(std::ceil(clampTo(minX, vx0, vx1))),
            x1 = int(std::floor(clampTo(maxX, vx0, vx1)));
        int y0 = int(std::ceil(clampTo(lo, vy0, vy1))), y1 = int(std::floor(clampTo(hi, vy0, vy1)));
        if (x1 <= x0 || y1 <= y0) return false;
        SDL_Rect r{x0, y0, x1 - x0, y1 - y0}, seen;
        if (!SDL_IntersectRect(&r, &view, &seen) || long(seen.w) * seen.h < boxMinPixels)
            return false;
        *out = r;
        return true;
    }
    /// The x extent of `p` and the y extent where its leftmost and rightmost upright sides both
    /// run. False when either side is not upright.
    static bool UprightSpan(const std::vector<Vec2>& p, float* minX, float* maxX, float* lo,
                            float* hi) {
        *minX = *maxX = p[0].x;
        for (const Vec2& q : p) {
            *minX = std::min(*minX, q.x);
            *maxX = std::max(*maxX, q.x);
        }
        float lo2 = 0, hi2 = 0;
        if (!Side(p, *minX, lo, hi) || !Side(p, *maxX, &lo2, &hi2)) return false;
        *lo = std::max(*lo, lo2);
        *hi = std::min(*hi, hi2);
        return true;
    }
    /// The y extent of the longest upright edge of `p` at x = `x`.
    static bool Side(const std::vector<Vec2>& p, float x, float* lo, float* hi) {
        constexpr float kTol = 1e-3f;
        bool found = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[i], b = p[(i + 1) % p.size()];
            if (std::fabs(a.x - x) > kTol || std::fabs(b.x - x) > kTol) continue;
            float l = std::min(a.y, b.y), h = std::max(a.y, b.y);
            if (!found || h - l > *hi - *lo) *lo = l, *hi = h;
            found = true;
        }
        return found;
    }
    /// True when `box` lies between upright left and right sides of `p` where they both run.
    static bool Holds(const std::vector<Vec2>& p, const SDL_Rect& box) {
        float minX = 0, maxX = 0, lo = 0, hi = 0;
        if (!UprightSpan(p, &minX, &maxX, &lo, &hi)) return false;
        return float(box.x) >= minX && float(box.x + box.w) <= maxX && float(box.y) >= lo &&
               float(box.y + box.h) <= hi;
    }

    /// What can be seen of the target: the clip rectangle, else the whole target.
    SDL_Rect View() const {
        SDL_Rect clip;
        SDL_RenderGetClipRect(r_, &clip);
        if (clip.w > 0 && clip.h > 0) return clip;
        int w = 0, h = 0;
        if (SDL_Texture* t = SDL_GetRenderTarget(r_))
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        else
            SDL_GetRendererOutputSize(r_, &w, &h);
        return {0, 0, w, h};
    }
    /// True when `p`, grown by `pad` pixels, misses what can be seen.
    bool OffScreen(const std::vector<Vec2>& p, float pad) const {
        float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return OffScreen(x0, y0, x1, y1, pad);
    }
    bool OffScreen(float x0, float y0, float x1, float y1, float pad) const {
        SDL_Rect v = View();
        pad += 1;  // vertices are rounded to the pixel grid
        return x1 + pad < float(v.x) || y1 + pad < float(v.y) || x0 - pad > float(v.x + v.w) ||
               y0 - pad > float(v.y + v.h);
    }

    void PutBox(const SDL_Rect& rect, SDL_Color c) {
        if (recording_) {
            rec_.boxes.push_back({rect, c, rec_.idx.size()});
            return;
        }
        FillBox(r_, rect, c);
    }

    /// Appends `count` points of an ellipse round `c` (radii rx, ry, turned by the angle whose
    /// cosine and sine are ca, sa) to round_, from angle `from` on by `step`; the angles advance
    /// by rotation rather than a sine and cosine each.
    void Arc(Vec2 c, float rx, float ry, float ca, float sa, float from, float step, int count) {
        double cs = std::cos(double(from)), sn = std::sin(double(from));
        const double cst = std::cos(double(step)), snt = std::sin(double(step));
        for (int i = 0; i < count; ++i) {
            float x = float(cs) * rx, y = float(sn) * ry;
            round_.push_back({c.x + x * ca - y * sa, c.y + x * sa + y * ca});
            double nc = cs * cst - sn * snt;
            sn = sn * cst + cs * snt;
            cs = nc;
        }
    }

    static SDL_Vertex V(Vec2 p, SDL_Color c) { return SDL_Vertex{{p.x, p.y}, c, {0, 0}}; }
    static Vec2 Normal(Vec2 e, float sign) {
        float len = e.Length();
        if (len < 1e-6f) return {0, 0};
        // For a counter-clockwise polygon (positive area) the outward normal is (dy, -dx).
        return Vec2{e.y, -e.x} * (sign / len);
    }
    static bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        auto s = [](Vec2 p1, Vec2 p2, Vec2 p3) {
            return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
        };
        float d1 = s(p, a, b), d2 = s(p, b, c), d3 = s(p, c, a);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    }
    void Flush() {
        if (recording_) {
            int base = int(rec_.verts.size());
            rec_.verts.insert(rec_.verts.end(), verts_.begin(), verts_.end());
            for (int i : idx_) rec_.idx.push_back(base + i);
            rec_.ends.push_back(rec_.idx.size());
            return;
        }
        DrawTriangles(r_, verts_.data(), int(verts_.size()), idx_.data(), int(idx_.size()));
    }

    SDL_Renderer* r_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<Vec2> pieceA_, pieceB_, pieceC_;
    std::vector<Vec2> round_;  // the outline of the circle, ellipse or capsule being made
    bool recording_ = false;
    Geometry rec_;
};

// ---- geometry cache: shapes that stay put are drawn once into a texture -------------------

/// Recorded geometries keyed by their exact pixels (vertices relative to their pixel-aligned
/// box, colours, triangles). A geometry seen on two frames in a row is drawn into a texture
/// of its box and copied from then on; one that changes every frame (an animated figure) is
/// drawn directly, as one batch. Textures unused for `kKeepFrames` frames are freed, and no
/// new ones are made beyond `kBudgetPixels`.
class GeometryCache {
  public:
    static constexpr uint64_t kKeepFrames = 90;
    static constexpr long kBudgetPixels = 6L * 1024 * 1024;
    static constexpr int kMaxSide = 2048;

    explicit GeometryCache(SDL_Renderer* r) : r_(r), batch_(r) {}
    ~GeometryCache() { Clear(); }
    GeometryCache(const GeometryCache&) = delete;
    GeometryCache& operator=(const GeometryCache&) = delete;

    /// Draws `g` (output pixels), from the cache when the same pixels were drawn before; true
    /// when it was copied from a texture (or needed no drawing).
    bool Submit(const Geometry& g) {
        // Opaque boxes are cheaper filled than copied, and big: such a geometry is drawn.
        if (!g.boxes.empty()) {
            Direct(g);
            return false;
        }
        if (g.idx.empty()) return true;
        float x0 = g.verts[0].position.x, y0 = g.verts[0].position.y, x1 = x0, y1 = y0;
        for (const SDL_Vertex& v : g.verts) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        int ox = int(std::floor(x0)) - 1, oy = int(std::floor(y0)) - 1;
        int w = int(std::ceil(x1)) - ox + 2, h = int(std::ceil(y1)) - oy + 2;
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(r_, &outW, &outH);
        if (ox >= outW || oy >= outH || ox + w <= 0 || oy + h <= 0) return true;  // off screen
        uint64_t key = 1469598103934665603ull;
        auto mix = [&key](uint64_t v) { key = (key ^ v) * 1099511628211ull; };
        for (const SDL_Vertex& v : g.verts) {
            // Sixteenths of a pixel from the box corner (never negative): rounded by adding
            // a half and cutting.
            mix(uint64_t(uint32_t((v.position.x - float(ox)) * 16.0f + 0.5f)) << 32 |
                uint32_t((v.position.y - float(oy)) * 16.0f + 0.5f));
            mix(uint64_t(v.color.r) | uint64_t(v.color.g) << 8 | uint64_t(v.color.b) << 16 |
                uint64_t(v.color.a) << 24);
        }
        for (int i : g.idx) mix(uint64_t(i));
        mix(uint64_t(w) << 32 | uint32_t(h));
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            entries_.emplace(key, Entry{nullptr, w, h, frame_});
            Direct(g);
            return false;
        }
        Entry& e = it->second;
        bool seenBefore = e.lastFrame < frame_;
        e.lastFrame = frame_;
        if (!e.texture && seenBefore && w <= kMaxSide && h <= kMaxSide &&
            pixels_ + long(w) * h <= kBudgetPixels)
            e.texture = Bake(g, ox, oy, w, h);
        if (!e.texture || e.texture == kFailed) {
            Direct(g);
            return false;
        }
        SDL_Rect dst{ox, oy, w, h};
        SDL_RenderCopy(r_, e.texture, nullptr, &dst);
        return true;
    }

    /// Ends a frame: forgets geometries not drawn lately.
    void EndFrame() {
        for (auto it = entries_.begin(); it != entries_.end();) {
            Entry& e = it->second;
            bool baked = e.texture && e.texture != kFailed;
            if (e.lastFrame + (baked ? kKeepFrames : 1) < frame_) {
                if (baked) {
                    SDL_DestroyTexture(e.texture);
                    pixels_ -= long(e.w) * e.h;
                }
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        ++frame_;
    }

    void Clear() {
        for (auto& [k, e] : entries_)
            if (e.texture && e.texture != kFailed) SDL_DestroyTexture(e.texture);
        entries_.clear();
        pixels_ = 0;
    }
    /// Textures held now, and their pixels (for --stats).
    size_t textures() const {
        size_t n = 0;
        for (auto& [k, e] : entries_) n += e.texture && e.texture != kFailed ? 1 : 0;
        return n;
    }

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
    };
    // Marks a geometry whose texture could not be made (drawn directly from then on).
    inline static SDL_Texture* const kFailed = reinterpret_cast<SDL_Texture*>(uintptr_t(1));

    // The software renderer's window gets the triangles filled straight into its pixels.
    void Direct(const Geometry& g) {
        SDL_Rect clip;
        if (SDL_Surface* s = SoftwareTarget(r_, &clip)) {
            SurfaceFill(s, clip).Draw(g);
            return;
        }
        DrawGeometry(r_, g, &batch_);
    }

    SDL_Texture* Bake(const Geometry& g, int ox, int oy, int w, int h) {
        if (software_) return BakeFilled(g, ox, oy, w, h);
        SDL_Texture* t =
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t) return kFailed;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_Texture* prev = SDL_GetRenderTarget(r_);
        SDL_Rect clip;
        SDL_RenderGetClipRect(r_, &clip);
        SDL_BlendMode mode;
        SDL_GetRenderDrawBlendMode(r_, &mode);
        SDL_SetRenderTarget(r_, t);
        SDL_RenderSetClipRect(r_, nullptr);
        // Cleared to the first (outermost) shape's colour at zero alpha, so its soft edge
        // blends towards its own colour and copies onto the stage as if drawn there.
        SDL_Color c = g.verts[0].color;
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, 0);
        SDL_RenderClear(r_);
        SDL_SetRenderDrawBlendMode(r_, mode);
        shifted_ = g.verts;
        for (SDL_Vertex& v : shifted_) {
            v.position.x -= float(ox);
            v.position.y -= float(oy);
        }
        DrawTriangles(r_, shifted_.data(), int(shifted_.size()), g.idx.data(), int(g.idx.size()));
        SDL_SetRenderTarget(r_, prev);
        if (clip.w > 0 && clip.h > 0) SDL_RenderSetClipRect(r_, &clip);
        pixels_ += long(w) * h;
        return t;
    }

    // The software renderer's bake: the same pixels filled into memory and uploaded.
    SDL_Texture* BakeFilled(const Geometry& g, int ox, int oy, int w, int h) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetRenderDrawBlendMode(r_, &mode);
        if (mode != SDL_BLENDMODE_BLEND) return kFailed;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return kFailed;
        SDL_Texture* t = nullptr;
        if (SurfaceFill::Supports(s)) {
            SDL_Color c = g.verts[0].color;  // the outermost shape's colour, as above
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 0));
            SurfaceFill(s, {0, 0, w, h}, {float(ox), float(oy)}).Draw(g);
            t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
                SDL_DestroyTexture(t);
                t = nullptr;
            }
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(s);
        if (!t) return kFailed;
        pixels_ += long(w) * h;
        return t;
    }

    SDL_Renderer* r_;
    bool software_ = IsSoftwareRenderer(r_);
    BlendBatch batch_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<SDL_Vertex> shifted_;
    uint64_t frame_ = 1;
    long pixels_ = 0;
};

}  // namespace pelmora
