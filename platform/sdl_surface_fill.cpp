#include "platform/sdl_surface_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/sdl_painter.h"

namespace pelmora {
namespace {

// Vertices are whole pixels shifted by one bit, so that pixel centres (half a pixel in) are
// whole numbers too.
constexpr int kFixedBits = 1;

int64_t Cross(SDL_Point a, SDL_Point b, int64_t cx, int64_t cy) {
    return int64_t(b.x - a.x) * (cy - a.y) - int64_t(b.y - a.y) * (cx - a.x);
}

// Whether edge a->b is a top or left edge of a triangle of the given turn: pixel centres on
// such an edge belong to the triangle, those on the others to its neighbour.
bool TopLeft(SDL_Point a, SDL_Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// A source pixel with per-pixel alpha over a 32-bit destination, as SDL blits them: each
// channel (s * a >> 8) + (d * (255 - a) >> 8), the alpha channel taking 255 for the source.
inline uint32_t Blend(uint32_t s, uint32_t d) {
    uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t na = 255 - a;
    uint32_t b = (((s & 255) * a) >> 8) + (((d & 255) * na) >> 8);
    uint32_t g = ((((s >> 8) & 255) * a) >> 8) + ((((d >> 8) & 255) * na) >> 8);
    uint32_t r = ((((s >> 16) & 255) * a) >> 8) + ((((d >> 16) & 255) * na) >> 8);
    uint32_t al = ((a * 255) >> 8) + (((d >> 24) * na) >> 8);
    return b | g << 8 | r << 16 | al << 24;
}

inline uint32_t Argb(int r, int g, int b, int a) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

inline bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool SurfaceFill::Supports(const SDL_Surface* s) {
    if (!s || !s->pixels || !s->format || s->format->BytesPerPixel != 4) return false;
    const SDL_PixelFormat* f = s->format;
    return f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 && f->Bmask == 0x000000ff &&
           (f->Amask == 0 || f->Amask == 0xff000000);
}

SurfaceFill::SurfaceFill(SDL_Surface* s, const SDL_Rect& clip, SDL_FPoint origin)
    : pixels_(static_cast<uint8_t*>(s->pixels)),
      pitch_(s->pitch),
      alpha_(s->format->Amask != 0),
      origin_(origin) {
    SDL_Rect whole{0, 0, s->w, s->h};
    if (!SDL_IntersectRect(&clip, &whole, &clip_)) clip_ = {0, 0, 0, 0};
}

uint32_t SurfaceFill::Map(int r, int g, int b, int a) const {
    return alpha_ ? Argb(r, g, b, a) : Argb(r, g, b, 0);
}

void SurfaceFill::Box(const SDL_Rect& rect, SDL_Color c) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&rect, &clip_, &r)) return;
    uint32_t px = Map(c.r, c.g, c.b, c.a);
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels_ + size_t(y) * size_t(pitch_)) + r.x;
        std::fill_n(row, r.w, px);
    }
}

