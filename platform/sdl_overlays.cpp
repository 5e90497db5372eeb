// sdl_overlays.cpp - drawing of the ad and leaderboard overlays.
#include "platform/sdl_overlays.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/leaderboards.h"
#include "platform/prefs.h"
#include "platform/sdl_painter.h"
#include "platform/sdl_text.h"
#include "platform/ui_texts.h"

namespace pelmora {
namespace {

constexpr Color kInk{0.16f, 0.12f, 0.24f, 1};

// Unpacks 0xRRGGBB into channels from 0 to 1, always opaque: 0xFF8000 gives 1, about 0.5 and 0.
Color Rgb(unsigned rgb) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
            float(rgb & 0xFF) / 255.0f, 1};
}

/// Screen pixels (bottom-left origin) to window pixels (top-left origin).
struct Mapper {
    // vp.scale is window pixels per screen pixel; x, y and h place the game's picture inside the
    // window.
    Viewport vp;
    float screenH = 1920;
    /// A screen rectangle as window x, y (top-left), w, h.
    void Box(const OverlayRect& r, float* x, float* y, float* w, float* h) const {
        *x = vp.x + r.x * vp.scale;
        *y = vp.y + vp.h - (r.y + r.h) * vp.scale;
        *w = r.w * vp.scale;
        *h = r.h * vp.scale;
    }
    // The y axis flips here. In a viewport at y = 0, 960 high with scale 0.5, a point 100 up lands
    // at 960 - 50 = 910. Box does the same with the top edge, r.y + r.h, since a window rectangle
    // starts at its top.
    Vec2 Point(Vec2 p) const { return {vp.x + p.x * vp.scale, vp.y + vp.h - p.y * vp.scale}; }
    float Px(float screenPixels) const { return screenPixels * vp.scale; }
};

// What every overlay needs for one frame. It holds references to the caller's objects, so it must
// not outlive the DrawOverlays call that builds it.
struct Ctx {
    Engine& engine;
    Painter& paint;
    SdlText& text;
    Mapper map;
    OverlayLayout layout;
    float t = 0;  // real seconds, for the little animations

    /// The game's text for `key`, in the player's language.
    std::string Word(std::string_view key) const { return UiTexts::Of(engine).Get(key); }

    // Mixed units: the box is in window pixels, while size and outline are in screen pixels and
    // are scaled here. Use LabelAt for a box in screen pixels.
    void Label(const std::string& s, float x, float y, float w, float h, float size, Color c,
               bool bold = false, TextAlign align = TextAlign::Center, float outline = 0) {
        TextStyle st;
        st.sizePx = map.Px(size);
        st.color = c;
        st.bold = bold;
        st.align = align;
        st.outlinePx = outline > 0 ? map.Px(outline) : 0;
        text.Draw(s, x, y, w, h, st);
    }
    /// A label in screen coordinates: box from its bottom-left corner.
    void LabelAt(const std::string& s, OverlayRect r, float size, Color c, bool bold = false,
                 TextAlign align = TextAlign::Center, float outline = 0) {
        float x, y, w, h;
        // Only the box is mapped here; size and outline go on unscaled because Label scales them,
        // and doing it twice would shrink the text.
        map.Box(r, &x, &y, &w, &h);
        Label(s, x, y, w, h, size, c, bold, align, outline);
    }
    void RoundBox(OverlayRect r, float radius, Color fill, Color outline = {}, float width = 0) {
        float x, y, w, h;
        map.Box(r, &x, &y, &w, &h);
        auto pts = Painter::RoundRect(x, y, w, h, map.Px(radius));
        // Without a width the outline colour is ignored and only the fill is drawn.
        if (width > 0)
            paint.FillConvexOutlined(pts, fill, outline, map.Px(width));
        else
            paint.FillConvex(pts, fill);
    }
    void FullScreen(Color top, Color bottom) {
        paint.Gradient(map.vp.x, map.vp.y, map.vp.w, map.vp.h, top, bottom);
    }

    /// The "X" close control: a white disc with a dark cross, in the close tap area.
    void CloseControl(bool dim = false) {
        Vec2 c = map.Point(layout.close.Centre());
        // The disc is 0.6 of the close area's width across, so the area reaches beyond what is
        // seen. Dimming changes the colour and nothing else.
        float r = map.Px(layout.close.w * 0.3f);
        Color fill = dim ? Color{0.8f, 0.8f, 0.84f, 0.9f} : Color::White();
        paint.Circle(c, r, fill, kInk, map.Px(4));
        // At least 1.5 window pixels, so the cross stays visible in a small window.
        float k = r * 0.45f, th = std::max(1.5f, r * 0.12f);
        paint.Capsule({c.x - k, c.y - k}, {c.x + k, c.y + k}, th, kInk);
        paint.Capsule({c.x - k, c.y + k}, {c.x + k, c.y - k}, th, kInk);
    }

