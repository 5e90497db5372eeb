#include "platform/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/sdl_text.h"
#include "platform/sdl_window.h"
#include "platform/ui.h"

namespace pelmora {

namespace {

// ---- colours ---------------------------------------------------------------------------

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
Color Darker(Color c, float k = 0.55f) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Color Lighter(Color c, float k = 0.35f) {
    return Mix(c, {1, 1, 1, c.a}, k);
}
Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}
/// Harsh pure colours (1,0,0) read as toy colours: soften them a little.
Color Soften(Color c) {
    return Mix(c, {0.98f, 0.96f, 0.92f, c.a}, 0.12f);
}

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

uint32_t HashText(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

/// A friendly colour picked by name, for objects that give none.
Color PaletteColor(uint32_t h) {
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

/// True when `o` sits inside a character (an Animator on it or an ancestor).
bool InsideCharacter(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Animator>()) return true;
    return false;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// ---- the view ---------------------------------------------------------------------------

struct SdlRenderer::View {
    Viewport vp;
    Vec2 centre;      // world
    float halfH = 5;  // world units
    float halfW = 5;
    float pxPerUnit = 1;
    Color background{0.19f, 0.3f, 0.47f, 1};
    bool hasCamera = false;

    Vec2 ToPx(Vec3 w) const {
        return {vp.x + (w.x - centre.x + halfW) * pxPerUnit,
                vp.y + (halfH - (w.y - centre.y)) * pxPerUnit};
    }
    Vec2 ToWorld(Vec2 px) const {
        return {(px.x - vp.x) / pxPerUnit - halfW + centre.x,
                halfH - (px.y - vp.y) / pxPerUnit + centre.y};
    }
};

SdlRenderer::SdlRenderer(SdlWindow& window, SdlText& text) : window_(window), text_(text) {}
SdlRenderer::~SdlRenderer() = default;

Viewport SdlRenderer::ViewportFor(Engine& engine) const {
    Screen s = ScreenOf(engine);
    float ww = float(window_.width()), wh = float(window_.height());
    float scale = std::min(ww / float(std::max(1, s.width)), wh / float(std::max(1, s.height)));
    Viewport vp;
    vp.scale = scale;
    vp.w = float(s.width) * scale;
    vp.h = float(s.height) * scale;
    vp.x = (ww - vp.w) * 0.5f;
    vp.y = (wh - vp.h) * 0.5f;
    return vp;
}

bool SdlRenderer::WindowToScreen(Engine& engine, Vec2 window, Vec2* screen) const {
    Viewport vp = ViewportFor(engine);
    float sx = (window.x - vp.x) / vp.scale;
    float sy = (vp.y + vp.h - window.y) / vp.scale;
    *screen = {sx, sy};
    Screen s = ScreenOf(engine);
    return sx >= 0 && sy >= 0 && sx <= float(s.width) && sy <= float(s.height);
}

Vec2 SdlRenderer::WindowToWorld(Engine& engine, Vec2 window) const {
    View v;
    v.vp = ViewportFor(engine);
    Screen s = ScreenOf(engine);
    if (Camera* cam = Camera::main(engine)) {
        v.centre = cam->transform().position().xy();
        v.halfH = cam->orthographicSize;
    }
    v.halfW = v.halfH * s.aspect();
    v.pxPerUnit = v.vp.h / (2 * std::max(0.01f, v.halfH));
    return v.ToWorld(window);
}

void SdlRenderer::Draw(Engine& engine) {
    SDL_Renderer* r = window_.renderer();
    SDL_SetRenderDrawColor(r, 24, 20, 36, 255);
    SDL_RenderClear(r);
    View v;
    v.vp = ViewportFor(engine);
    Screen s = ScreenOf(engine);
    if (Camera* cam = Camera::main(engine)) {
        v.centre = cam->transform().position().xy();
        v.halfH = cam->orthographicSize;
        v.background = cam->backgroundColor;
        v.hasCamera = true;
    }
    v.halfH = std::max(0.05f, std::fabs(v.halfH));
    v.halfW = v.halfH * s.aspect();
    v.pxPerUnit = v.vp.h / (2 * v.halfH);
    SDL_Rect clip{int(std::floor(v.vp.x)), int(std::floor(v.vp.y)), int(std::ceil(v.vp.w)),
                  int(std::ceil(v.vp.h))};
    SDL_RenderSetClipRect(r, &clip);
    shapes_ = 0;
    DrawWorld(engine, v);
    DrawUi(engine, v.vp);
    SDL_RenderSetClipRect(r, nullptr);
    text_.EndFrame();
}

// ---- world ------------------------------------------------------------------------------

namespace {

/// One thing to draw, sorted by order then depth (farther first).
struct Item {
    int order = 0;
    float depth = 0;
    size_t seq = 0;
    std::function<void()> draw;
};

struct Figure {
    Vec2 p[kBoneCount];
    float z[kBoneCount];
};

}  // namespace

SdlRenderer::Cache::~Cache() {
    if (sky) SDL_DestroyTexture(sky);
    if (cloud) SDL_DestroyTexture(cloud);
}

// The sky gradient and the cloud are drawn once into textures and then copied each frame:
// large soft shapes are the slowest thing the software renderer draws.
void SdlRenderer::DrawSky(const Viewport& vp, Color top, Color bottom, float t) {
    SDL_Renderer* r = window_.renderer();
    int w = std::max(1, int(std::ceil(vp.w))), h = std::max(1, int(std::ceil(vp.h)));
    uint32_t key = HashText(std::to_string(w) + "x" + std::to_string(h) + std::to_string(top.r) +
                            std::to_string(top.g) + std::to_string(top.b) +
                            std::to_string(bottom.r) + std::to_string(bottom.g));
    if (!cache_.sky || cache_.skyKey != key) {
        if (cache_.sky) SDL_DestroyTexture(cache_.sky);
        if (cache_.cloud) SDL_DestroyTexture(cache_.cloud);
        cache_.sky = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        int cw = std::max(8, int(vp.w * 0.34f)), ch = std::max(4, int(vp.w * 0.16f));
        cache_.cloud =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cw, ch);
        cache_.skyKey = key;
        cache_.cloudW = cw;
        cache_.cloudH = ch;
        SDL_Texture* prev = SDL_GetRenderTarget(r);
        SDL_Rect oldClip;
        SDL_RenderGetClipRect(r, &oldClip);
        Painter paint(r);
        if (cache_.sky) {
            SDL_SetRenderTarget(r, cache_.sky);
            SDL_RenderSetClipRect(r, nullptr);
            paint.Gradient(0, 0, float(w), float(h), top, bottom);
        }
        if (cache_.cloud) {
            SDL_SetRenderTarget(r, cache_.cloud);
            SDL_RenderSetClipRect(r, nullptr);
            SDL_SetTextureBlendMode(cache_.cloud, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, 255, 255, 255, 0);
            SDL_RenderClear(r);
            float k = float(cw) * 0.16f, cx = float(cw) * 0.5f, cy = float(ch) * 0.45f;
            Color cloud{1, 1, 1, 1};
            paint.Circle({cx, cy}, k, cloud);
            paint.Circle({cx + k * 0.9f, cy + k * 0.2f}, k * 0.75f, cloud);
            paint.Circle({cx - k * 0.9f, cy + k * 0.25f}, k * 0.65f, cloud);
            paint.Ellipse({cx, cy + k * 0.45f}, k * 1.6f, k * 0.45f, 0, cloud);
            SDL_SetTextureAlphaMod(cache_.cloud, 190);
        }
        SDL_SetRenderTarget(r, prev);
        if (oldClip.w > 0) SDL_RenderSetClipRect(r, &oldClip);
    }
    if (cache_.sky) {
        SDL_FRect dst{vp.x, vp.y, vp.w, vp.h};
        SDL_RenderCopyF(r, cache_.sky, nullptr, &dst);
    } else {
        Painter(r).Gradient(vp.x, vp.y, vp.w, vp.h, top, bottom);
    }
    if (!cache_.cloud) return;
    for (int i = 0; i < 4; ++i) {
        float u =
            std::fmod(0.15f + 0.29f * float(i) + t * (0.006f + 0.002f * float(i)), 1.3f) - 0.15f;
        float s = 0.8f + 0.15f * float(i % 2);
        float cw = float(cache_.cloudW) * s, ch = float(cache_.cloudH) * s;
        SDL_FRect dst{vp.x + u * vp.w - cw * 0.5f,
                      vp.y + vp.h * (0.08f + 0.09f * float(i % 3)) - ch * 0.45f, cw, ch};
        SDL_RenderCopyF(r, cache_.cloud, nullptr, &dst);
    }
}

void SdlRenderer::DrawWorld(Engine& engine, const View& v) {
    Painter paint(window_.renderer());
    const float t = float(engine.time().unscaledTime);

    // Sky: the camera's background lightened into a soft gradient, with drifting clouds.
    Color bg = v.background;
    bool defaultBg = std::fabs(bg.r - 0.19f) < 0.01f && std::fabs(bg.g - 0.3f) < 0.01f &&
                     std::fabs(bg.b - 0.47f) < 0.01f;
    Color top = defaultBg ? Color{0.42f, 0.7f, 0.95f, 1} : Lighter(bg, 0.15f);
    Color bottom = defaultBg ? Color{0.85f, 0.93f, 0.98f, 1} : Lighter(bg, 0.6f);
    DrawSky(v.vp, top, bottom, t);

    std::vector<Item> items;
    auto add = [&](int order, float depth, std::function<void()> fn) {
        items.push_back({order, depth, items.size(), std::move(fn)});
    };
    const float px = v.pxPerUnit;
    const float outlineW = std::clamp(px * 0.035f, 1.5f, 4.0f);
    bool anyRenderer = false;

    // Sprites.
    for (SpriteRenderer* sr : engine.FindObjectsOfType<SpriteRenderer>()) {
        if (!sr->isActiveAndEnabled() || sr->shape == SpriteShape::None) continue;
        anyRenderer = true;
        Transform& tr = sr->transform();
        add(sr->sortingOrder, tr.position().z, [&, sr, &tr = tr] {
            Color c = Soften(sr->color);
            Color o = Darker(c);
            float w = sr->size.x, h = sr->size.y;
            Vec3 ls = tr.lossyScale();
            float sx = std::max(1e-4f, std::fabs(ls.x)), sy = std::max(1e-4f, std::fabs(ls.y));
            std::vector<Vec2> pts;
            auto world = [&](Vec2 local) { return v.ToPx(tr.TransformPoint(Vec3(local))); };
            switch (sr->shape) {
                case SpriteShape::Circle: {
                    Vec2 cpx = world({0, 0});
                    float rad = 0.5f * std::max(w * sx, h * sy) * px;
                    paint.Circle(cpx, rad, c, o, outlineW);
                    paint.Circle(cpx + Vec2{-rad * 0.3f, -rad * 0.3f}, rad * 0.28f,
                                 WithAlpha(Lighter(c, 0.5f), 0.6f));
                    return;
                }
                case SpriteShape::Capsule: {
                    bool vertical = h * sy >= w * sx;
                    float rad = 0.5f * (vertical ? w : h);
                    Vec2 a = vertical ? Vec2{0, -h * 0.5f + rad} : Vec2{-w * 0.5f + rad, 0};
                    Vec2 b = vertical ? Vec2{0, h * 0.5f - rad} : Vec2{w * 0.5f - rad, 0};
                    paint.Capsule(world(a), world(b), rad * (vertical ? sx : sy) * px, c, o,
                                  outlineW);
                    return;
                }
                case SpriteShape::Polygon:
                    for (Vec2 q : sr->points) pts.push_back(world(q));
                    if (Painter::IsConvex(pts)) {
                        paint.FillConvexOutlined(pts, c, o, outlineW);
                    } else {
                        auto closed = pts;
                        if (!closed.empty()) closed.push_back(closed.front());
                        paint.Polyline(closed, outlineW, o);
                        paint.FillPolygon(pts, c);
                    }
                    return;
                default: {
                    // Rounded box: corners of about 0.12 units, smaller on thin boxes.
                    float rw = std::min(0.12f, 0.25f * std::min(w * sx, h * sy));
                    auto local = Painter::RoundRect(-w * 0.5f, -h * 0.5f, w, h, 0);
                    float rx = rw / sx, ry = rw / sy;
                    std::vector<Vec2> rr;
                    int seg = 4;
                    Vec2 cs[4] = {{w * 0.5f - rx, h * 0.5f - ry},
                                  {-w * 0.5f + rx, h * 0.5f - ry},
                                  {-w * 0.5f + rx, -h * 0.5f + ry},
                                  {w * 0.5f - rx, -h * 0.5f + ry}};
                    for (int k = 0; k < 4; ++k)
                        for (int i = 0; i <= seg; ++i) {
                            float a = kPi * 0.5f * float(k) + kPi * 0.5f * float(i) / float(seg);
                            rr.push_back(
                                world({cs[k].x + std::cos(a) * rx, cs[k].y + std::sin(a) * ry}));
                        }
                    paint.FillConvexOutlined(rr, c, o, outlineW);
                    // A soft top highlight band gives the flat box some volume.
                    float hb = std::min(h * 0.18f, 0.12f / sy);
                    std::vector<Vec2> band = {world({-w * 0.5f + rx, h * 0.5f - ry * 0.4f}),
                                              world({w * 0.5f - rx, h * 0.5f - ry * 0.4f}),
                                              world({w * 0.5f - rx, h * 0.5f - ry * 0.4f - hb}),
                                              world({-w * 0.5f + rx, h * 0.5f - ry * 0.4f - hb})};
                    paint.FillConvex(band, WithAlpha(Lighter(c, 0.45f), 0.55f));
                    return;
                }
            }
        });
    }

    // Colliders of objects without a sprite: props and floors in their material colour.
    for (Collider2D* col : engine.FindObjectsOfType<Collider2D>()) {
        GameObject& go = col->gameObject();
        if (!col->isActiveAndEnabled() || col->isTrigger() || go.GetComponent<SpriteRenderer>() ||
            InsideCharacter(go))
            continue;
        anyRenderer = true;
        Transform& tr = go.transform();
        Color c = PaletteColor(HashText(go.name()));
        if (auto* mr = go.GetComponent<MeshRenderer>()) c = mr->material().color;
        add(0, tr.position().z, [&, col, c, &tr = tr] {
            Color fill = Soften(c), o = Darker(fill);
            auto world = [&](Vec2 local) { return v.ToPx(tr.TransformPoint(Vec3(local))); };
            Vec3 ls = tr.lossyScale();
            float sm = std::max(std::fabs(ls.x), std::fabs(ls.y));
            if (auto* cap = dynamic_cast<CapsuleCollider2D*>(col)) {
                Vec2 sz = cap->size(), off = cap->offset();
                bool vert = cap->direction() == CapsuleDirection2D::Vertical;
                float rad = 0.5f * (vert ? sz.x : sz.y);
                float half = std::max(0.0f, 0.5f * (vert ? sz.y : sz.x) - rad);
                Vec2 a = off + (vert ? Vec2{0, -half} : Vec2{-half, 0});
                Vec2 b = off + (vert ? Vec2{0, half} : Vec2{half, 0});
                paint.Capsule(world(a), world(b), rad * sm * px, fill, o, outlineW);
                return;
            }
            for (const ColliderShape2D& shape : col->Shapes()) {
                if (shape.kind == ColliderShape2D::Circle) {
                    paint.Circle(world(shape.center), shape.radius * sm * px, fill, o, outlineW);
                } else if (shape.kind == ColliderShape2D::Edge) {
                    std::vector<Vec2> line;
                    for (Vec2 q : shape.points) line.push_back(world(q));
                    paint.Polyline(line, std::max(2.0f, px * 0.05f) + outlineW, o);
                    paint.Polyline(line, std::max(2.0f, px * 0.05f), fill);
                } else {
                    std::vector<Vec2> pts;
                    for (Vec2 q : shape.points) pts.push_back(world(q));
                    if (Painter::IsConvex(pts)) {
                        paint.FillConvexOutlined(pts, fill, o, outlineW);
                    } else {
                        auto closed = pts;
                        closed.push_back(pts.front());
                        paint.Polyline(closed, outlineW, o);
                        paint.FillPolygon(pts, fill);
                    }
                }
            }
        });
    }

    // Meshes outside characters (3D props): a rounded box of the object's scale.
    for (MeshRenderer* mr : engine.FindObjectsOfType<MeshRenderer>()) {
        GameObject& go = mr->gameObject();
        if (!mr->isActiveAndEnabled() || InsideCharacter(go) || go.GetComponent<Collider2D>() ||
            go.GetComponent<SpriteRenderer>())
            continue;
        anyRenderer = true;
        Transform& tr = go.transform();
        add(0, tr.position().z, [&, mr, &tr = tr] {
            Color c = Soften(mr->material().color);
            // A scrolled texture shows as moving stripes across the shape.
            Vec2 off = mr->material().textureOffset;
            std::vector<Vec2> pts;
            for (Vec2 q :
                 {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}})
                pts.push_back(v.ToPx(tr.TransformPoint(Vec3(q))));
            paint.FillConvexOutlined(pts, c, Darker(c), outlineW);
            if (off.x != 0 || off.y != 0) {
                for (int i = 0; i < 6; ++i) {
                    float u = std::fmod(float(i) / 6.0f - off.x + 10.0f, 1.0f);
                    if (u > 0.92f) continue;
                    std::vector<Vec2> stripe;
                    for (Vec2 q : {Vec2{u - 0.5f, -0.5f}, Vec2{u - 0.42f, -0.5f},
                                   Vec2{u - 0.42f, 0.5f}, Vec2{u - 0.5f, 0.5f}})
                        stripe.push_back(v.ToPx(tr.TransformPoint(Vec3(q))));
                    paint.FillConvex(stripe, WithAlpha(Darker(c, 0.85f), 0.5f));
                }
            }
        });
    }

    // Characters from their animator skeleton.
    for (Animator* an : engine.FindObjectsOfType<Animator>()) {
        if (!an->gameObject().activeInHierarchy() || !an->GetBoneTransform(Bone::Hips)) continue;
        anyRenderer = true;
        add(0, an->transform().position().z, [&, an] {
            Figure f;
            for (int b = 0; b < kBoneCount; ++b) {
                Vec3 w = an->BonePosition(Bone(b));
                f.p[b] = v.ToPx(w);
                f.z[b] = w.z;
            }
            // Body colour and kind from the first mesh material under the character.
            Color cloth{0.35f, 0.55f, 0.9f, 1};
            std::string kind;
            GameObject* root = &an->gameObject();
            if (Transform* parent = an->transform().parent()) root = &parent->gameObject();
            if (auto* mr = root->GetComponentInChildren<MeshRenderer>()) {
                cloth = mr->material().color;
                kind = Lower(mr->materialName());
            }
            bool girl =
                kind.find("girl") != std::string::npos || kind.find("woman") != std::string::npos;
            bool zombie = kind.find("zombie") != std::string::npos;
            bool dead =
                kind.find("dead") != std::string::npos || kind.find("die") != std::string::npos;
            Color skin = zombie ? Color{0.6f, 0.78f, 0.45f, 1} : Color{1.0f, 0.83f, 0.68f, 1};
            if (dead) {
                skin = {0.78f, 0.78f, 0.8f, 1};
                cloth = Mix(cloth, {0.55f, 0.55f, 0.58f, 1}, 0.7f);
            }
            cloth = Soften(cloth);
            Color ink{0.18f, 0.14f, 0.2f, 1};
            auto P = [&](Bone b) { return f.p[int(b)]; };
            float L = Distance(P(Bone::Hips), P(Bone::Head));
            if (L < 2) L = 0.8f * px;
            float limb = std::max(2.5f, L * 0.14f);
            float ow = std::max(1.5f, L * 0.05f);
            Color pants = Darker(cloth, 0.7f), far = Darker(cloth, 0.8f);
            bool leftFar = f.z[int(Bone::LeftHand)] + f.z[int(Bone::LeftFoot)] >
                           f.z[int(Bone::RightHand)] + f.z[int(Bone::RightFoot)];
            auto leg = [&](bool left, Color c) {
                Bone u = left ? Bone::LeftUpperLeg : Bone::RightUpperLeg;
                Bone l = left ? Bone::LeftLowerLeg : Bone::RightLowerLeg;
                Bone ft = left ? Bone::LeftFoot : Bone::RightFoot;
                paint.Capsule(P(u), P(l), limb, c, ink, ow);
                paint.Capsule(P(l), P(ft), limb * 0.92f, c, ink, ow);
                Vec2 toe = P(ft) + (P(ft) - P(l)) * 0.0f + Vec2{0, limb * 0.3f};
                paint.Ellipse(toe, limb * 1.35f, limb * 0.75f, 0, Darker(ink, 1.6f));
            };
            auto arm = [&](bool left, Color c) {
                Bone u = left ? Bone::LeftUpperArm : Bone::RightUpperArm;
                Bone l = left ? Bone::LeftLowerArm : Bone::RightLowerArm;
                Bone h = left ? Bone::LeftHand : Bone::RightHand;
                paint.Capsule(P(u), P(l), limb * 0.85f, c, ink, ow);
                paint.Capsule(P(l), P(h), limb * 0.78f, c, ink, ow);
                paint.Circle(P(h), limb * 0.95f, skin, ink, ow);
            };
            // Far limbs first, then the body, the near limbs and the head.
            leg(leftFar, Darker(pants, 0.85f));
            arm(leftFar, far);
            leg(!leftFar, pants);
            Vec2 hips = P(Bone::Hips), chest = P(Bone::Chest), neck = P(Bone::Neck);
            if (girl) {
                Vec2 d = hips - chest;
                float len = std::max(1.0f, d.Length());
                Vec2 n{-d.y / len, d.x / len};
                Vec2 hem = hips + d * 0.55f;
                std::vector<Vec2> skirt = {hips + n * (limb * 1.6f), hips - n * (limb * 1.6f),
                                           hem - n * (limb * 3.0f), hem + n * (limb * 3.0f)};
                paint.FillConvexOutlined(skirt, Lighter(cloth, 0.15f), ink, ow);
            }
            paint.Capsule(hips, chest, limb * 1.9f, cloth, ink, ow);
            paint.Capsule(chest, neck, limb * 1.7f, cloth, ink, ow);
            arm(!leftFar, cloth);
            // Head: a round face on the head bone, looking the way the character faces.
            Vec2 head = P(Bone::Head);
            Vec2 up = head - neck;
            float ul = std::max(1.0f, up.Length());
            float hr = L * 0.36f;
            Vec2 centre = head + up * (hr * 0.55f / ul);
            Vec3 fwd = an->transform().rotation().Rotate({0, 0, 1});
            float look = std::clamp(fwd.x, -1.0f, 1.0f);
            bool away = fwd.z > 0.7f;
            Color hair = girl ? Color{0.45f, 0.25f, 0.15f, 1} : Color{0.28f, 0.2f, 0.15f, 1};
            if (zombie) hair = {0.3f, 0.35f, 0.25f, 1};
            if (girl)
                paint.Ellipse(centre + Vec2{-look * hr * 0.35f, hr * 0.45f}, hr * 1.05f, hr * 1.1f,
                              0, hair);
            paint.Circle(centre, hr, skin, ink, ow);
            paint.Ellipse(centre + Vec2{-look * hr * 0.25f, -hr * 0.55f}, hr * 0.95f, hr * 0.5f, 0,
                          hair);
            if (!away) {
                float ex = look * hr * 0.45f;
                float gap = hr * (0.36f - 0.18f * std::fabs(look));
                Vec2 e1 = centre + Vec2{ex - gap, -hr * 0.05f},
                     e2 = centre + Vec2{ex + gap, -hr * 0.05f};
                if (dead) {
                    for (Vec2 e : {e1, e2}) {
                        float k = hr * 0.15f;
                        paint.Capsule(e - Vec2{k, k}, e + Vec2{k, k}, hr * 0.05f, ink);
                        paint.Capsule(e - Vec2{k, -k}, e + Vec2{k, -k}, hr * 0.05f, ink);
                    }
                } else {
                    // Eyes blink now and then.
                    float blink =
                        std::fmod(t + float(HashText(an->gameObject().path()) % 97) * 0.1f, 3.7f) <
                                0.12f
                            ? 0.2f
                            : 1.0f;
                    paint.Ellipse(e1, hr * 0.12f, hr * 0.17f * blink, 0, ink);
                    paint.Ellipse(e2, hr * 0.12f, hr * 0.17f * blink, 0, ink);
                }
                Vec2 m = centre + Vec2{ex, hr * 0.42f};
                std::vector<Vec2> smile;
                for (int i = 0; i <= 8; ++i) {
                    float a = kPi * (0.15f + 0.7f * float(i) / 8.0f);
                    smile.push_back(
                        m + Vec2{std::cos(a) * hr * 0.28f,
                                 (dead ? -1.0f : 1.0f) * std::sin(a) * hr * 0.12f - hr * 0.08f});
                }
                paint.Polyline(smile, std::max(1.0f, hr * 0.05f), ink);
                paint.Circle(centre + Vec2{ex - gap * 1.5f, hr * 0.3f}, hr * 0.12f,
                             WithAlpha({1, 0.45f, 0.45f, 1}, 0.35f));
                paint.Circle(centre + Vec2{ex + gap * 1.5f, hr * 0.3f}, hr * 0.12f,
                             WithAlpha({1, 0.45f, 0.45f, 1}, 0.35f));
            }
        });
    }

    // Lines (ropes).
    for (LineRenderer* lr : engine.FindObjectsOfType<LineRenderer>()) {
        if (!lr->isActiveAndEnabled() || lr->positionCount() < 2) continue;
        anyRenderer = true;
        add(5, lr->transform().position().z, [&, lr] {
            std::vector<Vec2> pts;
            for (int i = 0; i < lr->positionCount(); ++i)
                pts.push_back(v.ToPx(lr->WorldPosition(i)));
            float w = std::max(1.5f, lr->width * px * 0.5f);
            Color c = Soften(lr->color);
            paint.Polyline(pts, w + std::max(1.0f, outlineW * 0.6f), Darker(c));
            paint.Polyline(pts, w, c);
        });
    }

    // Effects while they play.
    for (ParticleEffect* pe : engine.FindObjectsOfType<ParticleEffect>()) {
        if (!pe->isActiveAndEnabled() || !pe->isPlaying()) continue;
        add(20, -1000, [&, pe] {
            Vec2 c = v.ToPx(pe->transform().position());
            std::string kind = Lower(pe->kind.empty() ? pe->gameObject().name() : pe->kind);
            uint32_t seed = HashText(pe->gameObject().path());
            float unit = px * std::max(0.3f, pe->transform().lossyScale().x);
            for (int i = 0; i < 14; ++i) {
                uint32_t h = seed * 2654435761u + uint32_t(i) * 40503u;
                float phase = float(h % 1000) / 1000.0f;
                float life = std::fmod(t * 0.8f + phase, 1.0f);
                float ang = float((h >> 10) % 628) / 100.0f;
                Vec2 dir{std::cos(ang), std::sin(ang)};
                if (kind.find("smoke") != std::string::npos ||
                    kind.find("fart") != std::string::npos) {
                    Vec2 p = c + Vec2{dir.x * unit * 0.4f, -life * unit * 1.5f};
                    paint.Circle(p, unit * (0.15f + 0.35f * life),
                                 WithAlpha({0.75f, 0.75f, 0.72f, 1}, 0.7f * (1 - life)));
                } else if (kind.find("blood") != std::string::npos) {
                    Vec2 p = c + dir * (life * unit * 0.9f) + Vec2{0, life * life * unit};
                    paint.Circle(p, unit * 0.07f * (1.2f - life), {0.85f, 0.1f, 0.15f, 1 - life});
                } else if (kind.find("love") != std::string::npos ||
                           kind.find("heart") != std::string::npos) {
                    Vec2 p = c + Vec2{dir.x * unit * 0.6f, -life * unit * 1.8f};
                    float s = unit * 0.12f;
                    Color pink{1, 0.4f, 0.6f, 1 - life};
                    paint.Circle(p + Vec2{-s * 0.5f, 0}, s * 0.6f, pink);
                    paint.Circle(p + Vec2{s * 0.5f, 0}, s * 0.6f, pink);
                    paint.FillConvex({p + Vec2{-s * 1.05f, s * 0.2f}, p + Vec2{s * 1.05f, s * 0.2f},
                                      p + Vec2{0, s * 1.3f}},
                                     pink);
                } else if (kind.find("explo") != std::string::npos ||
                           kind.find("boom") != std::string::npos ||
                           kind.find("tnt") != std::string::npos) {
                    Vec2 p = c + dir * (life * unit * 1.6f);
                    Color fire = Mix({1, 0.9f, 0.3f, 1}, {0.9f, 0.3f, 0.1f, 1}, life);
                    paint.Circle(p, unit * (0.35f - 0.25f * life), WithAlpha(fire, 1 - life));
                } else {
                    Vec2 p = c + dir * (life * unit * 0.8f);
                    paint.Circle(p, unit * 0.06f, {1, 0.95f, 0.6f, 1 - life});
                }
            }
        });
    }

    // Before any renderer exists in a scene, each leaf object is a soft marker of its scale,
    // so a scene of bare transforms still shows where things are.
    if (!anyRenderer) {
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (o.transform().children().empty()) {
                Transform& tr = o.transform();
                Vec3 s = tr.lossyScale();
                Color c = PaletteColor(HashText(o.name()));
                bool round = std::fabs(std::fabs(s.x) - std::fabs(s.y)) < 1e-3f;
                add(0, tr.position().z, [&, c, round, &tr = tr] {
                    Vec3 ls = tr.lossyScale();
                    float w = std::fabs(ls.x) * px, h = std::fabs(ls.y) * px;
                    Vec2 cp = v.ToPx(tr.position());
                    if (w < 6 && h < 6) w = h = 12;
                    if (round) {
                        paint.Circle(cp, w * 0.5f, c, Darker(c), outlineW);
                        paint.Circle(cp + Vec2{-w * 0.15f, -w * 0.15f}, w * 0.14f,
                                     WithAlpha(Lighter(c, 0.6f), 0.7f));
                    } else {
                        auto rr = Painter::RoundRect(cp.x - w * 0.5f, cp.y - h * 0.5f, w, h,
                                                     std::min(w, h) * 0.3f);
                        paint.FillConvexOutlined(rr, c, Darker(c), outlineW);
                    }
                });
            }
            for (Transform* ch : o.transform().children()) visit(ch->gameObject());
        };
        for (GameObject* root : engine.roots()) visit(*root);
        // A grassy hill for the markers to stand on.
        float gy = v.ToPx({0, 0, 0}).y;
        if (gy < v.vp.y + v.vp.h) {
            paint.Gradient(v.vp.x, gy, v.vp.w, v.vp.y + v.vp.h - gy, {0.55f, 0.8f, 0.45f, 1},
                           {0.4f, 0.65f, 0.35f, 1});
            paint.Rect(v.vp.x, gy, v.vp.w, std::max(2.0f, outlineW), {0.32f, 0.55f, 0.3f, 1});
        }
    }

    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.seq < b.seq;
    });
    for (auto& it : items) it.draw();
    shapes_ += paint.shapes;
}