namespace {

// A vertex cut to whole pixels the way SDL's software renderer takes them, in fixed point.
// Coordinates are held to 16 million pixels either way (a lost one to 0), so that no product
// of them overflows.
inline SDL_Point Fixed(const SDL_FPoint& p, SDL_FPoint origin) {
    constexpr float kFar = 16777216.0f;
    float x = p.x - origin.x, y = p.y - origin.y;
    x = std::isnan(x) ? 0.0f : std::clamp(x, -kFar, kFar);
    y = std::isnan(y) ? 0.0f : std::clamp(y, -kFar, kFar);
    return SDL_Point{int(x) * (1 << kFixedBits), int(y) * (1 << kFixedBits)};
}

inline uint32_t Packed(SDL_Color c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

// How many triangles from idx[0] on fan out from one vertex in one colour, each sharing an
// edge with the one before (the inside of a shape).
int FanLength(const SDL_Vertex* verts, const int* idx, int count) {
    const int mid = idx[0];
    const uint32_t c = Packed(verts[mid].color);
    int k = 0;
    for (; k < count; ++k) {
        const int* t = idx + 3 * k;
        if (t[0] != mid || (k > 0 && t[1] != t[-1])) break;
        if (Packed(verts[t[1]].color) != c || Packed(verts[t[2]].color) != c) break;
    }
    return k;
}

// Narrows the columns [lo, hi] of a row to those where v + st * i >= 0 (`inv` = 1 / |st|).
inline void Constrain(int64_t v, int64_t st, double inv, int64_t n, int64_t* lo, int64_t* hi) {
    if (st == 0) {
        if (v < 0) *lo = *hi + 1;
    } else if (st > 0) {
        if (v >= 0) return;
        double f = double(-v) * inv;
        int64_t i = f >= double(n) ? n : int64_t(f);
        while (i < n && v + st * i < 0) ++i;
        while (i > 0 && v + st * (i - 1) >= 0) --i;
        *lo = std::max(*lo, i);
    } else {
        if (v < 0) {
            *lo = *hi + 1;
            return;
        }
        double f = double(v) * inv;
        int64_t i = f >= double(n) ? n - 1 : int64_t(f);
        while (i >= 0 && v + st * i < 0) --i;
        while (i + 1 < n && v + st * (i + 1) >= 0) ++i;
        *hi = std::min(*hi, i);
    }
}

}  // namespace

void SurfaceFill::Triangles(const SDL_Vertex* verts, const int* idx, int nidx, bool blend) {
    const SDL_FPoint o = origin_;
    auto point = [o](const SDL_FPoint& p) { return Fixed(p, o); };
    for (int t = 0; t + 3 <= nidx;) {
        int k = FanLength(verts, idx + t, (nidx - t) / 3);
        if (k >= 3 && Fan(verts, idx + t, k, blend)) {
            t += 3 * k;
            continue;
        }
        for (int end = t + 3 * std::max(k, 1); t < end; t += 3) {
            const SDL_Vertex &a = verts[idx[t]], &b = verts[idx[t + 1]], &c = verts[idx[t + 2]];
            Triangle(point(a.position), point(b.position), point(c.position), a.color, b.color,
                     c.color, blend);
        }
    }
}

// The k triangles of a fan fill the polygon of its outer vertices (with the centre among them
// when the fan does not close): each row is the one run between the polygon's left and right
// edges, found once instead of triangle by triangle. That holds, to the pixel, while the
// polygon cut to whole pixels is convex and every triangle turns its way; otherwise false, and
// nothing is drawn.
bool SurfaceFill::Fan(const SDL_Vertex* verts, const int* idx, int k, bool blend) {
    const SDL_FPoint o = origin_;
    auto point = [o](const SDL_FPoint& p) { return Fixed(p, o); };
    // The outer vertices in turn: the second of each triangle, then the last one's third.
    ring_.resize(size_t(k) + 1);
    for (int j = 0; j < k; ++j) ring_[size_t(j)] = point(verts[idx[3 * j + 1]].position);
    ring_[size_t(k)] = point(verts[idx[3 * (k - 1) + 2]].position);
    const bool closed = idx[3 * (k - 1) + 2] == idx[1];
    const SDL_Point m = point(verts[idx[0]].position);
    int turn = 0;
    for (int j = 0; j < k; ++j) {
        const SDL_Point p = ring_[size_t(j)], q = ring_[size_t(j) + 1];
        int64_t a = Cross(m, p, q.x, q.y);
        if (a == 0) {
            if (p.x == q.x && p.y == q.y) continue;  // two vertices on one pixel: empty
            return false;
        }
        int s = a > 0 ? 1 : -1;
        if (turn == 0)
            turn = s;
        else if (s != turn)
            return false;
    }
    if (turn == 0) return true;  // every triangle empty
    poly_.clear();
    auto add = [this](SDL_Point p) {
        if (poly_.empty() || poly_.back().x != p.x || poly_.back().y != p.y) poly_.push_back(p);
    };
    if (!closed) add(m);
    for (int j = 0; j < k; ++j) add(ring_[size_t(j)]);
    if (!closed) add(ring_[size_t(k)]);
    while (poly_.size() > 1 && poly_.back().x == poly_[0].x && poly_.back().y == poly_[0].y)
        poly_.pop_back();
    const size_t n = poly_.size();
    if (n < 3) return false;
    // Convex: every corner turns the fan's way (or goes straight on), and the outline goes
    // down once and up once.
    int flips = 0, lastDy = 0, firstDy = 0;
    for (size_t i = 0; i < n; ++i) {
        const SDL_Point a = poly_[i], b = poly_[(i + 1) % n], c = poly_[(i + 2) % n];
        if (Cross(a, b, c.x, c.y) * turn < 0) return false;
        int dy = b.y > a.y ? 1 : b.y < a.y ? -1 : 0;
        if (dy == 0) continue;
        if (firstDy == 0) firstDy = dy;
        if (lastDy != 0 && dy != lastDy) ++flips;
        lastDy = dy;
    }
    if (lastDy != firstDy) ++flips;  // from the last rising or falling edge round to the first
    if (flips != 2) return false;

    int minX = poly_[0].x, maxX = minX, minY = poly_[0].y, maxY = minY;
    for (const SDL_Point& p : poly_) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    int x0 = minX >> kFixedBits, y0 = minY >> kFixedBits;
    int x1 = x0 + ((maxX - minX) >> kFixedBits), y1 = y0 + ((maxY - minY) >> kFixedBits);
    x0 = std::max(x0, clip_.x);
    y0 = std::max(y0, clip_.y);
    x1 = std::min(x1, clip_.x + clip_.w);
    y1 = std::min(y1, clip_.y + clip_.h);
    if (x0 >= x1 || y0 >= y1) return true;

    // The edges going down and those going up, each chain in the order rows meet them.
    const bool clockwise = turn > 0;
    const int64_t sign = turn;
    const int64_t half = (1 << kFixedBits) / 2, cols = x1 - x0;
    const int64_t cx0 = (int64_t(x0) << kFixedBits) + half;
    down_.clear();
    up_.clear();
    for (size_t i = 0; i < n; ++i) {
        const SDL_Point a = poly_[i], b = poly_[(i + 1) % n];
        if (a.y == b.y) continue;  // never crosses a row's centre
        Edge e;
        e.a = a;
        e.b = b;
        e.bias = TopLeft(a, b, clockwise) ? 0 : -1;
        e.step = -sign * int64_t(b.y - a.y) * (1 << kFixedBits);
        e.inv = 1.0 / double(e.step < 0 ? -e.step : e.step);
        e.lo = std::min(a.y, b.y);
        e.hi = std::max(a.y, b.y);
        (a.y < b.y ? down_ : up_).push_back(e);
    }
    std::reverse(up_.begin(), up_.end());
    auto byTop = [](const Edge& p, const Edge& q) { return p.lo < q.lo; };
    std::rotate(down_.begin(), std::min_element(down_.begin(), down_.end(), byTop), down_.end());
    std::rotate(up_.begin(), std::min_element(up_.begin(), up_.end(), byTop), up_.end());

    const SDL_Color c = verts[idx[0]].color;
    const uint32_t flat = blend ? Argb(c.r, c.g, c.b, c.a) : Map(c.r, c.g, c.b, c.a);
    const bool overwrite = !blend || c.a == 255;
    size_t di = 0, ui = 0;
    for (int y = y0; y < y1; ++y) {
        const int64_t cy = (int64_t(y) << kFixedBits) + half;
        while (di < down_.size() && cy >= down_[di].hi) ++di;
        while (ui < up_.size() && cy >= up_[ui].hi) ++ui;
        if (di == down_.size() || ui == up_.size()) break;
        const Edge &d = down_[di], &u = up_[ui];
        if (cy <= d.lo || cy <= u.lo) continue;
        int64_t lo = 0, hi = cols - 1;
        Constrain(sign * Cross(d.a, d.b, cx0, cy) + d.bias, d.step, d.inv, cols, &lo, &hi);
        Constrain(sign * Cross(u.a, u.b, cx0, cy) + u.bias, u.step, u.inv, cols, &lo, &hi);
        if (lo > hi) continue;
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels_ + size_t(y) * size_t(pitch_)) + x0;
        if (overwrite)
            std::fill(row + lo, row + hi + 1, flat);
        else
            for (int64_t x = lo; x <= hi; ++x) row[x] = Blend(flat, row[x]);
    }
    return true;
}