    /// A round little character of the game: body, eyes, a smile.
    void Buddy(Vec2 feet, float size, Color body, float bob) {
        // The body is a circle of radius size, so its centre sits that far above the feet and it
        // just touches them when bob is 0. A positive bob lifts it.
        Vec2 c = map.Point({feet.x, feet.y + size + bob});
        float r = map.Px(size);
        paint.Circle(c, r, body, Darker(body, 0.5f), map.Px(5));
        float eye = r * 0.16f;
        paint.Circle({c.x - r * 0.32f, c.y - r * 0.2f}, eye, Color::White());
        paint.Circle({c.x + r * 0.32f, c.y - r * 0.2f}, eye, Color::White());
        // Both pupils sit 0.02 r to the right of their eyes' centres, which gives the face a
        // sideways glance.
        paint.Circle({c.x - r * 0.3f, c.y - r * 0.18f}, eye * 0.5f, kInk);
        paint.Circle({c.x + r * 0.34f, c.y - r * 0.18f}, eye * 0.5f, kInk);
        std::vector<Vec2> smile;
        for (int i = 0; i <= 6; ++i) {
            // Angles from 0.2 to 0.8 of pi. Window y grows downwards, so the positive sines lie
            // below the centre and the arc curves as a smile.
            float a = kPi * (0.2f + 0.6f * float(i) / 6.0f);
            smile.push_back({c.x + std::cos(a) * r * 0.38f, c.y + std::sin(a) * r * 0.38f});
        }
        paint.Polyline(smile, std::max(1.0f, r * 0.06f), kInk);
    }
};

void DrawHouseAd(Ctx& c) {
    // The viewport's size taken back to screen pixels: 540 wide at scale 0.5 gives 1080. The
    // layout below is written as fractions of W and H and is mapped to the window when drawn.
    float W = c.map.vp.w / c.map.vp.scale, H = c.map.vp.h / c.map.vp.scale;
    c.FullScreen({0.55f, 0.8f, 0.98f, 1}, {0.99f, 0.83f, 0.66f, 1});
    // Ground and three friends, one of them wondering.
    c.RoundBox({-40, -40, W + 80, H * 0.34f}, 60, {0.56f, 0.8f, 0.5f, 1},
               Darker({0.56f, 0.8f, 0.5f, 1}), 5);
    // A little below the top of the green, which is at H * 0.34 - 40, so the friends stand on it
    // and not on its edge. For H = 1920 that is 536 against about 613.
    float ground = H * 0.3f - 40;
    // Ten screen pixels up and down, about every 1.6 s; only the middle friend gets it.
    float bob = std::sin(c.t * 4.0f) * 10.0f;
    c.Buddy({W * 0.25f, ground}, W * 0.09f, {0.96f, 0.62f, 0.42f, 1}, 0);
    c.Buddy({W * 0.5f, ground}, W * 0.11f, {0.47f, 0.65f, 0.9f, 1}, bob);
    c.Buddy({W * 0.75f, ground}, W * 0.09f, {0.82f, 0.58f, 0.86f, 1}, 0);
    // A thought bubble with the big question.
    Vec2 bubble{W * 0.64f, ground + W * 0.3f};
    // Two small circles, the second larger, lead from the middle friend up to the bubble.
    c.paint.Circle(c.map.Point({W * 0.56f, ground + W * 0.235f}), c.map.Px(W * 0.012f),
                   Color::White(), kInk, c.map.Px(3));
    c.paint.Circle(c.map.Point({W * 0.595f, ground + W * 0.26f}), c.map.Px(W * 0.02f),
                   Color::White(), kInk, c.map.Px(3));
    c.paint.Circle(c.map.Point(bubble), c.map.Px(W * 0.07f), Color::White(), kInk, c.map.Px(4));
    c.LabelAt("?", {bubble.x - 60, bubble.y - 60, 120, 120}, 100, kInk, true);
    // Title, tagline, a (decorative) play button.
    c.LabelAt(c.Word("PelmoraID"), {0, H * 0.72f, W, H * 0.12f}, 150, Color::White(), true,
              TextAlign::Center, 8);
    c.LabelAt(c.Word("AD_Tagline"), {W * 0.08f, H * 0.62f, W * 0.84f, H * 0.09f}, 56, kInk);
    OverlayRect play{W * 0.25f, H * 0.53f, W * 0.5f, H * 0.075f};
    c.RoundBox(play, 70, {0.36f, 0.78f, 0.4f, 1}, Darker({0.36f, 0.78f, 0.4f, 1}), 5);
    c.LabelAt(c.Word("AD_PlayFree"), play, 64, Color::White(), true, TextAlign::Center, 3);
    // The "Ad" tag, top-left.
    OverlayRect tag{30, H - 110, 110, 70};
    c.RoundBox(tag, 14, {0.98f, 0.83f, 0.3f, 1}, kInk, 3);
    c.LabelAt(c.Word("AD_Tag"), tag, 44, kInk, true);
    c.CloseControl();
}

