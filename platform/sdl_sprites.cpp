#include "platform/sdl_sprites.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl_painter.h"
#include "platform/sdl_text.h"

namespace pelmora {

namespace {

const Color kInk{0.2f, 0.15f, 0.25f, 1};
const Color kYellow{1.0f, 0.84f, 0.3f, 1};
const Color kRed{0.93f, 0.27f, 0.3f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kGold{1.0f, 0.78f, 0.2f, 1};
const Color kGreen{0.35f, 0.75f, 0.4f, 1};
const Color kBlue{0.35f, 0.6f, 0.95f, 1};

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

Color Tinted(Color c, Color tint) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

/// One picture being drawn: the box, its centre and size, and the shape helpers.
struct Art {
    Painter& p;
    SdlText& text;
    Vec2 c;
    float s;  // the box's smaller side
    float w, h;
    Color tint;
    float ow;  // outline width

    Color T(Color col) const { return Tinted(col, tint); }
    Vec2 At(float dx, float dy) const { return c + Vec2{dx * s, dy * s}; }

    void Disc(float dx, float dy, float r, Color fill, bool outline = true) {
        p.Circle(At(dx, dy), r * s, T(fill), T(kInk), outline ? ow : 0);
    }
    void Oval(float dx, float dy, float rx, float ry, Color fill, float angle = 0) {
        p.Ellipse(At(dx, dy), rx * s, ry * s, angle, T(fill));
    }
    void Line(std::vector<Vec2> pts, float r, Color col) {
        for (auto& q : pts) q = At(q.x, q.y);
        p.Polyline(pts, r * s, T(col));
    }
    /// An arc of radius r around (dx, dy) from angle a0 to a1 (radians, y down).
    void Arc(float dx, float dy, float r, float a0, float a1, float thick, Color col) {
        std::vector<Vec2> pts;
        for (int i = 0; i <= 10; ++i) {
            float a = a0 + (a1 - a0) * float(i) / 10.0f;
            pts.push_back({dx + std::cos(a) * r, dy + std::sin(a) * r});
        }
        Line(pts, thick, col);
    }
    void Poly(std::vector<Vec2> pts, Color fill, bool outline = true) {
        for (auto& q : pts) q = At(q.x, q.y);
        if (Painter::IsConvex(pts)) {
            p.FillConvexOutlined(pts, T(fill), T(kInk), outline ? ow : 0);
        } else {
            if (outline) {
                auto closed = pts;
                closed.push_back(pts.front());
                p.Polyline(closed, ow, T(kInk));
            }
            p.FillPolygon(pts, T(fill));
        }
    }
    void Box(float dx, float dy, float bw, float bh, float radius, Color fill,
             bool outline = true) {
        auto rr = Painter::RoundRect(c.x + (dx - bw * 0.5f) * s, c.y + (dy - bh * 0.5f) * s, bw * s,
                                     bh * s, radius * s);
        p.FillConvexOutlined(rr, T(fill), T(kInk), outline ? ow : 0);
    }
    void Label(const std::string& t, float dx, float dy, float bw, float bh, float size, Color col,
               bool bold = true) {
        TextStyle st;
        st.sizePx = size * s;
        st.color = T(col);
        st.bold = bold;
        st.wrap = false;
        text.Draw(t, c.x + (dx - bw * 0.5f) * s, c.y + (dy - bh * 0.5f) * s, bw * s, bh * s, st);
    }
    /// A heart centred at (dx, dy), `size` wide.
    void Heart(float dx, float dy, float size, Color fill, bool outline = true) {
        std::vector<Vec2> pts;
        for (int i = 0; i < 32; ++i) {
            float t = 2 * kPi * float(i) / 32.0f;
            float x = 16 * std::pow(std::sin(t), 3.0f);
            float y =
                13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            pts.push_back({dx + x / 34.0f * size, dy - (y + 2) / 34.0f * size});
        }
        Poly(pts, fill, outline);
        Oval(dx - size * 0.2f, dy - size * 0.18f, size * 0.1f, size * 0.07f,
             WithAlpha(kWhite, 0.7f), -0.6f);
    }

    // ---- faces ------------------------------------------------------------------------
    void Face(Color base) {
        Disc(0, 0.02f, 0.36f, base);
        Oval(-0.13f, -0.14f, 0.09f, 0.05f, WithAlpha(kWhite, 0.55f), -0.5f);
    }
    void DotEyes(float y = -0.05f, float gap = 0.13f) {
        Oval(-gap, y, 0.04f, 0.06f, kInk);
        Oval(gap, y, 0.04f, 0.06f, kInk);
    }
    void HappyEyes(float y = -0.04f) {
        Arc(-0.13f, y + 0.03f, 0.06f, kPi * 1.1f, kPi * 1.9f, 0.022f, kInk);
        Arc(0.13f, y + 0.03f, 0.06f, kPi * 1.1f, kPi * 1.9f, 0.022f, kInk);
    }
    void Smile(float y = 0.1f, float r = 0.14f) {
        Arc(0, y - r * 0.6f, r, kPi * 0.2f, kPi * 0.8f, 0.022f, kInk);
    }
    void Frown(float y = 0.2f, float r = 0.12f) {
        Arc(0, y + r * 0.6f, r, kPi * 1.2f, kPi * 1.8f, 0.022f, kInk);
    }
    void OpenMouth(float y = 0.1f, float r = 0.16f) {
        std::vector<Vec2> pts;
        for (int i = 0; i <= 12; ++i) {
            float a = kPi * float(i) / 12.0f;
            pts.push_back({std::cos(a) * r, y + std::sin(a) * r * 0.9f});
        }
        Poly(pts, {0.45f, 0.12f, 0.15f, 1});
        Oval(0, y + r * 0.6f, r * 0.5f, r * 0.22f, {0.95f, 0.45f, 0.5f, 1});
    }
    void Blush() {
        Oval(-0.22f, 0.08f, 0.06f, 0.035f, WithAlpha({1, 0.4f, 0.4f, 1}, 0.45f));
        Oval(0.22f, 0.08f, 0.06f, 0.035f, WithAlpha({1, 0.4f, 0.4f, 1}, 0.45f));
    }
    void Tear(float dx, float dy, float size = 1) {
        Poly({{dx, dy - 0.07f * size},
              {dx + 0.045f * size, dy + 0.01f * size},
              {dx, dy + 0.05f * size},
              {dx - 0.045f * size, dy + 0.01f * size}},
             {0.45f, 0.7f, 1, 1}, false);
        Disc(dx, dy + 0.015f * size, 0.045f * size, {0.45f, 0.7f, 1, 1}, false);
    }
    void AngryBrows() {
        Line({{-0.22f, -0.16f}, {-0.06f, -0.09f}}, 0.025f, kInk);
        Line({{0.22f, -0.16f}, {0.06f, -0.09f}}, 0.025f, kInk);
    }
    void AngerMark(float dx, float dy, float k = 1) {
        for (int i = 0; i < 4; ++i) {
            float a = kPi * 0.5f * float(i) + kPi * 0.25f;
            float cx = dx + std::cos(a) * 0.06f * k, cy = dy + std::sin(a) * 0.06f * k;
            Arc(cx, cy, 0.04f * k, a + kPi * 0.75f, a + kPi * 1.25f, 0.02f * k, kRed);
        }
    }

    // ---- objects ----------------------------------------------------------------------
    void Coin(float dx, float dy, float r, Color face, const char* mark) {
        Disc(dx, dy, r, face);
        p.Circle(At(dx, dy), r * s * 0.75f, T(Darker(face, 0.85f)));
        Label(mark, dx, dy, r * 2, r * 2, r * 1.2f, Darker(face, 0.5f));
    }
    void Key(float dx, float dy, float k) {
        Disc(dx - 0.2f * k, dy, 0.17f * k, kGold);
        Disc(dx - 0.2f * k, dy, 0.07f * k, {1, 0.97f, 0.85f, 1});
        Box(dx + 0.1f * k, dy, 0.42f * k, 0.09f * k, 0.03f * k, kGold);
        Box(dx + 0.24f * k, dy + 0.08f * k, 0.07f * k, 0.12f * k, 0.02f * k, kGold);
        Box(dx + 0.13f * k, dy + 0.07f * k, 0.06f * k, 0.1f * k, 0.02f * k, kGold);
    }
    void Hand(float dx, float dy, float k, bool thumbUp) {
        Color skin{1.0f, 0.82f, 0.55f, 1};
        Box(dx, dy + 0.05f * k, 0.34f * k, 0.3f * k, 0.1f * k, skin);
        if (thumbUp) {
            Box(dx - 0.06f * k, dy - 0.17f * k, 0.1f * k, 0.26f * k, 0.05f * k, skin);
        } else {
            for (int i = 0; i < 4; ++i)
                Box(dx - 0.12f * k + 0.08f * k * float(i), dy - 0.16f * k, 0.075f * k,
                    0.22f * k - std::fabs(float(i) - 1.5f) * 0.04f * k, 0.035f * k, skin);
            Box(dx - 0.2f * k, dy + 0.04f * k, 0.16f * k, 0.08f * k, 0.04f * k, skin);
        }
        Box(dx, dy + 0.24f * k, 0.3f * k, 0.08f * k, 0.02f * k, kBlue);
    }
    void Badge(Color fill) {
        // A round sticker with a little tail: every emotion icon sits on one.
        Poly({{-0.2f, 0.3f}, {-0.02f, 0.36f}, {-0.32f, 0.5f}}, kWhite);
        Disc(0, 0, 0.46f, Mix(kWhite, fill, 0.15f));
        p.Circle(At(0.01f, 0.03f), 0.42f * s,
                 T(WithAlpha(Darker(Mix(kWhite, fill, 0.2f), 0.9f), 0.5f)));
        p.Circle(At(0, 0), 0.42f * s, T(Mix(kWhite, fill, 0.15f)));
    }
};

void DrawIcon(Art& a, const std::string& kind) {
    if (kind == "bubble") {
        // A speech bubble filling the box with a tail at the bottom left.
        float bx = a.c.x - a.w * 0.5f, by = a.c.y - a.h * 0.5f;
        float tailH = a.h * 0.22f;
        Color fill = a.T(kWhite), ink = a.T(kInk);
        std::vector<Vec2> tail = {{bx + a.w * 0.2f, by + a.h - tailH - 2},
                                  {bx + a.w * 0.36f, by + a.h - tailH - 2},
                                  {bx + a.w * 0.14f, by + a.h}};
        a.p.FillConvexOutlined(tail, fill, ink, a.ow);
        auto body = Painter::RoundRect(bx, by, a.w, a.h - tailH, std::min(a.w, a.h) * 0.3f);
        a.p.FillConvexOutlined(body, fill, ink, a.ow);
        a.p.FillConvex(tail, fill);
        return;
    }
    const Color sad{0.62f, 0.8f, 1.0f, 1}, angry{0.98f, 0.5f, 0.38f, 1};
    if (kind == "loveone") {
        a.Badge({1, 0.6f, 0.7f, 1});
        a.Heart(0, 0.02f, 0.5f, kRed);
    } else if (kind == "love1") {
        a.Badge({1, 0.6f, 0.7f, 1});
        a.Heart(-0.1f, 0.06f, 0.38f, {1, 0.45f, 0.65f, 1});
        a.Heart(0.13f, -0.1f, 0.28f, kRed);
    } else if (kind == "votim") {
        a.Badge({0.7f, 0.7f, 0.8f, 1});
        a.Heart(-0.04f, 0.02f, 0.5f, kRed);
        a.Line({{0.02f, -0.2f}, {-0.06f, -0.06f}, {0.05f, 0.04f}, {-0.04f, 0.2f}}, 0.03f, kWhite);
    } else if (kind == "money" || kind == "hevemoney") {
        a.Badge(kGold);
        if (kind == "money") {
            a.Coin(-0.1f, 0.08f, 0.18f, kGold, "$");
            a.Coin(0.12f, -0.08f, 0.18f, kGold, "$");
        } else {
            // A full money bag.
            a.Disc(0, 0.08f, 0.26f, {0.75f, 0.6f, 0.35f, 1});
            a.Poly({{-0.1f, -0.2f}, {0.1f, -0.2f}, {0.05f, -0.1f}, {-0.05f, -0.1f}},
                   {0.75f, 0.6f, 0.35f, 1});
            a.Line({{-0.08f, -0.12f}, {0.08f, -0.12f}}, 0.02f, kInk);
            a.Label("$", 0, 0.09f, 0.4f, 0.4f, 0.3f, {0.3f, 0.55f, 0.25f, 1});
        }
    } else if (kind == "nomoney") {
        a.Badge({0.7f, 0.7f, 0.7f, 1});
        a.Coin(0, 0, 0.22f, {0.8f, 0.8f, 0.78f, 1}, "$");
        a.Line({{-0.25f, -0.25f}, {0.25f, 0.25f}}, 0.04f, kRed);
    } else if (kind == "xe") {
        a.Badge(kBlue);
        a.Box(0, 0.04f, 0.6f, 0.18f, 0.07f, kRed);
        a.Poly({{-0.16f, -0.05f}, {-0.1f, -0.18f}, {0.12f, -0.18f}, {0.2f, -0.05f}}, kRed);
        a.Poly({{-0.1f, -0.06f}, {-0.07f, -0.14f}, {0.1f, -0.14f}, {0.15f, -0.06f}},
               {0.75f, 0.9f, 1, 1}, false);
        a.Disc(-0.17f, 0.14f, 0.075f, {0.25f, 0.25f, 0.3f, 1});
        a.Disc(0.17f, 0.14f, 0.075f, {0.25f, 0.25f, 0.3f, 1});
    } else if (kind == "Read") {
        a.Badge({0.6f, 0.8f, 0.6f, 1});
        a.Poly({{0, -0.12f}, {-0.28f, -0.18f}, {-0.28f, 0.16f}, {0, 0.22f}}, kWhite);
        a.Poly({{0, -0.12f}, {0.28f, -0.18f}, {0.28f, 0.16f}, {0, 0.22f}}, kWhite);
        for (int i = 0; i < 3; ++i) {
            float y = -0.08f + 0.08f * float(i);
            a.Line({{-0.22f, y}, {-0.06f, y + 0.03f}}, 0.012f, {0.5f, 0.5f, 0.6f, 1});
            a.Line({{0.06f, y + 0.03f}, {0.22f, y}}, 0.012f, {0.5f, 0.5f, 0.6f, 1});
        }
    } else if (kind == "help") {
        a.Badge(kRed);
        a.Disc(0, 0, 0.3f, kRed);
        a.Disc(0, 0, 0.16f, kWhite);
        for (int i = 0; i < 4; ++i) {
            float ang = kPi * 0.5f * float(i) + kPi * 0.25f;
            a.Oval(std::cos(ang) * 0.23f, std::sin(ang) * 0.23f, 0.07f, 0.05f, kWhite, ang);
        }
        a.Label("SOS", 0, 0, 0.3f, 0.2f, 0.11f, kRed);
    } else if (kind == "ok") {
        a.Badge(kGreen);
        a.Hand(0, 0.02f, 0.85f, true);
    } else if (kind == "hey") {
        a.Badge(kYellow);
        a.Hand(0.03f, 0.03f, 0.8f, false);
        a.Arc(0, 0, 0.36f, kPi * 1.05f, kPi * 1.3f, 0.02f, kInk);
        a.Arc(0, 0, 0.36f, kPi * 1.7f, kPi * 1.95f, 0.02f, kInk);
    } else if (kind == "come") {
        a.Badge(kBlue);
        a.Hand(0.02f, 0.02f, 0.8f, false);
        a.Line({{-0.3f, -0.22f}, {-0.2f, -0.28f}}, 0.02f, kInk);
        a.Poly({{0.34f, -0.05f}, {0.2f, -0.14f}, {0.2f, 0.04f}}, kBlue);
    } else if (kind == "Runbehind") {
        a.Badge({0.9f, 0.7f, 0.4f, 1});
        a.Poly({{-0.28f, 0},
                {-0.02f, -0.22f},
                {-0.02f, -0.08f},
                {0.26f, -0.08f},
                {0.26f, 0.08f},
                {-0.02f, 0.08f},
                {-0.02f, 0.22f}},
               {1, 0.6f, 0.25f, 1});
        for (int i = 0; i < 3; ++i)
            a.Line({{0.12f + 0.04f * float(i), 0.16f + 0.05f * float(i)},
                    {0.3f, 0.16f + 0.05f * float(i)}},
                   0.014f, kInk);
    } else if (kind == "fa") {
        // Gloom: a grey cloud raining over a small sad face.
        a.Badge({0.6f, 0.65f, 0.75f, 1});
        a.Disc(-0.1f, -0.14f, 0.12f, {0.75f, 0.77f, 0.82f, 1});
        a.Disc(0.08f, -0.18f, 0.14f, {0.75f, 0.77f, 0.82f, 1});
        a.Box(0, -0.08f, 0.42f, 0.14f, 0.07f, {0.75f, 0.77f, 0.82f, 1});
        for (int i = 0; i < 3; ++i)
            a.Tear(-0.12f + 0.12f * float(i), 0.08f + 0.05f * float(i % 2), 0.7f);
        a.Arc(0, 0.3f, 0.08f, kPi * 1.2f, kPi * 1.8f, 0.018f, kInk);
    } else {
        // Faces.
        Color base = kYellow;
        if (kind == "buon") base = sad;
        if (kind == "tuc" || kind == "tucgian") base = angry;
        if (kind == "met") base = {0.95f, 0.85f, 0.55f, 1};
        a.Badge(base);
        a.Face(base);
        if (kind == "love") {
            a.Heart(-0.13f, -0.05f, 0.16f, kRed, false);
            a.Heart(0.13f, -0.05f, 0.16f, kRed, false);
            a.Smile(0.14f);
        } else if (kind == "buon") {
            a.DotEyes();
            a.Frown();
            a.Tear(0.16f, 0.06f);
        } else if (kind == "cuoituoi") {
            a.HappyEyes();
            a.OpenMouth(0.06f, 0.15f);
            a.Blush();
        } else if (kind == "met") {
            a.Line({{-0.19f, -0.04f}, {-0.07f, -0.04f}}, 0.022f, kInk);
            a.Line({{0.07f, -0.04f}, {0.19f, -0.04f}}, 0.022f, kInk);
            a.Line({{-0.08f, 0.16f}, {0.08f, 0.16f}}, 0.02f, kInk);
            a.Tear(0.26f, -0.2f, 0.9f);
            a.Label("z", 0.3f, -0.34f, 0.2f, 0.2f, 0.14f, kInk);
        } else if (kind == "leluoi") {
            a.DotEyes();
            a.Oval(0.02f, 0.2f, 0.07f, 0.09f, {0.95f, 0.45f, 0.55f, 1});
            a.Line({{-0.12f, 0.13f}, {0.12f, 0.13f}}, 0.022f, kInk);
        } else if (kind == "het") {
            a.Oval(-0.13f, -0.08f, 0.05f, 0.07f, kWhite);
            a.Oval(0.13f, -0.08f, 0.05f, 0.07f, kWhite);
            a.DotEyes(-0.08f);
            a.Oval(0, 0.16f, 0.1f, 0.13f, {0.45f, 0.12f, 0.15f, 1});
            a.Line({{-0.4f, -0.25f}, {-0.3f, -0.2f}}, 0.02f, kInk);
            a.Line({{0.4f, -0.25f}, {0.3f, -0.2f}}, 0.02f, kInk);
            a.Label("!", 0.34f, -0.38f, 0.2f, 0.25f, 0.22f, kRed);
        } else if (kind == "tuc" || kind == "tucgian") {
            a.AngryBrows();
            a.DotEyes(-0.02f);
            a.Frown(0.22f, 0.1f);
            if (kind == "tucgian") {
                a.AngerMark(0.24f, -0.24f, 1.1f);
                a.Disc(-0.34f, -0.3f, 0.06f, {0.92f, 0.92f, 0.95f, 1}, false);
                a.Disc(-0.28f, -0.36f, 0.045f, {0.92f, 0.92f, 0.95f, 1}, false);
            }
        } else if (kind == "liec") {
            a.Oval(-0.13f, -0.05f, 0.08f, 0.05f, kWhite);
            a.Oval(0.13f, -0.05f, 0.08f, 0.05f, kWhite);
            a.Oval(-0.08f, -0.05f, 0.035f, 0.045f, kInk);
            a.Oval(0.18f, -0.05f, 0.035f, 0.045f, kInk);
            a.Line({{-0.2f, -0.12f}, {-0.06f, -0.1f}}, 0.018f, kInk);
            a.Line({{0.06f, 0.17f}, {0.16f, 0.15f}}, 0.02f, kInk);
        } else if (kind == "cuoito") {
            a.HappyEyes(-0.06f);
            a.OpenMouth(0.04f, 0.18f);
            a.Tear(-0.3f, -0.02f, 0.8f);
            a.Tear(0.3f, -0.02f, 0.8f);
        } else if (kind == "nheomat") {
            a.Oval(-0.13f, -0.05f, 0.04f, 0.06f, kInk);
            a.Arc(0.13f, -0.02f, 0.06f, kPi * 1.1f, kPi * 1.9f, 0.022f, kInk);
            a.Smile(0.13f, 0.13f);
            a.Blush();
        } else {  // "cuoi" and any other face
            a.DotEyes();
            a.Smile();
            a.Blush();
        }
    }
}

/// A small picture of a level from its number: a sky of its own hue, a floor, a prop and two
/// little characters, with the number on a badge.
void DrawThumbnail(Art& a, int number, const std::string& mode) {
    float x = a.c.x - a.w * 0.5f, y = a.c.y - a.h * 0.5f;
    uint32_t hsh = uint32_t(number) * 2654435761u + HashText(mode);
    Color sky = PaletteColor(hsh);
    a.p.Gradient(x, y, a.w, a.h, Lighter(sky, 0.25f), Lighter(sky, 0.75f));
    float floorY = y + a.h * 0.74f;
    a.p.Rect(x, floorY, a.w, a.h - (floorY - y), {0.55f, 0.8f, 0.45f, 1});
    a.p.Rect(x, floorY, a.w, std::max(2.0f, a.h * 0.02f), {0.35f, 0.6f, 0.3f, 1});
    float u = a.h * 0.1f;
    // The prop changes with the number: a crate, a ball, a lamp post or a tree.
    Vec2 prop{x + a.w * 0.5f, floorY};
    switch (number % 4) {
        case 0:
            a.p.FillConvexOutlined(
                Painter::RoundRect(prop.x - u, prop.y - 2 * u, 2 * u, 2 * u, u * 0.2f),
                {0.85f, 0.6f, 0.35f, 1}, kInk, a.ow);
            break;
        case 1:
            a.p.Circle({prop.x, prop.y - u}, u, kRed, kInk, a.ow);
            break;
        case 2:
            a.p.Capsule({prop.x, prop.y}, {prop.x, prop.y - 4 * u}, u * 0.18f,
                        {0.4f, 0.4f, 0.45f, 1}, kInk, a.ow);
            a.p.Circle({prop.x, prop.y - 4 * u}, u * 0.6f, kYellow, kInk, a.ow);
            break;
        default:
            a.p.Capsule({prop.x, prop.y}, {prop.x, prop.y - 2.5f * u}, u * 0.3f,
                        {0.55f, 0.38f, 0.25f, 1}, kInk, a.ow);
            a.p.Circle({prop.x, prop.y - 3.2f * u}, u * 1.3f, kGreen, kInk, a.ow);
    }
    static const Color kShirts[] = {{0.35f, 0.55f, 0.9f, 1},
                                    {0.98f, 0.62f, 0.72f, 1},
                                    {0.95f, 0.55f, 0.3f, 1},
                                    {0.45f, 0.7f, 0.4f, 1}};
    for (int i = 0; i < 2; ++i) {
        float cx = x + a.w * (i == 0 ? 0.22f : 0.78f);
        Color shirt = kShirts[(hsh >> (4 + 3 * i)) % 4];
        a.p.Capsule({cx - u * 0.2f, floorY}, {cx - u * 0.15f, floorY - u * 1.2f}, u * 0.16f,
                    {0.3f, 0.3f, 0.45f, 1});
        a.p.Capsule({cx + u * 0.2f, floorY}, {cx + u * 0.15f, floorY - u * 1.2f}, u * 0.16f,
                    {0.3f, 0.3f, 0.45f, 1});
        a.p.Capsule({cx, floorY - u * 1.3f}, {cx, floorY - u * 2.3f}, u * 0.38f, shirt, kInk,
                    a.ow * 0.7f);
        a.p.Circle({cx, floorY - u * 3.0f}, u * 0.55f, {1.0f, 0.83f, 0.68f, 1}, kInk, a.ow * 0.7f);
        a.p.Circle({cx - u * 0.18f, floorY - u * 3.05f}, u * 0.07f, kInk);
        a.p.Circle({cx + u * 0.18f, floorY - u * 3.05f}, u * 0.07f, kInk);
    }
    float br = a.h * 0.13f;
    a.p.Circle({x + br * 1.3f, y + br * 1.3f}, br, kWhite, kInk, a.ow);
    TextStyle st;
    st.sizePx = br * 1.2f;
    st.color = kInk;
    st.bold = true;
    st.wrap = false;
    a.text.Draw(std::to_string(number), x + br * 0.3f, y + br * 0.3f, br * 2, br * 2, st);
}

bool DrawNamed(Art& a, const std::string& name) {
    if (StartsWith(name, "icon/")) {
        DrawIcon(a, name.substr(5));
        return true;
    }
    for (const char* mode : {"lv/", "trolllv/", "lvdomino/"}) {
        if (!StartsWith(name, mode)) continue;
        DrawThumbnail(a, std::atoi(name.c_str() + strlen(mode)), mode);
        return true;
    }
    if (name == "key" || name == "ui/key") {
        a.Key(0, 0, 1.0f);
    } else if (name == "coins_frame" || name == "key_counter") {
        float bx = a.c.x - a.w * 0.5f, by = a.c.y - a.h * 0.5f;
        a.p.FillConvexOutlined(Painter::RoundRect(bx, by, a.w, a.h, a.h * 0.5f),
                               a.T({0.16f, 0.13f, 0.26f, 0.7f}), a.T(WithAlpha(kWhite, 0.8f)),
                               a.ow);
    } else if (name == "hourglass") {
        a.Box(0, -0.36f, 0.5f, 0.08f, 0.03f, {0.6f, 0.42f, 0.25f, 1});
        a.Box(0, 0.36f, 0.5f, 0.08f, 0.03f, {0.6f, 0.42f, 0.25f, 1});
        a.Poly({{-0.2f, -0.32f}, {0.2f, -0.32f}, {0.03f, 0}, {-0.03f, 0}}, {0.85f, 0.93f, 1, 1});
        a.Poly({{-0.03f, 0}, {0.03f, 0}, {0.2f, 0.32f}, {-0.2f, 0.32f}}, {0.85f, 0.93f, 1, 1});
        a.Poly({{-0.12f, 0.32f}, {0, 0.16f}, {0.12f, 0.32f}}, kGold, false);
    } else if (name == "play_glow") {
        for (int i = 0; i < 4; ++i)
            a.p.Circle(a.c, a.s * (0.5f - 0.08f * float(i)),
                       a.T(WithAlpha({1, 0.95f, 0.5f, 1}, 0.08f)));
    } else if (name == "hand") {
        a.p.Capsule(a.At(-0.05f, -0.38f), a.At(-0.05f, -0.05f), a.s * 0.08f,
                    a.T({1.0f, 0.82f, 0.55f, 1}), a.T(kInk), a.ow);
        a.Hand(0.02f, 0.12f, 0.9f, true);
    } else if (name == "marker_arrow") {
        a.Poly({{-0.14f, -0.42f},
                {0.14f, -0.42f},
                {0.14f, -0.05f},
                {0.32f, -0.05f},
                {0, 0.35f},
                {-0.32f, -0.05f},
                {-0.14f, -0.05f}},
               {1, 0.78f, 0.2f, 1});
    } else if (name == "marker_ring") {
        a.p.Circle(a.c, a.s * 0.46f, a.T(WithAlpha(kWhite, 0.9f)));
        a.p.Circle(a.c, a.s * 0.38f, a.T(WithAlpha({1, 0.8f, 0.3f, 1}, 0.5f)));
    } else if (name == "marker_question") {
        a.Disc(0, 0, 0.4f, {0.98f, 0.6f, 0.25f, 1});
        a.Label("?", 0, 0, 0.8f, 0.8f, 0.55f, kWhite);
    } else if (name == "marker_tick") {
        a.Disc(0, 0, 0.4f, kGreen);
        a.Line({{-0.18f, 0}, {-0.04f, 0.14f}, {0.2f, -0.14f}}, 0.06f, kWhite);
    } else if (name == "ui/gift") {
        a.Box(0, 0.1f, 0.7f, 0.55f, 0.06f, kRed);
        a.Box(0, -0.22f, 0.8f, 0.2f, 0.05f, {0.98f, 0.4f, 0.42f, 1});
        a.Box(0, 0, 0.14f, 0.8f, 0.02f, kGold);
        a.Oval(-0.13f, -0.38f, 0.13f, 0.08f, kGold, 0.4f);
        a.Oval(0.13f, -0.38f, 0.13f, 0.08f, kGold, -0.4f);
    } else if (name == "ui/video") {
        a.Box(0, 0, 0.9f, 0.62f, 0.12f, {0.55f, 0.35f, 0.85f, 1});
        a.Poly({{-0.1f, -0.16f}, {0.18f, 0}, {-0.1f, 0.16f}}, kWhite);
    } else if (name == "ui/new") {
        std::vector<Vec2> star;
        for (int i = 0; i < 24; ++i) {
            float ang = 2 * kPi * float(i) / 24.0f, r = i % 2 ? 0.36f : 0.46f;
            star.push_back({std::cos(ang) * r, std::sin(ang) * r});
        }
        a.Poly(star, kRed);
        a.Label("NEW", 0, 0, 0.8f, 0.4f, 0.22f, kWhite);
    } else if (name == "ui/lock") {
        a.Arc(0, -0.12f, 0.2f, kPi, 2 * kPi, 0.07f, {0.6f, 0.6f, 0.65f, 1});
        a.Box(0, 0.14f, 0.62f, 0.48f, 0.08f, kGold);
        a.Disc(0, 0.1f, 0.06f, kInk, false);
        a.Box(0, 0.2f, 0.04f, 0.14f, 0.02f, kInk, false);
    } else if (name == "ui/badge") {
        a.Disc(0, 0, 0.42f, kRed);
        a.Label("!", 0, 0, 0.8f, 0.8f, 0.55f, kWhite);
    } else if (name == "ui/settings") {
        std::vector<Vec2> gear;
        for (int i = 0; i < 32; ++i) {
            float ang = 2 * kPi * float(i) / 32.0f, r = (i / 2) % 2 ? 0.34f : 0.44f;
            gear.push_back({std::cos(ang) * r, std::sin(ang) * r});
        }
        a.Poly(gear, {0.7f, 0.72f, 0.8f, 1});
        a.Disc(0, 0, 0.14f, {0.35f, 0.35f, 0.45f, 1});
    } else if (name == "ui/sound") {
        a.Poly({{-0.32f, -0.1f},
                {-0.14f, -0.1f},
                {0.06f, -0.3f},
                {0.06f, 0.3f},
                {-0.14f, 0.1f},
                {-0.32f, 0.1f}},
               kWhite);
        a.Arc(0.06f, 0, 0.16f, -kPi * 0.3f, kPi * 0.3f, 0.03f, kWhite);
        a.Arc(0.06f, 0, 0.28f, -kPi * 0.3f, kPi * 0.3f, 0.03f, kWhite);
    } else if (name == "ui/close") {
        a.Disc(0, 0, 0.42f, kRed);
        a.Line({{-0.15f, -0.15f}, {0.15f, 0.15f}}, 0.05f, kWhite);
        a.Line({{-0.15f, 0.15f}, {0.15f, -0.15f}}, 0.05f, kWhite);
    } else if (name == "ui/back") {
        a.Disc(0, 0, 0.42f, kBlue);
        a.Poly({{-0.22f, 0},
                {0.02f, -0.2f},
                {0.02f, -0.08f},
                {0.2f, -0.08f},
                {0.2f, 0.08f},
                {0.02f, 0.08f},
                {0.02f, 0.2f}},
               kWhite, false);
    } else if (name == "iq/head") {
        Color skin{1.0f, 0.83f, 0.68f, 1};
        a.Disc(0, -0.02f, 0.38f, skin);
        a.Oval(0.36f, 0.04f, 0.06f, 0.08f, skin);
        a.Oval(-0.05f, -0.3f, 0.3f, 0.12f, {0.28f, 0.2f, 0.15f, 1});
        a.Oval(0.18f, 0.02f, 0.03f, 0.045f, kInk);
        a.Arc(0.16f, 0.12f, 0.08f, kPi * 0.1f, kPi * 0.7f, 0.018f, kInk);
    } else if (name == "iq/cut") {
        Color brown{0.55f, 0.35f, 0.2f, 1};
        a.Oval(0, 0.0f, 0.22f, 0.08f, brown);
        a.Oval(0, -0.08f, 0.16f, 0.07f, brown);
        a.Oval(0, -0.15f, 0.09f, 0.06f, brown);
    } else if (name == "iq/den") {
        a.Disc(0, -0.1f, 0.2f, {1, 0.95f, 0.5f, 1});
        a.Box(0, 0.12f, 0.16f, 0.1f, 0.02f, {0.6f, 0.6f, 0.65f, 1});
        for (int i = 0; i < 5; ++i) {
            float ang = kPi * (1.1f + 0.2f * float(i));
            a.Line({{std::cos(ang) * 0.26f, -0.1f + std::sin(ang) * 0.26f},
                    {std::cos(ang) * 0.34f, -0.1f + std::sin(ang) * 0.34f}},
                   0.015f, kGold);
        }
    } else if (name == "iq/nen") {
        a.Box(0, 0.06f, 0.12f, 0.26f, 0.02f, {0.95f, 0.92f, 0.85f, 1});
        a.Oval(0, -0.14f, 0.04f, 0.07f, {1, 0.6f, 0.2f, 1});
    } else {
        return false;
    }
    return true;
}

}  // namespace

SpriteArt::SpriteArt(SDL_Renderer* renderer, SdlText& text) : renderer_(renderer), text_(text) {}

SpriteArt::~SpriteArt() {
    for (auto& [name, e] : cache_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [name, t] : thumbs_)
        if (t) SDL_DestroyTexture(t);
}

void SpriteArt::SetThumbnailFolder(const std::string& folder) {
    thumbFolder_ = folder;
    for (auto& [name, t] : thumbs_)
        if (t) SDL_DestroyTexture(t);
    thumbs_.clear();
}

bool SpriteArt::Knows(const std::string& name) {
    static const char* const kPrefixes[] = {"icon/",   "lv/", "trolllv/", "lvdomino/",
                                            "marker_", "ui/", "iq/"};
    for (const char* p : kPrefixes)
        if (StartsWith(name, p)) return true;
    return name == "key" || name == "coins_frame" || name == "key_counter" || name == "hourglass" ||
           name == "play_glow" || name == "hand";
}

SDL_Texture* SpriteArt::Thumbnail(const std::string& name) {
    if (thumbFolder_.empty()) return nullptr;
    auto it = thumbs_.find(name);
    if (it != thumbs_.end()) return it->second;
    SDL_Texture* t = nullptr;
    std::string file = thumbFolder_ + "/" + name + ".png";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) t = IMG_LoadTexture(renderer_, file.c_str());
    thumbs_[name] = t;
    return t;
}

bool SpriteArt::DrawDirect(Painter& paint, const std::string& name, float x, float y, float w,
                           float h, Color tint) {
    if (!Knows(name) || w < 1 || h < 1) return false;
    float s = std::min(w, h);
    Art a{paint, text_, {x + w * 0.5f, y + h * 0.5f},      s, w,
          h,     tint,  std::clamp(s * 0.035f, 1.0f, 4.0f)};
    ++drawn_;
    return DrawNamed(a, name);
}

bool SpriteArt::Draw(const std::string& name, float x, float y, float w, float h, Color tint) {
    if (!Knows(name) || w < 1 || h < 1) return false;
    bool thumb =
        StartsWith(name, "lv/") || StartsWith(name, "trolllv/") || StartsWith(name, "lvdomino/");
    if (thumb) {
        if (SDL_Texture* t = Thumbnail(name)) {
            // A rendered level picture, cropped to the box's aspect around its middle.
            int tw = 0, th = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
            float aspect = w / h;
            SDL_Rect src{0, 0, tw, th};
            if (float(tw) / float(th) > aspect) {
                src.w = int(float(th) * aspect);
                src.x = (tw - src.w) / 2;
            } else {
                src.h = int(float(tw) / aspect);
                src.y = (th - src.h) / 2;
            }
            SDL_FRect dst{x, y, w, h};
            SDL_SetTextureColorMod(t, Uint8(tint.r * 255), Uint8(tint.g * 255),
                                   Uint8(tint.b * 255));
            SDL_RenderCopyF(renderer_, t, &src, &dst);
            ++drawn_;
            return true;
        }
    }
    // Drawn once per size and tint into a texture, then copied.
    int iw = int(std::ceil(w)) + 2, ih = int(std::ceil(h)) + 2;
    char key[96];
    std::snprintf(key, sizeof key, "|%dx%d|%02x%02x%02x%02x", iw, ih, int(tint.r * 255),
                  int(tint.g * 255), int(tint.b * 255), int(tint.a * 255));
    std::string k = name + key;
    auto it = cache_.find(k);
    if (it == cache_.end()) {
        Entry e;
        e.w = iw;
        e.h = ih;
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      iw, ih);
        if (e.texture) {
            SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
            SDL_Rect clip;
            SDL_RenderGetClipRect(renderer_, &clip);
            SDL_SetRenderTarget(renderer_, e.texture);
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 0);
            SDL_RenderClear(renderer_);
            Painter paint(renderer_);
            DrawDirect(paint, name, 1, 1, float(iw - 2), float(ih - 2), tint);
            --drawn_;
            SDL_SetRenderTarget(renderer_, prev);
            if (clip.w > 0) SDL_RenderSetClipRect(renderer_, &clip);
        }
        it = cache_.emplace(k, e).first;
    }
    it->second.lastFrame = frame_;
    ++drawn_;
    if (!it->second.texture) {
        Painter paint(renderer_);
        return DrawDirect(paint, name, x, y, w, h, tint);
    }
    SDL_FRect dst{x - 1, y - 1, float(iw), float(ih)};
    SDL_RenderCopyF(renderer_, it->second.texture, nullptr, &dst);
    return true;
}

void SpriteArt::EndFrame() {
    ++frame_;
    drawn_ = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastFrame > 240) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pelmora