void SurfaceFill::Triangle(SDL_Point d0, SDL_Point d1, SDL_Point d2, SDL_Color c0, SDL_Color c1,
                           SDL_Color c2, bool blend) {
    int64_t area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    // The box of pixels whose centres can be inside, cut to the clip rectangle.
    int x0 = std::min({d0.x, d1.x, d2.x}) >> kFixedBits;
    int y0 = std::min({d0.y, d1.y, d2.y}) >> kFixedBits;
    int x1 = x0 + ((std::max({d0.x, d1.x, d2.x}) - std::min({d0.x, d1.x, d2.x})) >> kFixedBits);
    int y1 = y0 + ((std::max({d0.y, d1.y, d2.y}) - std::min({d0.y, d1.y, d2.y})) >> kFixedBits);
    x0 = std::max(x0, clip_.x);
    y0 = std::max(y0, clip_.y);
    x1 = std::min(x1, clip_.x + clip_.w);
    y1 = std::min(y1, clip_.y + clip_.h);
    if (x0 >= x1 || y0 >= y1) return;

    const bool clockwise = area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    area = area < 0 ? -area : area;
    const int64_t n = x1 - x0;  // pixels in a row of the box
    // The run of a row of a narrow box is found by testing pixel by pixel, as cheap as
    // working it out.
    constexpr int64_t kNarrow = 12;
    // Edge k is the one opposite vertex k; its value at a pixel centre weighs vertex k. Each
    // edge's value (plus its fill-rule bias) at the box's first pixel of the row, and its steps
    // one pixel right and one row down (a pixel moves the centre by 1 << kFixedBits).
    const SDL_Point ea[3] = {d1, d2, d0}, eb[3] = {d2, d0, d1};
    const int64_t half = (1 << kFixedBits) / 2;
    const int64_t cx0 = (int64_t(x0) << kFixedBits) + half,
                  cy0 = (int64_t(y0) << kFixedBits) + half;
    int64_t w[3], bias[3], stepX[3], stepY[3];
    double inv[3];
    for (int k = 0; k < 3; ++k) {
        bias[k] = TopLeft(ea[k], eb[k], clockwise) ? 0 : -1;
        w[k] = sign * Cross(ea[k], eb[k], cx0, cy0);
        stepX[k] = -sign * int64_t(eb[k].y - ea[k].y) * (1 << kFixedBits);
        stepY[k] = sign * int64_t(eb[k].x - ea[k].x) * (1 << kFixedBits);
        inv[k] = 0;
        if (n > kNarrow && stepX[k] != 0)
            inv[k] = 1.0 / double(stepX[k] < 0 ? -stepX[k] : stepX[k]);
    }
    const bool uniform = SameColor(c0, c1) && SameColor(c1, c2);
    // A soft rim fades one colour out: only its alpha varies.
    const bool oneHue = c0.r == c1.r && c1.r == c2.r && c0.g == c1.g && c1.g == c2.g &&
                        c0.b == c1.b && c1.b == c2.b;
    const uint32_t flat = blend ? Argb(c0.r, c0.g, c0.b, c0.a) : Map(c0.r, c0.g, c0.b, c0.a);
    const bool overwrite = !blend || (flat >> 24) == 255;

    // A colour channel is floor((w0 c0 + w1 c1 + w2 c2) / area), the weights being the edge
    // values at the pixel (never negative inside).
    const double invArea = 1.0 / double(area);
    auto quotient = [area, invArea](int64_t num) {
        int64_t t = int64_t(double(num) * invArea);
        if (t * area > num)
            --t;
        else if ((t + 1) * area <= num)
            ++t;
        return int(t);
    };
    auto channel = [&quotient](int64_t w0, int64_t w1, int64_t w2, int a, int b, int c) {
        return quotient(w0 * a + w1 * b + w2 * c);
    };
    auto colorAt = [&](int64_t w0, int64_t w1, int64_t w2) {
        int a = channel(w0, w1, w2, c0.a, c1.a, c2.a);
        if (oneHue) return blend ? Argb(c0.r, c0.g, c0.b, a) : Map(c0.r, c0.g, c0.b, a);
        int r = channel(w0, w1, w2, c0.r, c1.r, c2.r);
        int g = channel(w0, w1, w2, c0.g, c1.g, c2.g);
        int b = channel(w0, w1, w2, c0.b, c1.b, c2.b);
        return blend ? Argb(r, g, b, a) : Map(r, g, b, a);
    };
    auto put = [blend](uint32_t* px, uint32_t c) { *px = blend ? Blend(c, *px) : c; };

    for (int y = y0; y < y1; ++y, w[0] += stepY[0], w[1] += stepY[1], w[2] += stepY[2]) {
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels_ + size_t(y) * size_t(pitch_)) + x0;
        int64_t lo = 0, hi = n - 1;
        if (n <= kNarrow) {
            int64_t v0 = w[0] + bias[0], v1 = w[1] + bias[1], v2 = w[2] + bias[2];
            int64_t x = 0;
            for (; x < n && (v0 | v1 | v2) < 0; ++x) v0 += stepX[0], v1 += stepX[1], v2 += stepX[2];
            lo = x;
            for (; x < n && (v0 | v1 | v2) >= 0; ++x)
                v0 += stepX[0], v1 += stepX[1], v2 += stepX[2];
            hi = x - 1;
        } else {
            // The columns where every edge holds: v + step * i >= 0 for v = w + bias.
            for (int k = 0; k < 3 && lo <= hi; ++k)
                Constrain(w[k] + bias[k], stepX[k], inv[k], n, &lo, &hi);
        }
        if (lo > hi) continue;
        if (uniform) {
            if (overwrite)
                std::fill(row + lo, row + hi + 1, flat);
            else
                for (int64_t x = lo; x <= hi; ++x) row[x] = Blend(flat, row[x]);
            continue;
        }
        int64_t u0 = w[0] + stepX[0] * lo, u1 = w[1] + stepX[1] * lo, u2 = w[2] + stepX[2] * lo;
        for (int64_t x = lo; x <= hi; ++x, u0 += stepX[0], u1 += stepX[1], u2 += stepX[2])
            put(row + x, colorAt(u0, u1, u2));
    }
}