void DrawRewarded(Ctx& c, const AdShowing& ad) {
    float W = c.map.vp.w / c.map.vp.scale, H = c.map.vp.h / c.map.vp.scale;
    // Covers the whole viewport, so nothing of the game shows around the video.
    c.paint.Rect(c.map.vp.x, c.map.vp.y, c.map.vp.w, c.map.vp.h, Rgb(kRewardedBackdropRgb));
    // The "video": a little stage where a ball bounces over a buddy.
    OverlayRect video{W * 0.06f, H * 0.42f, W * 0.88f, W * 0.88f * 0.62f};
    float vx, vy, vw, vh;
    c.map.Box(video, &vx, &vy, &vw, &vh);
    c.paint.Gradient(vx, vy, vw, vh, {0.5f, 0.76f, 0.98f, 1}, {0.93f, 0.9f, 0.8f, 1});
    c.paint.Rect(vx, vy + vh * 0.78f, vw, vh * 0.22f, {0.55f, 0.78f, 0.5f, 1});
    // The same line as the top of the grass: that strip is the lowest 0.22 of the video, measured
    // from above in window pixels and from below here.
    float ground = video.y + video.h * 0.22f;
    c.Buddy({video.x + video.w * 0.3f, ground}, video.h * 0.16f, {0.96f, 0.62f, 0.42f, 1}, 0);
    // Runs from 0 to 1 in about 1.7 s and starts again, so the ball crosses from 0.15 to 0.85 of
    // the width and then reappears on the left.
    float phase = std::fmod(c.t * 0.6f, 1.0f);
    float bx = video.x + video.w * (0.15f + 0.7f * phase);
    // The absolute value turns the sine into bounces. The lowest point is 0.08 of the height above
    // ground and the ball's radius is 0.07, so it stays just clear of the grass.
    float by = ground + video.h * 0.08f + std::fabs(std::sin(c.t * 5.0f)) * video.h * 0.5f;
    c.paint.Circle(c.map.Point({bx, by}), c.map.Px(video.h * 0.07f), {0.95f, 0.35f, 0.4f, 1}, kInk,
                   c.map.Px(4));

    // Progress and countdown.
    double duration = std::max(0.001, ad.duration);
    // The share already watched: 7.5 s left of 30 gives 0.75. The floor under duration avoids a
    // division by zero, and the clamp keeps the bar inside its frame if the time left runs out of
    // range.
    float done = float(std::clamp(1.0 - ad.secondsLeft / duration, 0.0, 1.0));
    OverlayRect bar{video.x, video.y - 60, video.w, 28};
    c.RoundBox(bar, 14, {0.3f, 0.26f, 0.45f, 1});
    // Below one percent the bar is left out, as it would be much narrower than its own rounded
    // ends.
    if (done > 0.01f) c.RoundBox({bar.x, bar.y, bar.w * done, bar.h}, 14, {0.99f, 0.8f, 0.25f, 1});
    // Decides the dial's text, which of the two lines appears and how the close control looks.
    bool over = ad.secondsLeft <= 0;
    Vec2 dial{W * 0.1f + 30, H - W * 0.1f - 20};
    c.paint.Circle(c.map.Point(dial), c.map.Px(62), {0.99f, 0.8f, 0.25f, 1}, kInk, c.map.Px(4));
    // Rounds up, so 3.2 s shows 4 and the dial does not reach 0 while time is left. The small
    // subtraction keeps a value a hair above 3 from showing as 4.
    int left = int(std::ceil(ad.secondsLeft - 1e-6));
    c.LabelAt(over ? c.Word("RATE_Ok") : std::to_string(left), {dial.x - 60, dial.y - 60, 120, 120},
              64, kInk, true);
    // The dial counts the seconds down; the line under the video says what they are for.
    c.LabelAt(over ? c.Word("AD_RewardEarned") : "", {W * 0.08f, H * 0.28f, W * 0.84f, 110}, 62,
              Color::White(), true);
    c.LabelAt(over ? "" : c.Word("AD_WatchToEnd"), {W * 0.1f, H * 0.18f, W * 0.8f, 120}, 44,
              {0.85f, 0.82f, 0.95f, 1});
    // Dimmed until the time is up. This is only the look; whether a tap counts is not decided in
    // this function.
    c.CloseControl(!over);
}

