#include "platform/sdl_draw_check.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl_painter.h"
#include "platform/sdl_surface_fill.h"

namespace pelmora {
namespace {

constexpr int kW = 540, kH = 960;

/// A software renderer drawing into memory, cleared to a sky colour.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* r = nullptr;
    Canvas() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) r = SDL_CreateSoftwareRenderer(surface);
        if (!r) return;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 176, 214, 240, 255);
        SDL_RenderClear(r);
        SDL_Rect clip{0, 0, kW, kH};
        SDL_RenderSetClipRect(r, &clip);
    }
    ~Canvas() {
        if (r) SDL_DestroyRenderer(r);
        if (surface) SDL_FreeSurface(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    uint32_t At(int x, int y) const {
        return static_cast<const uint32_t*>(
            surface->pixels)[size_t(y) * size_t(surface->pitch / 4) + size_t(x)];
    }
};

struct Difference {
    long pixels = 0;
    int most = 0;  // largest channel difference
};

Difference Compare(const Canvas& a, const Canvas& b) {
    Difference d;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint32_t p = a.At(x, y), q = b.At(x, y);
            if (p == q) continue;
            ++d.pixels;
            for (int s = 0; s < 32; s += 8)
                d.most = std::max(d.most, std::abs(int((p >> s) & 255) - int((q >> s) & 255)));
        }
    return d;
}

std::vector<Vec2> Box(float x, float y, float w, float h, float r) {
    return Painter::RoundRect(x, y, w, h, r);
}

// The stage's big pieces: a sky box far larger than the screen, a floor running off both
// sides, a panel in the middle and a plain rectangle, each with a soft highlight over it.
void BigBoxes(Painter& p) {
    Color ink{0.2f, 0.16f, 0.28f, 1};
    p.FillConvexOutlined(Box(-900.3f, -420.6f, 2337, 1756, 6), {0.9f, 0.87f, 0.93f, 1}, ink, 2);
    p.FillConvexOutlined(Box(-11371.5f, 776.2f, 23283, 592, 6.4f), {0.43f, 0.38f, 0.33f, 1},
                         {0.24f, 0.2f, 0.18f, 1}, 2);
    p.FillConvex({{-40, 780}, {600, 780}, {600, 788.5f}, {-40, 788.5f}},
                 {0.8f, 0.75f, 0.7f, 0.55f});
    p.FillConvexOutlined(Box(60.5f, 250.25f, 420, 480, 18), {0.98f, 0.95f, 0.86f, 1}, ink, 3);
    p.Rect(100, 300, 340.5f, 200, {0.45f, 0.8f, 0.45f, 1});
    p.FillConvexOutlined(Box(200, 500, 180, 160, 12), {0.3f, 0.5f, 0.9f, 1}, ink, 2.5f);
}

// Small soft shapes of a figure: circles, capsules, an ellipse and a polyline.
void Figure(Painter& p) {
    Color ink{0.18f, 0.14f, 0.2f, 1};
    for (int i = 0; i < 6; ++i) {
        float x = 60 + 80 * float(i), y = 200 + 37 * float(i % 3);
        p.Circle({x, y}, 9 + float(i) * 3.3f, {0.96f, 0.8f, 0.66f, 1}, ink, 1.7f);
        p.Capsule({x - 10, y + 30}, {x + 7.3f, y + 90}, 6.5f, {0.4f, 0.5f, 0.9f, 1}, ink, 1.5f);
        p.Ellipse({x, y + 100}, 11, 5, 0.3f, ink);
        p.Circle({x + 30, y + 140}, 14, {1, 0.45f, 0.45f, 0.35f});
    }
    p.Polyline({{20, 600}, {200, 640}, {380, 610}, {520, 700}}, 3.5f, {0.55f, 0.4f, 0.25f, 1});
}

}  // namespace

