// sdl_painter.h - anti-aliased cartoon shapes on SDL_RenderGeometry (convex fills with a soft
// one-pixel edge, outlined fills, circles, ellipses, capsules, polylines, gradients, rounded
// rectangles) and the colour helpers the drawing code shares.
//
// Coordinates are output pixels, top-left origin. Dependencies: SDL2 (2.0.18+ for geometry).
// Limitations: non-convex polygons are ear-clipped without the soft edge.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/math.h"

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

// ---- painter: anti-aliased shapes on SDL_RenderGeometry ----------------------------------

class Painter {
  public:
    explicit Painter(SDL_Renderer* r) : r_(r) {}
    int shapes = 0;

    /// A convex polygon (any winding) with a one-pixel soft edge.
    void FillConvex(const std::vector<Vec2>& p, Color c) {
        size_t n = p.size();
        if (n < 3 || c.a <= 0) return;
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
        Vec2 centre;
        for (auto& q : p) centre = centre + q;
        centre = centre * (1.0f / float(n));
        verts_.push_back(V(centre, sc));
        for (size_t i = 0; i < n; ++i) verts_.push_back(V(p[i], sc));
        for (size_t i = 0; i < n; ++i) {
            // Outward vertex normal: average of the two edge normals.
            const Vec2 &a = p[(i + n - 1) % n], &b = p[i], &d = p[(i + 1) % n];
            Vec2 n1 = Normal(b - a, sign), n2 = Normal(d - b, sign);
            Vec2 nv = n1 + n2;
            float len = nv.Length();
            nv = len > 1e-5f ? nv * (1.0f / len) : n1;
            verts_.push_back(V(b + nv * 1.0f, edge));
        }
        for (size_t i = 0; i < n; ++i) {
            int a = 1 + int(i), b = 1 + int((i + 1) % n);
            idx_.insert(idx_.end(), {0, a, b});
            int oa = 1 + int(n) + int(i), ob = 1 + int(n) + int((i + 1) % n);
            idx_.insert(idx_.end(), {a, oa, ob, a, ob, b});
        }
        Flush();
    }

    /// A convex shape with a dark outline `outline` pixels wide.
    void FillConvexOutlined(const std::vector<Vec2>& p, Color c, Color outline, float width) {
        if (width > 0.2f) FillConvex(Grow(p, width), outline);
        FillConvex(p, c);
    }

    /// Any simple polygon (ear clipping), no soft edge.
    void FillPolygon(const std::vector<Vec2>& p, Color c) {
        if (p.size() < 3) return;
        if (IsConvex(p)) {
            FillConvex(p, c);
            return;
        }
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
        int seg = std::clamp(int(r * 0.7f), 12, 72);
        std::vector<Vec2> p;
        p.reserve(size_t(seg));
        for (int i = 0; i < seg; ++i) {
            float a = 2 * kPi * float(i) / float(seg);
            p.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
        }
        if (width > 0.2f) Circle(c, r + width, outline);
        FillConvex(p, fill);
    }

    void Ellipse(Vec2 c, float rx, float ry, float angleRad, Color fill) {
        int seg = std::clamp(int(std::max(rx, ry) * 0.7f), 12, 64);
        std::vector<Vec2> p;
        float ca = std::cos(angleRad), sa = std::sin(angleRad);
        for (int i = 0; i < seg; ++i) {
            float a = 2 * kPi * float(i) / float(seg);
            float x = std::cos(a) * rx, y = std::sin(a) * ry;
            p.push_back({c.x + x * ca - y * sa, c.y + x * sa + y * ca});
        }
        FillConvex(p, fill);
    }

    /// A thick segment with round ends (limbs, ropes).
    void Capsule(Vec2 a, Vec2 b, float r, Color fill, Color outline = {}, float width = 0) {
        if (width > 0.2f) Capsule(a, b, r + width, outline);
        Vec2 d = b - a;
        float len = d.Length();
        if (len < 0.01f) {
            Circle(a, r, fill);
            return;
        }
        float ang = std::atan2(d.y, d.x);
        int half = std::clamp(int(r * 0.5f), 6, 24);
        std::vector<Vec2> p;
        for (int i = 0; i <= half; ++i) {
            float t = ang + kPi * 0.5f + kPi * float(i) / float(half);
            p.push_back({a.x + std::cos(t) * r, a.y + std::sin(t) * r});
        }
        for (int i = 0; i <= half; ++i) {
            float t = ang - kPi * 0.5f + kPi * float(i) / float(half);
            p.push_back({b.x + std::cos(t) * r, b.y + std::sin(t) * r});
        }
        FillConvex(p, fill);
    }

    /// A polyline with round joins.
    void Polyline(const std::vector<Vec2>& p, float r, Color c) {
        for (size_t i = 0; i + 1 < p.size(); ++i) Capsule(p[i], p[i + 1], r, c);
    }

    /// A vertical gradient over a rectangle.
    void Gradient(float x, float y, float w, float h, Color top, Color bottom) {
        ++shapes;
        SDL_Color t = ToSdl(top), b = ToSdl(bottom);
        verts_ = {V({x, y}, t), V({x + w, y}, t), V({x + w, y + h}, b), V({x, y + h}, b)};
        idx_ = {0, 1, 2, 0, 2, 3};
        Flush();
    }

    void Rect(float x, float y, float w, float h, Color c) { Gradient(x, y, w, h, c, c); }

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
        SDL_RenderGeometry(r_, nullptr, verts_.data(), int(verts_.size()), idx_.data(),
                           int(idx_.size()));
    }

    SDL_Renderer* r_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
};

}  // namespace pelmora