void DrawConsent(Ctx& c) {
    // Black at 60 percent, so the game stays visible but darkened behind the dialog.
    c.paint.Rect(c.map.vp.x, c.map.vp.y, c.map.vp.w, c.map.vp.h, {0, 0, 0, 0.6f});
    const OverlayLayout& l = c.layout;
    c.RoundBox(l.dialog, 40, Color::White(), kInk, 5);
    OverlayRect d = l.dialog;
    // Title and question are placed as fractions of the dialog's height, from 0.78 to 0.94 and
    // from 0.3 to 0.75, so they follow the dialog when its size changes. The buttons have
    // rectangles of their own in the layout.
    c.LabelAt(c.Word("AD_Privacy"), {d.x, d.y + d.h * 0.78f, d.w, d.h * 0.16f}, 72, kInk, true);
    c.LabelAt(c.Word("AD_ConsentAsk"),
              {d.x + d.w * 0.08f, d.y + d.h * 0.3f, d.w * 0.84f, d.h * 0.45f}, 46,
              {0.3f, 0.28f, 0.36f, 1});
    c.RoundBox(l.decline, 30, {0.92f, 0.91f, 0.94f, 1}, kInk, 4);
    c.LabelAt(c.Word("AD_Decline"), l.decline, 50, kInk, true);
    c.RoundBox(l.accept, 30, {0.3f, 0.55f, 0.95f, 1}, kInk, 4);
    c.LabelAt(c.Word("AD_Accept"), l.accept, 50, Color::White(), true);
}

void DrawBanner(Ctx& c) {
    const OverlayRect& b = c.layout.banner;
    float x, y, w, h;
    c.map.Box(b, &x, &y, &w, &h);
    c.paint.Gradient(x, y, w, h, {1, 0.96f, 0.86f, 1}, {0.98f, 0.88f, 0.7f, 1});
    // A thin line along the banner's top edge, never less than one window pixel.
    c.paint.Rect(x, y, w, std::max(1.0f, c.map.Px(3)), kInk);
    // Measured in banner heights: the tag covers 0.3 to 1.3 from the left, the text starts at 1.6
    // and ends 0.6 before the right edge. A change to the tag's width has to be matched here.
    c.LabelAt(c.Word("AD_Banner"), {b.x + b.h * 1.6f, b.y, b.w - b.h * 2.2f, b.h}, b.h * 0.4f, kInk,
              true, TextAlign::Left);
    OverlayRect tag{b.x + b.h * 0.3f, b.y + b.h * 0.25f, b.h * 1.0f, b.h * 0.5f};
    c.RoundBox(tag, 10, {0.98f, 0.83f, 0.3f, 1}, kInk, 2);
    c.LabelAt(c.Word("AD_Tag"), tag, b.h * 0.32f, kInk, true);
}