bool CheckDrawingShortcuts(std::ostream& out) {
    bool ok = true;
    auto report = [&](const std::string& name, bool holds, const std::string& detail) {
        out << "drawing check: " << name << (holds ? ": ok" : ": FAILED") << " (" << detail
            << ")\n";
        ok = ok && holds;
    };
    auto described = [](const Difference& d) {
        return std::to_string(d.pixels) + " pixels differ, by up to " + std::to_string(d.most);
    };

    {
        // Big boxes: rectangle fills with no outline under them, against plain triangles.
        Canvas fast, plain;
        if (!fast.r || !plain.r) {
            report("software renderer", false, SDL_GetError());
            return false;
        }
        Painter a(fast.r), b(plain.r);
        b.boxMinPixels = long(kW) * kH * 4;
        BigBoxes(a);
        BigBoxes(b);
        Difference d = Compare(fast, plain);
        report("big opaque boxes as rectangles", d.pixels == 0, described(d));
    }
    {
        // Shapes wholly off the screen are not drawn and not counted; one that reaches into
        // it is.
        Canvas c, empty;
        Painter p(c.r);
        p.Circle({-40, 300}, 30, {1, 0, 0, 1}, {0, 0, 0, 1}, 2);
        p.FillConvexOutlined(Box(600, 100, 80, 80, 6), {0, 1, 0, 1}, {0, 0, 0, 1}, 2);
        p.Capsule({100, -90}, {300, -60}, 10, {0, 0, 1, 1});
        p.Rect(0, 970, 540, 40, {1, 1, 0, 1});
        Difference none = Compare(c, empty);
        int culled = p.shapes;
        p.Circle({-20, 300}, 30, {1, 0, 0, 1});
        Difference some = Compare(c, empty);
        report("shapes off the screen skipped",
               none.pixels == 0 && culled == 0 && p.shapes == 1 && some.pixels > 0,
               std::to_string(culled) + " shapes counted off the screen, " +
                   std::to_string(some.pixels) + " pixels from the one reaching in");
    }
    {
        // A recorded figure drawn with each shape's blended triangles put down together,
        // against one triangle at a time. Where a shape's thin rim triangles overlap after
        // rounding to the pixel grid, the pixel blends once instead of twice: a handful of
        // pixels may differ there.
        Canvas batched, single;
        Geometry g;
        Painter rec(batched.r);
        rec.BeginRecording();
        Figure(rec);
        BigBoxes(rec);
        rec.TakeRecording(&g);
        BlendBatch batch(batched.r);
        DrawGeometry(batched.r, g, &batch);
        DrawGeometry(single.r, g, nullptr);
        Difference d = Compare(batched, single);
        report("blended triangles of a shape together", d.pixels <= 40, described(d));
    }
    {
        // The same figure filled straight into the canvas's pixels, against SDL's triangles:
        // on the whole canvas, and inside a clip rectangle the shapes cross.
        Geometry g;
        {
            Canvas scratch;
            Painter rec(scratch.r);
            rec.BeginRecording();
            BigBoxes(rec);
            Figure(rec);
            rec.FillConvex({{-30.7f, 500.2f}, {90.4f, 430.9f}, {60.2f, 700.6f}},
                           {0.9f, 0.3f, 0.2f, 0.6f});
            rec.TakeRecording(&g);
        }
        for (SDL_Rect clip : {SDL_Rect{0, 0, kW, kH}, SDL_Rect{47, 213, 381, 402}}) {
            Canvas direct, single;
            SDL_RenderSetClipRect(single.r, &clip);
            SDL_RenderFlush(direct.r);
            SurfaceFill(direct.surface, clip).Draw(g);
            DrawGeometry(single.r, g, nullptr);
            SDL_RenderFlush(single.r);
            Difference d = Compare(direct, single);
            report(clip.w == kW ? "triangles filled into the surface"
                                : "triangles filled into the surface, clipped",
                   d.pixels == 0, described(d));
        }
    }
    return ok;
}

}  // namespace pelmora