void SurfaceFill::Draw(const Geometry& g) {
    const SDL_Vertex* verts = g.verts.data();
    const int* idx = g.idx.data();
    const int n = int(g.idx.size());
    auto opaque = [&](int t) {
        return verts[idx[t]].color.a == 255 && verts[idx[t + 1]].color.a == 255 &&
               verts[idx[t + 2]].color.a == 255;
    };
    size_t box = 0;
    auto boxesUpTo = [&](size_t at) {
        for (; box < g.boxes.size() && g.boxes[box].at <= at; ++box)
            Box(g.boxes[box].rect, g.boxes[box].color);
    };
    int from = 0;
    auto shape = [&](int end) {
        for (int start = from; start + 3 <= end;) {
            bool op = opaque(start);
            int stop = start + 3;
            while (stop + 3 <= end && opaque(stop) == op) stop += 3;
            Triangles(verts, idx + start, stop - start, !op);
            start = stop;
        }
        from = end;
    };
    for (size_t end : g.ends) {
        boxesUpTo(size_t(from));
        shape(int(end));
    }
    boxesUpTo(g.idx.size());
    if (n > from) shape(n);
}

bool IsSoftwareRenderer(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && info.name &&
           std::string_view(info.name) == "software";
}

SDL_Surface* SoftwareTarget(SDL_Renderer* r, SDL_Rect* clip) {
    if (!IsSoftwareRenderer(r) || SDL_GetRenderTarget(r)) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(r);
    if (!window) return nullptr;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(r, &lw, &lh);
    SDL_Rect viewport;
    SDL_RenderGetViewport(r, &viewport);
    if (sx != 1 || sy != 1 || lw != 0 || lh != 0 || viewport.x != 0 || viewport.y != 0)
        return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(r, &mode);
    if (mode != SDL_BLENDMODE_BLEND) return nullptr;
    // What the renderer queued goes down first: the filler writes over it.
    if (SDL_RenderFlush(r) != 0) return nullptr;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!SurfaceFill::Supports(s) || SDL_MUSTLOCK(s)) return nullptr;
    SDL_RenderGetClipRect(r, clip);
    if (clip->w <= 0 || clip->h <= 0) *clip = {0, 0, viewport.w, viewport.h};
    return s;
}

}  // namespace pelmora