void DrawLeaderboard(Ctx& c) {
    float W = c.map.vp.w / c.map.vp.scale, H = c.map.vp.h / c.map.vp.scale;
    c.FullScreen({0.13f, 0.3f, 0.36f, 1}, {0.08f, 0.16f, 0.22f, 1});
    c.LabelAt(c.Word("Leaderboardsid"), {0, H - 230, W, 140}, 96, Color::White(), true,
              TextAlign::Center, 5);
    LocalLeaderboardService& service = LocalLeaderboardService::Get(c.engine);
    // The rows must come grouped by board, because a heading is drawn whenever the board id
    // changes; mixed rows would repeat headings.
    std::vector<LeaderboardRow> rows = service.Rows();
    // Rows are matched by name alone, so every row with this player's name is highlighted. Without
    // the setting the name is "Player".
    std::string me = c.engine.settings().GetString("leaderboardPlayer", "Player");
    // y is the bottom edge of the last thing drawn and moves down the screen from here.
    float rowH = 84, y = H - 330, left = W * 0.07f, width = W * 0.86f;
    if (rows.empty())
        c.LabelAt(c.Word(service.available() ? "BOARD_NoScores" : "BOARD_Offline"),
                  {left, y - rowH, width, rowH}, 54, {0.85f, 0.9f, 0.92f, 1});
    std::string board;
    for (const LeaderboardRow& r : rows) {
        // Rows that do not fit are dropped; there is no scrolling. With H = 1920 and a single
        // board, y starts at 1590, the heading takes 92.4 and 17 rows of 84 are drawn before y
        // falls below 144.
        if (y < 60 + rowH) break;  // the screen is full
        if (r.boardId != board) {
            board = r.boardId;
            y -= rowH * 1.1f;
            c.LabelAt(board, {left, y, width, rowH}, 56, {0.99f, 0.82f, 0.35f, 1}, true,
                      TextAlign::Left);
        }
        y -= rowH;
        bool mine = r.player == me;
        // The box is 12 shorter than the row, which leaves a gap between neighbours, while y still
        // moves by the full rowH.
        c.RoundBox({left, y + 6, width, rowH - 12}, 20,
                   mine ? Color{0.99f, 0.9f, 0.55f, 1} : Color{1, 1, 1, 0.92f});
        c.LabelAt("#" + std::to_string(r.rank), {left + 20, y, width * 0.18f, rowH}, 48, kInk, true,
                  TextAlign::Left);
        c.LabelAt(r.player, {left + width * 0.2f, y, width * 0.5f, rowH}, 48, kInk, false,
                  TextAlign::Left);
        // Ends at 0.97 of the width and is right-aligned, so the digits of the scores line up.
        c.LabelAt(std::to_string(r.score), {left + width * 0.7f, y, width * 0.27f, rowH}, 48, kInk,
                  true, TextAlign::Right);
    }
    c.CloseControl();
}

/// The strip along the top that tells the player their progress is not being saved (the disk
/// is full or failing); it stays up until a save gets through.
void DrawSaveNotice(Ctx& c, const Screen& screen) {
    const float h = 150;
    // Screen y counts from the bottom, so the strip at the top starts at height - 150.
    OverlayRect strip{0, float(screen.height) - h, float(screen.width), h};
    float x, y, w, hh;
    c.map.Box(strip, &x, &y, &w, &hh);
    c.paint.FillConvex(Painter::RoundRect(x, y, w, hh, 0), Color{0.62f, 0.08f, 0.1f, 0.94f});
    c.LabelAt(c.Word("SAVE_Failing"), {40, strip.y + h * 0.45f, strip.w - 80, h * 0.5f}, 50,
              Color{1, 1, 1, 1}, true);
    c.LabelAt(c.Word("SAVE_FreeSpace"), {40, strip.y + 10, strip.w - 80, h * 0.42f}, 36,
              Color{1, 0.9f, 0.9f, 1});
}

}  // namespace

// Draws on top of what the renderer already holds, so call it after the game's own picture. The
// order inside is the stacking order: banner, then the one full-screen overlay, then the save
// notice.
void DrawOverlays(Engine& engine, SDL_Renderer* renderer, SdlText& text, const Viewport& vp) {
    ActiveOverlay top = TopOverlay(engine);
    bool banner = BannerShown(engine);
    bool saveNotice = engine.prefs().saveFailing();
    // On an ordinary frame with nothing to show it leaves before changing any renderer state.
    if (top.kind == OverlayKind::None && !banner && !saveNotice) return;
    // Needed for the translucent fills, such as the darkening behind the consent form, to mix with
    // the picture below.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    Painter paint(renderer);
    Screen screen = ScreenOf(engine);
    Ctx c{engine,
          paint,
          text,
          Mapper{vp, float(screen.height)},
          OverlayLayout::For(screen),
          float(engine.time().unscaledTime)};
    // The banner sits under a full-screen overlay, as a real one does.
    if (banner) DrawBanner(c);
    // At most one overlay is drawn per frame, the one TopOverlay reports. None still gets this far
    // when a banner or the save notice is up.
    switch (top.kind) {
        case OverlayKind::None:
            break;
        case OverlayKind::HouseAd:
            DrawHouseAd(c);
            break;
        case OverlayKind::RewardedVideo:
            DrawRewarded(c, top.ad);
            break;
        case OverlayKind::ConsentForm:
            DrawConsent(c);
            break;
        case OverlayKind::Leaderboard:
            DrawLeaderboard(c);
            break;
    }
    // Drawn last so that no ad, form or leaderboard can hide the warning.
    if (saveNotice) DrawSaveNotice(c, screen);
}

}  // namespace pelmora
