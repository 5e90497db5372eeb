/*
 * Draws named pictures into boxes on the current SDL render target, either shape by shape or by
 * copying a texture made earlier. Draw first tries a rendered thumbnail file, then asks Cached for
 * a texture, and falls back to DrawDirect when there is none; DrawTurned uses the same cache for
 * rotated or mirrored copies. Cached itself calls DrawDirect to fill a new texture, so both routes
 * share one drawing routine. LoadPictures has to run before anything can be drawn, and EndFrame is
 * meant to be called once a frame, since it ages the cache and restarts the drawn counter.
 */
#include "platform/sdl_sprites.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/log.h"
#include "platform/pictures.h"
#include "platform/sdl_painter.h"
#include "platform/sdl_text.h"

namespace pelmora {

namespace {

// Fixed colours of the drawn thumbnails; shape pictures carry their own fill and outline colours.
const Color kInk{0.2f, 0.15f, 0.25f, 1};
const Color kYellow{1.0f, 0.84f, 0.3f, 1};
const Color kRed{0.93f, 0.27f, 0.3f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kGreen{0.35f, 0.75f, 0.4f, 1};

// Multiplies channel by channel, so a white tint with alpha 1 changes nothing and a tint alpha of
// 0.5 halves the opacity.
Color Tinted(Color c, Color tint) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

/// One picture being drawn: the box, its centre and size.
struct Art {
    Painter& p;
    SdlText& text;
    Vec2 c;
    float s;  // the box's smaller side
    float w, h;
    Color tint;
    float ow;  // outline width

    Color T(Color col) const { return Tinted(col, tint); }
    // Offsets are fractions of the smaller side measured from the centre, so a picture keeps its
    // proportions in a box that is not square. Positive dy goes down the screen.
    Vec2 At(float dx, float dy) const { return c + Vec2{dx * s, dy * s}; }
};

/// Draws the shapes of `pic` into the box of `a`, in order.
void DrawShapes(Art& a, const Picture& pic) {
    const bool box = pic.boxFrame;
    // A boxFrame picture stretches with the box, while others stay square. In a 200x100 box the
    // point (0.5, 0.5) lands 100 right and 50 down of the centre with boxFrame, but 50 right and
    // 50 down without it.
    auto at = [&](Vec2 q) -> Vec2 {
        return box ? Vec2{a.c.x + q.x * a.w, a.c.y + q.y * a.h} : a.At(q.x, q.y);
    };
    auto mapped = [&](const std::vector<Vec2>& pts) {
        std::vector<Vec2> out;
        out.reserve(pts.size());
        for (Vec2 q : pts) out.push_back(at(q));
        return out;
    };
    // Widths and heights of rectangles and text boxes follow the same frame as the points. Radii,
    // line widths and text heights use a.s in both cases, so circles stay round and corners even
    // in a stretched box.
    const float sx = box ? a.w : a.s, sy = box ? a.h : a.s;
    for (const PictureShape& sh : pic.shapes) {
        const Color fill = a.T(sh.fill), ink = a.T(sh.outline);
        // outlineWidth is a multiple of the picture's common outline width. Zero means no outline,
        // which the branches below test with ow > 0.
        const float ow = sh.outlined ? a.ow * sh.outlineWidth : 0;
        switch (sh.kind) {
            case PictureShapeKind::Rect:
            case PictureShapeKind::RoundRect: {
                float bw = sh.size.x * sx, bh = sh.size.y * sy;
                Vec2 c = at(sh.at);
                float left = c.x - bw * 0.5f, top = c.y - bh * 0.5f;
                float r = sh.kind == PictureShapeKind::RoundRect ? sh.radius * a.s : 0;
                a.p.FillConvexOutlined(Painter::RoundRect(left, top, bw, bh, r), fill, ink, ow);
                // Stripes run top to bottom, inside the corners, shifted by the offset.
                for (int i = 0; i < sh.stripes; ++i) {
                    // Spreads the stripes evenly and wraps them at 1. The added 100 keeps the fmod
                    // result from going negative for offsets down to -100.
                    float u =
                        std::fmod(float(i) / float(sh.stripes) + sh.stripeOffset + 100.0f, 1.0f);
                    float sw = sh.stripeWidth * bw;
                    // A stripe that would stick out past the right edge is dropped, not cut. With
                    // 4 stripes, offset 0.1 and stripeWidth 0.2, u is 0.1, 0.35, 0.6 and 0.85; the
                    // last would end at 1.05 and is skipped.
                    if (u * bw + sw > bw) continue;
                    a.p.Rect(left + u * bw, top + r * 0.3f, sw, bh - r * 0.6f, a.T(sh.stripeColor));
                }
                break;
            }
            case PictureShapeKind::Circle:
                a.p.Circle(at(sh.at), sh.radius * a.s, fill, ink, ow);
                break;
            case PictureShapeKind::Ellipse: {
                float ang = sh.angle * kPi / 180.0f;
                float rx = sh.radii.x * a.s, ry = sh.radii.y * a.s;
                // The outline is a larger ellipse beneath the fill, so it has to be drawn first. A
                // translucent fill lets the ink show through.
                if (ow > 0) a.p.Ellipse(at(sh.at), rx + ow, ry + ow, ang, ink);
                a.p.Ellipse(at(sh.at), rx, ry, ang, fill);
                break;
            }
            case PictureShapeKind::Polygon: {
                auto pts = mapped(sh.points);
                if (Painter::IsConvex(pts)) {
                    a.p.FillConvexOutlined(pts, fill, ink, ow);
                } else {
                    // A concave polygon is outlined by stroking its edge, with the first point
                    // repeated to close the loop. The fill comes afterwards and covers the part of
                    // the stroke that lies inside.
                    if (ow > 0) {
                        auto closed = pts;
                        closed.push_back(pts.front());
                        a.p.Polyline(closed, ow, ink);
                    }
                    a.p.FillPolygon(pts, fill);
                }
                break;
            }
            case PictureShapeKind::Line:
            case PictureShapeKind::Arc: {
                std::vector<Vec2> pts;
                if (sh.kind == PictureShapeKind::Line) {
                    pts = mapped(sh.points);
                } else {
                    // Angles are in degrees from the right-hand side and grow clockwise, because y
                    // points down: 0 to 90 runs from the right to the bottom. Ten straight
                    // segments approximate the curve at any size.
                    float a0 = sh.from * kPi / 180.0f, a1 = sh.to * kPi / 180.0f;
                    for (int i = 0; i <= 10; ++i) {
                        float t = a0 + (a1 - a0) * float(i) / 10.0f;
                        pts.push_back(at(sh.at) + Vec2{std::cos(t) * sh.radius * a.s,
                                                       std::sin(t) * sh.radius * a.s});
                    }
                }
                // Polyline is given half the line's width, so the ink pass at r + ow shows ow
                // pixels on each side of the fill pass drawn over it.
                float r = sh.width * 0.5f * a.s;
                if (ow > 0) a.p.Polyline(pts, r + ow, ink);
                a.p.Polyline(pts, r, fill);
                break;
            }
            case PictureShapeKind::Text: {
                TextStyle st;
                st.sizePx = sh.height * a.s;
                st.color = fill;
                st.bold = sh.bold;
                st.wrap = false;
                float bw = sh.size.x * sx, bh = sh.size.y * sy;
                Vec2 c = at(sh.at);
                // sh.at is the middle of the text box, while Draw takes its top-left corner. The
                // text uses only the fill colour; the shape's outline plays no part.
                a.text.Draw(sh.text, c.x - bw * 0.5f, c.y - bh * 0.5f, bw, bh, st);
                break;
            }
        }
    }
}

/// A small picture of a level from its number: a sky of its own hue, a floor, a prop and two
/// little characters, with the number on a badge.
void DrawThumbnail(Art& a, int number, const std::string& mode) {
    float x = a.c.x - a.w * 0.5f, y = a.c.y - a.h * 0.5f;
    // The unsigned product wraps around, which is well defined, so a given number and mode give
    // the same sky and shirts every time. Mixing in the mode lets equal numbers from different
    // modes look different.
    uint32_t hsh = uint32_t(number) * 2654435761u + HashText(mode);
    Color sky = PaletteColor(hsh);
    a.p.Gradient(x, y, a.w, a.h, Lighter(sky, 0.25f), Lighter(sky, 0.75f));
    float floorY = y + a.h * 0.74f;
    a.p.Rect(x, floorY, a.w, a.h - (floorY - y), {0.55f, 0.8f, 0.45f, 1});
    a.p.Rect(x, floorY, a.w, std::max(2.0f, a.h * 0.02f), {0.35f, 0.6f, 0.3f, 1});
    // The prop and characters are measured in tenths of the box height and stand on the floor
    // line. For a height of 100, u is 10, the floor is 74 down, and a head's fill reaches up to
    // 38.5.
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
        // Takes remainder 3 and also the negative remainders that C++ gives for negative numbers.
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
        // Picks each shirt from its own two bits of the hash, bits 4-5 for the left character and
        // 7-8 for the right, so the two vary separately.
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
    // The text box starts at 0.3 br and is 2 br wide, so its middle falls on the badge's centre at
    // 1.3 br.
    a.text.Draw(std::to_string(number), x + br * 0.3f, y + br * 0.3f, br * 2, br * 2, st);
}

/// The number after the last '/' of a thumbnail's name and the part before it.
void DrawThumbnailNamed(Art& a, const std::string& name) {
    size_t slash = name.rfind('/');
    // The mode keeps its trailing slash: "abc/12" splits into "abc/" and 12. Without a slash the
    // mode is empty and the whole name is read as the number; atoi gives 0 when no digits lead.
    std::string mode = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    DrawThumbnail(a, std::atoi(name.c_str() + (slash == std::string::npos ? 0 : slash + 1)), mode);
}

}  // namespace

SpriteArt::SpriteArt(SDL_Renderer* renderer, SdlText& text) : renderer_(renderer), text_(text) {}

// Must run while the SDL renderer still exists, because destroying a renderer also frees its
// textures.
SpriteArt::~SpriteArt() {
    for (auto& [name, e] : cache_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [name, t] : thumbs_)
        if (t) SDL_DestroyTexture(t);
}

// thumbs_ is keyed by name without the folder, so old entries, including remembered misses, have
// to go or the new folder would not be looked at for those names.
void SpriteArt::SetThumbnailFolder(const std::string& folder) {
    thumbFolder_ = folder;
    for (auto& [name, t] : thumbs_)
        if (t) SDL_DestroyTexture(t);
    thumbs_.clear();
}

void SpriteArt::LoadPictures(Content& content, Log* log) {
    pictures_ = std::make_unique<PictureSet>();
    std::vector<std::string> errors;
    pictures_->Load(content, &errors);
    if (log)
        for (const std::string& e : errors) log->Error(e);
    // Cache keys hold name, size and tint but not the picture's content, so textures of the old
    // set must be dropped or they would go on being shown. Thumbnails come from files and are
    // kept.
    for (auto& [name, e] : cache_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    cache_.clear();
}

// Like the three lookups below, answers as if the name were unknown while no picture set is loaded
// or the name is empty.
bool SpriteArt::Knows(const std::string& name) const {
    return pictures_ && !name.empty() && pictures_->Draws(name);
}

std::string SpriteArt::DrawingOf(const std::string& name) const {
    return pictures_ && !name.empty() ? pictures_->DrawingOf(name) : std::string();
}

const FigureStyle* SpriteArt::Look(const std::string& name) const {
    return pictures_ && !name.empty() ? pictures_->Look(name) : nullptr;
}

bool SpriteArt::WidgetColor(const std::string& name, Color* out) const {
    return pictures_ && !name.empty() && pictures_->WidgetColor(name, out);
}

// Looks for each file once and remembers the result, even a null one, so a missing thumbnail costs
// no disk access every frame. A file added later is noticed only after SetThumbnailFolder clears
// the map. The texture stays owned by thumbs_.
SDL_Texture* SpriteArt::Thumbnail(const std::string& name) {
    if (thumbFolder_.empty()) return nullptr;
    auto it = thumbs_.find(name);
    if (it != thumbs_.end()) return it->second;
    SDL_Texture* t = nullptr;
    std::string file = thumbFolder_ + "/" + name + ".png";
    std::error_code ec;
    // The error_code overload reports a failed lookup as not existing instead of throwing.
    if (std::filesystem::exists(file, ec)) t = IMG_LoadTexture(renderer_, file.c_str());
    thumbs_[name] = t;
    return t;
}

// Draws straight to the current target without the cache. Returns false for an unknown or empty
// picture, a box under one pixel on either side, or a picture whose draw name is not handled here.
bool SpriteArt::DrawDirect(Painter& paint, const std::string& name, float x, float y, float w,
                           float h, Color tint) {
    const Picture* pic = pictures_ ? pictures_->Find(name) : nullptr;
    if (!pic || (pic->shapes.empty() && pic->draw.empty()) || w < 1 || h < 1) return false;
    float s = std::min(w, h);
    // The outline is 3.5 % of the smaller side, kept between 1 and 4 pixels: a side of 20 gives 1,
    // 80 gives 2.8 and 200 gives 4.
    Art a{paint, text_, {x + w * 0.5f, y + h * 0.5f},      s, w,
          h,     tint,  std::clamp(s * 0.035f, 1.0f, 4.0f)};
    ++drawn_;
    if (pic->draw == "thumbnail")
        DrawThumbnailNamed(a, name);
    else if (pic->draw.empty())
        DrawShapes(a, *pic);
    else
        return false;  // a figure part: the stage drawing draws it with its character
    return true;
}

bool SpriteArt::Draw(const std::string& name, float x, float y, float w, float h, Color tint) {
    const Picture* pic = pictures_ ? pictures_->Find(name) : nullptr;
    if (!pic || (pic->shapes.empty() && pic->draw.empty()) || w < 1 || h < 1) return false;
    if (pic->draw == "thumbnail") {
        if (SDL_Texture* t = Thumbnail(name)) {
            // A rendered level picture, cropped to the box's aspect around its middle.
            int tw = 0, th = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
            float aspect = w / h;
            SDL_Rect src{0, 0, tw, th};
            // Cuts the sides off a picture that is too wide, otherwise the top and bottom. A
            // 400x300 texture in a square box uses the middle 300 pixels, starting at x = 50.
            if (float(tw) / float(th) > aspect) {
                src.w = int(float(th) * aspect);
                src.x = (tw - src.w) / 2;
            } else {
                src.h = int(float(tw) / aspect);
                src.y = (th - src.h) / 2;
            }
            SDL_FRect dst{x, y, w, h};
            // The colour modulation stays on the shared texture, so it is set before every copy;
            // otherwise the previous caller's tint would carry over.
            SDL_SetTextureColorMod(t, Uint8(tint.r * 255), Uint8(tint.g * 255),
                                   Uint8(tint.b * 255));
            SDL_RenderCopyF(renderer_, t, &src, &dst);
            ++drawn_;
            return true;
        }
    }
    SDL_Texture* t = Cached(name, w, h, tint);
    if (!t) {
        Painter paint(renderer_);
        return DrawDirect(paint, name, x, y, w, h, tint);
    }
    // The texture has a one-pixel margin around the picture, so the target grows by one pixel on
    // each side to put the picture itself at x, y.
    SDL_FRect dst{x - 1, y - 1, w + 2, h + 2};
    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    return true;
}

bool SpriteArt::DrawTurned(const std::string& name, Vec2 centre, float w, float h, float degrees,
                           bool mirror, Color tint) {
    // A turn too small to see goes through Draw, which also handles thumbnails. Past this point
    // only pictures made of shapes are accepted.
    if (std::fabs(degrees) < 0.05f && !mirror)
        return Draw(name, centre.x - w * 0.5f, centre.y - h * 0.5f, w, h, tint);
    const Picture* pic = pictures_ ? pictures_->Find(name) : nullptr;
    if (!pic || pic->shapes.empty() || !pic->draw.empty() || w < 1 || h < 1) return false;
    SDL_Texture* t = Cached(name, w, h, tint);
    if (!t) {
        // No texture to turn: drawn upright rather than not at all.
        Painter paint(renderer_);
        return DrawDirect(paint, name, centre.x - w * 0.5f, centre.y - h * 0.5f, w, h, tint);
    }
    SDL_FRect dst{centre.x - w * 0.5f - 1, centre.y - h * 0.5f - 1, w + 2, h + 2};
    // The null centre makes SDL turn the copy about the middle of dst, which is the given centre;
    // positive degrees turn clockwise.
    SDL_RenderCopyExF(renderer_, t, nullptr, &dst, double(degrees), nullptr,
                      mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return true;
}

SDL_Texture* SpriteArt::Cached(const std::string& name, float w, float h, Color tint) {
    // Drawn once per size and tint into a texture, then copied. Sizes above 48 px go in steps
    // of about 4 %, so a zooming camera reuses a few textures instead of making one a frame;
    // the copy stretches the texture by at most that step.
    auto step = [](float v) {
        // Both branches round up, so the copy shrinks the texture rather than enlarging it. Widths
        // 98, 99 and 100 all give 102, from 48 * 1.04^19 = 101.13, and so share one texture.
        if (v <= 48) return int(std::ceil(v));
        return int(
            std::ceil(48.0f * std::pow(1.04f, std::ceil(std::log(v / 48.0f) / std::log(1.04f)))));
    };
    int iw = step(w) + 2, ih = step(h) + 2;
    char key[96];
    std::snprintf(key, sizeof key, "|%dx%d|%02x%02x%02x%02x", iw, ih, int(tint.r * 255),
                  int(tint.g * 255), int(tint.b * 255), int(tint.a * 255));
    // The tint, alpha included, is painted into the texture, so it belongs in the key; a steadily
    // changing tint makes a new texture for each distinct value.
    std::string k = name + key;
    auto it = cache_.find(k);
    if (it == cache_.end()) {
        Entry e;
        e.w = iw;
        e.h = ih;
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      iw, ih);
        if (e.texture) {
            // This can happen in the middle of a frame, so the caller's target and clip are saved,
            // and the clip is lifted so that it cannot cut the picture being made.
            SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
            SDL_Rect clip;
            SDL_RenderGetClipRect(renderer_, &clip);
            SDL_SetRenderTarget(renderer_, e.texture);
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            // Clears to transparent white rather than transparent black, so half-covered edge
            // pixels mix with white and do not gain a dark fringe.
            SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 0);
            SDL_RenderClear(renderer_);
            Painter paint(renderer_);
            DrawDirect(paint, name, 1, 1, float(iw - 2), float(ih - 2), tint);
            // Takes back the count DrawDirect added while filling the texture; the increment at
            // the end then counts one picture whether the texture is new or reused.
            --drawn_;
            SDL_SetRenderTarget(renderer_, prev);
            // SDL reports an empty rectangle when clipping is off, so a zero width means there is
            // no clip to put back.
            if (clip.w > 0) SDL_RenderSetClipRect(renderer_, &clip);
        }
        // A failed creation is stored too, as a null texture. Callers then draw directly, and
        // creation is not tried again while the entry stays in use.
        it = cache_.emplace(k, e).first;
    }
    it->second.lastFrame = frame_;
    ++drawn_;
    return it->second.texture;
}

// Drops textures unused for more than 240 frames: one last used in frame 10 goes when frame_
// reaches 251. Null entries age out the same way, which allows another attempt. The drawn count
// has to be read before this call resets it.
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