// ---- UI ---------------------------------------------------------------------------------

void SdlRenderer::DrawUi(Engine& engine, const Viewport& vp) {
    Painter paint(window_.renderer());
    Screen screen = ScreenOf(engine);
    // The world view, for world-space canvases.
    View wv;
    wv.vp = vp;
    if (Camera* cam = Camera::main(engine)) {
        wv.centre = cam->transform().position().xy();
        wv.halfH = std::max(0.05f, std::fabs(cam->orthographicSize));
    }
    wv.halfW = wv.halfH * screen.aspect();
    wv.pxPerUnit = vp.h / (2 * wv.halfH);

    std::vector<Canvas*> roots;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled()) continue;
        Transform* up = c->transform().parent();
        bool nested = false;
        for (; up; up = up->parent())
            if (up->gameObject().GetComponent<Canvas>()) nested = true;
        if (!nested) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    for (Canvas* canvas : roots) {
        bool world = canvas->worldSpace;
        // Canvas units to window pixels (top-left origin).
        auto toPx = [&](Vec2 p) -> Vec2 {
            if (world) return wv.ToPx(Vec3(p));
            return {vp.x + p.x * vp.scale, vp.y + vp.h - p.y * vp.scale};
        };
        float unitPx = world ? wv.pxPerUnit : vp.scale;
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            UiRect* rect = o.GetComponent<UiRect>();
            if (rect && rect->isActiveAndEnabled()) {
                Vec2 mn, mx;
                rect->Rect(&mn, &mx);
                Vec2 a = toPx({mn.x, mx.y}), b = toPx({mx.x, mn.y});
                float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
                float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
                float radius = std::min(std::min(w, h) * 0.28f, 22.0f * vp.scale + 4);
                Color ink{0.2f, 0.16f, 0.28f, 1};
                float ow = std::max(1.5f, 3.0f * vp.scale);

                auto* image = o.GetComponent<Image>();
                auto* button = o.GetComponent<Button>();
                auto* toggle = o.GetComponent<Toggle>();
                auto* slider = o.GetComponent<Slider>();
                auto* scroll = o.GetComponent<Scrollbar>();
                auto* drop = o.GetComponent<Dropdown>();
                auto* input = o.GetComponent<InputField>();
                auto* label = o.GetComponent<Text>();
                bool usable = true;
                if (button) usable = button->IsInteractable();

                if (image && image->isActiveAndEnabled() && image->color.a > 0.001f) {
                    Color c = image->color;
                    if (!usable) c = Mix(c, {0.6f, 0.6f, 0.62f, c.a}, 0.55f);
                    if (button) {
                        // A chunky cartoon button: drop shadow, outline, top shine.
                        paint.FillConvex(Painter::RoundRect(x, y + ow * 1.6f, w, h, radius),
                                         WithAlpha({0, 0, 0, 1}, 0.25f * c.a));
                        paint.FillConvexOutlined(Painter::RoundRect(x, y, w, h, radius), c,
                                                 WithAlpha(Darker(c, 0.45f), c.a), ow);
                        paint.FillConvex(Painter::RoundRect(x + radius * 0.5f, y + h * 0.08f,
                                                            w - radius, h * 0.3f, radius * 0.5f),
                                         WithAlpha({1, 1, 1, 1}, 0.28f * c.a));
                    } else if (image->fillAmount < 0.999f) {
                        float fw = w * std::clamp(image->fillAmount, 0.0f, 1.0f);
                        paint.FillConvex(Painter::RoundRect(x, y, w, h, radius),
                                         WithAlpha(Darker(c, 0.4f), 0.35f * c.a));
                        if (fw > 1)
                            paint.FillConvex(
                                Painter::RoundRect(x, y, fw, h, std::min(radius, fw * 0.5f)), c);
                    } else {
                        bool panel = w * h > 0.2f * vp.w * vp.h;
                        bool fullScreen = w >= vp.w * 0.98f && h >= vp.h * 0.98f;
                        if (fullScreen)
                            paint.Rect(x, y, w, h, c);
                        else
                            paint.FillConvexOutlined(Painter::RoundRect(x, y, w, h, radius), c,
                                                     WithAlpha(Darker(c, 0.6f), c.a),
                                                     panel ? ow : ow * 0.6f);
                    }
                } else if (button && !label) {
                    Color c{0.98f, 0.78f, 0.3f, 1};
                    paint.FillConvexOutlined(Painter::RoundRect(x, y, w, h, radius), c,
                                             Darker(c, 0.5f), ow);
                }

                if (slider && slider->isActiveAndEnabled()) {
                    float k = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
                    float th = std::max(6.0f, h * 0.35f);
                    float ty = y + (h - th) * 0.5f;
                    paint.FillConvexOutlined(Painter::RoundRect(x, ty, w, th, th * 0.5f),
                                             {0.9f, 0.88f, 0.95f, 1}, ink, ow * 0.6f);
                    if (k > 0)
                        paint.FillConvex(
                            Painter::RoundRect(x, ty, std::max(th, w * k), th, th * 0.5f),
                            {0.45f, 0.8f, 0.45f, 1});
                    if (slider->interactable)
                        paint.Circle({x + w * k, y + h * 0.5f}, std::max(th * 0.8f, h * 0.45f),
                                     {1, 1, 1, 1}, ink, ow * 0.6f);
                }
                if (scroll && scroll->isActiveAndEnabled()) {
                    bool vertical = h >= w;
                    float sz = std::clamp(scroll->size, 0.05f, 1.0f);
                    float val = std::clamp(scroll->value(), 0.0f, 1.0f);
                    paint.FillConvex(Painter::RoundRect(x, y, w, h, std::min(w, h) * 0.5f),
                                     {0.2f, 0.2f, 0.3f, 0.25f});
                    if (vertical) {
                        float hh = h * sz, hy = y + (h - hh) * (1 - val);
                        paint.FillConvex(Painter::RoundRect(x, hy, w, hh, w * 0.5f),
                                         {1, 1, 1, 0.85f});
                    } else {
                        float hw = w * sz, hx = x + (w - hw) * val;
                        paint.FillConvex(Painter::RoundRect(hx, y, hw, h, h * 0.5f),
                                         {1, 1, 1, 0.85f});
                    }
                }
                if (toggle && toggle->isActiveAndEnabled()) {
                    float s = std::min(w, h);
                    float bx = x, by = y + (h - s) * 0.5f;
                    paint.FillConvexOutlined(Painter::RoundRect(bx, by, s, s, s * 0.25f),
                                             toggle->isOn() ? Color{0.45f, 0.8f, 0.45f, 1}
                                                            : Color{0.95f, 0.95f, 0.97f, 1},
                                             ink, ow * 0.7f);
                    if (toggle->isOn())
                        paint.Polyline({{bx + s * 0.22f, by + s * 0.52f},
                                        {bx + s * 0.42f, by + s * 0.72f},
                                        {bx + s * 0.78f, by + s * 0.3f}},
                                       std::max(1.5f, s * 0.08f), {1, 1, 1, 1});
                }
                if (drop && drop->isActiveAndEnabled()) {
                    if (!image)
                        paint.FillConvexOutlined(Painter::RoundRect(x, y, w, h, radius),
                                                 {1, 1, 1, 1}, ink, ow * 0.7f);
                    float cs = h * 0.18f;
                    Vec2 c{x + w - h * 0.45f, y + h * 0.5f};
                    paint.FillConvex({c + Vec2{-cs, -cs * 0.5f}, c + Vec2{cs, -cs * 0.5f},
                                      c + Vec2{0, cs * 0.7f}},
                                     ink);
                    if (!drop->captionText) {
                        TextStyle st;
                        st.sizePx = h * 0.45f;
                        st.color = ink;
                        text_.Draw(drop->selectedText(), x + h * 0.3f, y, w - h * 1.1f, h, st);
                    }
                }
                if (input && input->isActiveAndEnabled()) {
                    if (!image)
                        paint.FillConvexOutlined(
                            Painter::RoundRect(x, y, w, h, radius * 0.6f), {1, 1, 1, 1},
                            input->isFocused() ? Color{0.3f, 0.6f, 1, 1} : ink, ow * 0.7f);
                    if (!label) {
                        TextStyle st;
                        st.sizePx = h * 0.45f;
                        st.color = ink;
                        st.align = TextAlign::Left;
                        text_.Draw(input->text, x + h * 0.25f, y, w - h * 0.5f, h, st);
                    }
                }
                if (label && label->isActiveAndEnabled() && !label->text.empty()) {
                    TextStyle st;
                    Vec3 ls = o.transform().lossyScale();
                    st.sizePx = float(label->fontSize) * unitPx * std::fabs(ls.y);
                    st.color = label->color;
                    if (button && !usable) st.color = WithAlpha(st.color, 0.6f);
                    st.bold = button != nullptr || label->fontSize >= 48;
                    st.align = label->alignment == "left"    ? TextAlign::Left
                               : label->alignment == "right" ? TextAlign::Right
                                                             : TextAlign::Center;
                    // Light letters get a dark rim so they read on any background.
                    float lum = 0.3f * st.color.r + 0.59f * st.color.g + 0.11f * st.color.b;
                    if (lum > 0.75f && st.sizePx >= 18) {
                        st.outlinePx = std::max(1.0f, st.sizePx * 0.06f);
                        st.outline = WithAlpha({0.2f, 0.15f, 0.3f, 1}, st.color.a);
                    }
                    text_.Draw(label->text, x, y, w, h, st);
                }
            }
            for (Transform* ch : o.transform().children()) visit(ch->gameObject());
        };
        visit(canvas->gameObject());
    }
    shapes_ += paint.shapes;
}

}  // namespace pelmora
