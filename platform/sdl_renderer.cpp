/*
 * Draws one frame of a scene through SDL: the window is cleared, the game's screen is fitted
 * inside it with bars, then come the world, the UI canvases, the sprites above the UI and the
 * overlays. The world pass turns scene components into a list of drawing closures, sorts them,
 * records their shapes, drops those hidden behind opaque boxes and paints sky only where rows stay
 * open. The UI pass walks each canvas tree parent first, so draw order follows the hierarchy. Both
 * share the viewport, a mapping that flips y, and a geometry cache that is fed during the frame
 * and closed at its end.
 */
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
#include "platform/pictures.h"
#include "platform/render.h"
#include "platform/sdl_overlays.h"
#include "platform/sdl_painter.h"
#include "platform/sdl_sprites.h"
#include "platform/sdl_text.h"
#include "platform/sdl_window.h"
#include "platform/ui.h"
#include "platform/view_bounds.h"

namespace pelmora {
namespace {

/// A blast's burst stays full this long, seconds of its play, then shrinks away over kBurstFade.
constexpr float kBurstHold = 0.25f;
// This divides the time in the flash formula, so it must stay above zero. With a hold of 0.25 the
// burst is full until 0.25 s, half size at 0.5 s and gone at 0.75 s.
constexpr float kBurstFade = 0.5f;

/// True when `o` sits inside a character (an Animator on it or an ancestor).
bool InsideCharacter(const GameObject& o) {
    // The walk starts at the object itself and goes up to the root. Colliders and meshes found to
    // be inside a character are skipped by the world pass, because the drawn figure stands in for
    // them.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Animator>()) return true;
    // A character's root: its body capsule is the animated figure's, not a prop.
    for (const Transform* ch : o.transform().children())
        if (ch->gameObject().GetComponent<Animator>()) return true;
    return false;
}

/// How a character looks: the clothes and hair of its FigureLook (from the picture set), then
/// what its body material says (girl with the skirt, blue team, zombie, dead, any colour).
struct Look {
    FigureStyle st;
    bool girl = false, zombie = false, dead = false;
};

// The picture set's look is laid down first and the body material then overrides parts of it. Only
// one material branch runs, in the order dead, zombie, girl, blue, skin tone, any other colour. A
// character without a mesh renderer keeps the look as it is, or the default style when it has
// none.
Look LookOf(const GameObject& character, const SpriteArt& art) {
    Look k;
    bool dressed = false;
    if (const auto* fl = character.GetComponent<FigureLook>())
        if (const FigureStyle* st = art.Look(fl->look)) {
            k.st = *st;
            dressed = true;
        }
    const MeshRenderer* body = nullptr;
    // The body is looked for at a fixed place first, the first child of the first child, and only
    // then anywhere below the character. A second mesh such as a prop could otherwise be taken for
    // the body.
    if (Transform* model = character.transform().GetChild(0))
        if (Transform* mesh = model->GetChild(0))
            body = mesh->gameObject().GetComponent<MeshRenderer>();
    if (!body) body = character.GetComponentInChildren<MeshRenderer>();
    if (!body) return k;
    Color m = const_cast<MeshRenderer*>(body)->material().color;
    std::string name = body->materialName();
    // Lower case makes the word tests below ignore the case of the material name. The cast matters
    // because tolower is undefined for a negative char.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return name.find(w) != std::string::npos; };
    // These are substring tests and can hold together. A material named "DeadGirl" sets both
    // flags: the dead branch picks the colours, while the girl flag still makes the callers draw a
    // skirt.
    k.girl = has("girl") || has("woman");
    k.zombie = has("zombie");
    k.dead = has("dead") || has("die");
    // A skirt mesh shown on the figure makes a girl whatever the colour.
    for (const MeshRenderer* mr : character.GetComponentsInChildren<MeshRenderer>())
        if (mr->gameObject().activeInHierarchy() && mr->mesh.find("skirt") != std::string::npos)
            k.girl = true;
    FigureStyle& st = k.st;
    if (k.dead) {
        // Greyed out in the dead material's hue, the look's parts kept.
        auto grey = [&](Color c) { return Mix(c, m, 0.6f); };
        st.skin = Mix(m, {0.85f, 0.85f, 0.88f, 1}, 0.5f);
        // Pointers let one loop rewrite the colours in place. Skin is set on its own above, and
        // the glasses are not in the list, so they keep their colour on a dead figure.
        for (Color* c : {&st.shirt, &st.pants, &st.hair, &st.hatColor, &st.tie, &st.stripes,
                         &st.skirt, &st.beard, &st.shoes})
            *c = grey(*c);
    } else if (k.zombie) {
        st.skin = m;
        st.shirt = Mix(st.shirt, {0.55f, 0.45f, 0.4f, 1}, 0.7f);
        st.pants = Mix(st.pants, {0.35f, 0.33f, 0.42f, 1}, 0.7f);
        st.hair = Darker(m, 0.45f);
    } else if (k.girl) {
        // A girl's look keeps its own dress; any other look is dressed in the girl material.
        bool girlsLook = st.hasSkirt || st.hairStyle == "long" || st.hairStyle == "ponytail" ||
                         st.hairStyle == "bob";
        // One sign is enough to keep the look's own dress: a skirt, or long, ponytail or bob hair.
        // Without any of them the shirt, skirt and hair style are all replaced.
        if (!girlsLook) {
            st.shirt = m;
            st.hasSkirt = true;
            st.skirt = Lighter(m, 0.15f);
            st.hairStyle = "long";
        }
        // This reaches a look with girl's hair but no skirt, which gets one in a lighter shade of
        // its shirt. The branch above has already set hasSkirt, so the skirt colour it chose is
        // not overwritten here.
        if (!st.hasSkirt) st.skirt = Lighter(st.shirt, 0.15f);
        st.hasSkirt = true;
    } else if (has("blue")) {
        st.shirt = m;
    } else if (m.r > 0.8f && m.g > 0.6f && m.b > 0.5f && m.r > m.b) {
        // The normal body material is a skin tone: bare arms in an orange top, or the look.
        if (!dressed) st.skin = m;
    } else {
        // Any remaining body colour becomes the shirt. Pure white lands here too, since the skin
        // tone test wants red above blue: (1, 1, 1) fails it while (1, 0.8, 0.6) passes.
        st.shirt = m;
    }
    // A look that brings its own skirt raises the flag even when the material name says nothing.
    // The drawing code decides on the flag whether to draw a skirt and takes only the colour from
    // the style.
    if (k.st.hasSkirt) k.girl = true;
    return k;
}

// Works on its own copy, so the caller's string is untouched. Effect kinds go through it before
// they are matched against lower case words.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// ---- the view ---------------------------------------------------------------------------

struct SdlRenderer::View {
    // The rectangle of the game's screen inside the window, in window pixels. ToPx adds its offset
    // and ToWorld takes it away.
    Viewport vp;
    Vec2 centre;      // world
    float halfH = 5;  // world units
    float halfW = 5;
    // One factor serves both axes, so circles stay round. ToWorld divides by it, so it must not be
    // zero.
    float pxPerUnit = 1;
    // The default is the same colour that the world pass tests for, so a scene without a main
    // camera gets the bright blue sky.
    Color background{0.19f, 0.3f, 0.47f, 1};
    bool hasCamera = false;

    // World y grows upwards and window y downwards, hence the subtraction from halfH. With the
    // viewport at (0, 0), the centre at the origin, halfW 8, halfH 5 and 100 pixels per unit,
    // world (1, 2) lands at x = (1 + 8) * 100 = 900 and y = (5 - 2) * 100 = 300.
    Vec2 ToPx(Vec3 w) const {
        return {vp.x + (w.x - centre.x + halfW) * pxPerUnit,
                vp.y + (halfH - (w.y - centre.y)) * pxPerUnit};
    }
    // The exact inverse of ToPx, and the two must be changed together or clicks drift from what is
    // drawn. Window (900, 300) in the same example gives 9 - 8 = 1 and 5 - 3 = 2.
    Vec2 ToWorld(Vec2 px) const {
        return {(px.x - vp.x) / pxPerUnit - halfW + centre.x,
                halfH - (px.y - vp.y) / pxPerUnit + centre.y};
    }
};

// The camera's view (shared with the view check) placed on the window's viewport.
SdlRenderer::View SdlRenderer::ViewOf(Engine& engine, const Viewport& vp) {
    WorldView w = WorldView::Of(engine);
    View v;
    v.vp = vp;
    v.centre = w.centre;
    v.halfH = w.halfH;
    v.halfW = w.halfW;
    // The scale comes from the height alone: a viewport 720 pixels high showing 10 units gives 72
    // pixels per unit. The background is left at its default here, and Draw fills it in from the
    // camera.
    v.pxPerUnit = vp.h / (2 * w.halfH);
    v.hasCamera = w.hasCamera;
    return v;
}

SdlRenderer::SdlRenderer(SdlWindow& window, SdlText& text)
    : window_(window),
      text_(text),
      art_(std::make_unique<SpriteArt>(window.renderer(), text)),
      shapeCache_(std::make_unique<GeometryCache>(window.renderer())),
      geometry_(std::make_unique<Geometry>()) {}
// Defined where the types behind the make_unique members are complete, since deleting them needs
// their full definitions.
SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::SetThumbnailFolder(const std::string& folder) {
    art_->SetThumbnailFolder(folder);
}

// Picks the largest scale at which the whole game screen fits and centres it, leaving bars on one
// pair of sides. A 1280 x 720 screen in a 1000 x 1000 window gets scale min(0.78125, 1.389) =
// 0.78125, a size of 1000 x 562.5 and a top edge at 218.75, so the viewport need not sit on whole
// pixels.
Viewport SdlRenderer::ViewportFor(Engine& engine) const {
    Screen s = ScreenOf(engine);
    float ww = float(window_.width()), wh = float(window_.height());
    // The floor of 1 keeps a screen that reports a zero size from dividing by zero.
    float scale = std::min(ww / float(std::max(1, s.width)), wh / float(std::max(1, s.height)));
    Viewport vp;
    vp.scale = scale;
    vp.w = float(s.width) * scale;
    vp.h = float(s.height) * scale;
    vp.x = (ww - vp.w) * 0.5f;
    vp.y = (wh - vp.h) * 0.5f;
    return vp;
}

// Screen coordinates start at the bottom left, so y is measured up from the lower edge of the
// viewport. In the 1000 x 1000 window above, window (500, 500) becomes x = 500 / 0.78125 = 640 and
// y = 281.25 / 0.78125 = 360.
bool SdlRenderer::WindowToScreen(Engine& engine, Vec2 window, Vec2* screen) const {
    Viewport vp = ViewportFor(engine);
    float sx = (window.x - vp.x) / vp.scale;
    float sy = (vp.y + vp.h - window.y) / vp.scale;
    *screen = {sx, sy};
    Screen s = ScreenOf(engine);
    // The point is written out even when the result is false, so a drag that leaves the screen can
    // still be followed. All four edges count as inside.
    return sx >= 0 && sy >= 0 && sx <= float(s.width) && sy <= float(s.height);
}

// There is no bounds test here: a point on the bars gives a world position outside the camera's
// view.
Vec2 SdlRenderer::WindowToWorld(Engine& engine, Vec2 window) const {
    return ViewOf(engine, ViewportFor(engine)).ToWorld(window);
}

// The order of the calls is the layering: each later pass paints over the ones before it. The
// viewport is computed afresh every frame, so a resized window needs no extra call.
void SdlRenderer::Draw(Engine& engine) {
    SDL_Renderer* r = window_.renderer();
    // Pictures are loaded on the first frame, before any pass asks the art what it knows. While
    // loaded() stays false the attempt is repeated each frame.
    if (!art_->loaded()) art_->LoadPictures(engine.content(), &engine.log());
    // This colour fills the whole window, and since the later passes are clipped to the viewport,
    // it is what remains visible on the bars.
    SDL_SetRenderDrawColor(r, 24, 20, 36, 255);
    SDL_RenderClear(r);
    View v = ViewOf(engine, ViewportFor(engine));
    if (Camera* cam = Camera::main(engine)) v.background = cam->backgroundColor;
    SDL_Rect clip{int(std::floor(v.vp.x)), int(std::floor(v.vp.y)), int(std::ceil(v.vp.w)),
                  int(std::ceil(v.vp.h))};
    SDL_RenderSetClipRect(r, &clip);
    // The count starts over here, and each pass then adds what its own painter counted.
    shapes_ = 0;
    DrawWorld(engine, v);
    if (drawUi_) {
        DrawUi(engine, v.vp);
        DrawOverlaySprites(engine, v.vp);
        DrawOverlays(engine, r, text_, v.vp);  // ads and leaderboards cover everything
    }
    // The clip is lifted so that nothing drawn after this call is cut to the viewport. The caches
    // are told the frame is over only now, once every pass has drawn through them.
    SDL_RenderSetClipRect(r, nullptr);
    text_.EndFrame();
    art_->EndFrame();
    shapeCache_->EndFrame();
}

// ---- world ------------------------------------------------------------------------------

namespace {

/// One thing to draw, sorted by order then depth (farther first).
struct Item {
    // Sprites bring their own sorting order. Characters, bare colliders and meshes use 0, ropes 5
    // and effects 20.
    int order = 0;
    float depth = 0;
    // The place in the list when the item was added. It settles ties in order and depth, so
    // objects at the same depth do not swap places between frames.
    size_t seq = 0;
    // The closures refer to locals of the world pass, so they must run before it returns and must
    // not be kept for a later frame.
    std::function<void()> draw;
    bool shapesOnly = true;  // draws through the painter alone (its shapes can be cached)
};

// One character's skeleton for one draw, indexed by the bone's number: the position in window
// pixels and the world z, which tells near limbs from far ones.
struct Figure {
    Vec2 p[kBoneCount];
    float z[kBoneCount];
};

}  // namespace

// Both textures are owned here. SDL frees a renderer's textures along with the renderer, so this
// has to run while that renderer is still alive.
SdlRenderer::Cache::~Cache() {
    if (sky) SDL_DestroyTexture(sky);
    if (cloud) SDL_DestroyTexture(cloud);
}

// The sky gradient and the cloud are drawn once into textures and then copied each frame:
// large soft shapes are the slowest thing the software renderer draws.
void SdlRenderer::DrawSky(const Viewport& vp, Color top, Color bottom, float t, int fromRow,
                          int toRow) {
    SDL_Renderer* r = window_.renderer();
    int w = std::max(1, int(std::ceil(vp.w))), h = std::max(1, int(std::ceil(vp.h)));
    // The view size is part of the key, so a resized window rebuilds the sky and the cloud at the
    // new size instead of stretching the old ones.
    uint32_t key = HashText(std::to_string(w) + "x" + std::to_string(h) + std::to_string(top.r) +
                            std::to_string(top.g) + std::to_string(top.b) +
                            std::to_string(bottom.r) + std::to_string(bottom.g));
    // A missing sky texture also leads here, so a failed creation is tried again on the next call.
    // Both textures are always replaced as a pair.
    if (!cache_.sky || cache_.skyKey != key) {
        if (cache_.sky) SDL_DestroyTexture(cache_.sky);
        if (cache_.cloud) SDL_DestroyTexture(cache_.cloud);
        cache_.sky = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // The cloud is sized from the view's width: 1280 pixels give a texture of 435 x 204. The
        // lower limits keep the size valid in a tiny window.
        int cw = std::max(8, int(vp.w * 0.34f)), ch = std::max(4, int(vp.w * 0.16f));
        cache_.cloud =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cw, ch);
        cache_.skyKey = key;
        cache_.cloudW = cw;
        cache_.cloudH = ch;
        // Painting into a texture redirects the whole renderer. The current target and clip are
        // kept here and put back at the end, or the rest of the frame would land in the cloud
        // texture.
        SDL_Texture* prev = SDL_GetRenderTarget(r);
        SDL_Rect oldClip;
        SDL_RenderGetClipRect(r, &oldClip);
        Painter paint(r);
        if (cache_.sky) {
            SDL_SetTextureBlendMode(cache_.sky, SDL_BLENDMODE_NONE);  // opaque: a plain copy
            SDL_SetRenderTarget(r, cache_.sky);
            // The view's clip is in window coordinates and would cut off part of the texture, so
            // it is switched off for the painting.
            SDL_RenderSetClipRect(r, nullptr);
            paint.Gradient(0, 0, float(w), float(h), top, bottom);
        }
        if (cache_.cloud) {
            SDL_SetRenderTarget(r, cache_.cloud);
            SDL_RenderSetClipRect(r, nullptr);
            SDL_SetTextureBlendMode(cache_.cloud, SDL_BLENDMODE_BLEND);
            // The texture starts out fully transparent but white, so that soft or scaled edges of
            // the puffs fade out without a dark fringe.
            SDL_SetRenderDrawColor(r, 255, 255, 255, 0);
            SDL_RenderClear(r);
            // The puffs are all measured in k: a 435 pixel wide texture gives k = 69.6. The side
            // puffs reach 1.65 k from the middle, about a quarter of the width, so nothing touches
            // the border.
            float k = float(cw) * 0.16f, cx = float(cw) * 0.5f, cy = float(ch) * 0.45f;
            Color cloud{1, 1, 1, 1};
            paint.Circle({cx, cy}, k, cloud);
            paint.Circle({cx + k * 0.9f, cy + k * 0.2f}, k * 0.75f, cloud);
            paint.Circle({cx - k * 0.9f, cy + k * 0.25f}, k * 0.65f, cloud);
            paint.Ellipse({cx, cy + k * 0.45f}, k * 1.6f, k * 0.45f, 0, cloud);
            // The cloud itself is painted opaque and made see-through only when copied, so its
            // overlapping puffs do not show as darker seams.
            SDL_SetTextureAlphaMod(cache_.cloud, 190);
        }
        SDL_SetRenderTarget(r, prev);
        // SDL reports an empty rectangle when no clip was set. Setting that back would clip
        // everything away, so it is skipped.
        if (oldClip.w > 0) SDL_RenderSetClipRect(r, &oldClip);
    }
    // True when the viewport sits on whole pixels and matches the texture size. Only then does a
    // row of the texture equal a row of the window, which the partial copy needs.
    const bool whole = float(int(vp.x)) == vp.x && float(int(vp.y)) == vp.y && float(w) == vp.w &&
                       float(h) == vp.h;
    if (cache_.sky && whole && (fromRow > int(vp.y) || toRow < int(vp.y) + h)) {
        // Drawn one to one: only the rows asked for.
        int a = std::max(fromRow, int(vp.y)), b = std::min(toRow, int(vp.y) + h);
        if (b > a) {
            // Source rows count from the top of the viewport and target rows from the top of the
            // window. With the viewport at y 40 and rows 100 to 500 asked for, 400 rows are read
            // from row 60 and written at row 100.
            SDL_Rect src{0, a - int(vp.y), w, b - a}, dst{int(vp.x), a, w, b - a};
            SDL_RenderCopy(r, cache_.sky, &src, &dst);
        }
    } else if (cache_.sky) {
        // Between pixels the full sky is copied whatever rows were asked for. That costs time but
        // shows no difference, since the caller leaves out only rows that opaque boxes cover
        // later.
        SDL_FRect dst{vp.x, vp.y, vp.w, vp.h};
        SDL_RenderCopyF(r, cache_.sky, nullptr, &dst);
    } else {
        // Without a texture the gradient is painted straight into the view on each call, slower
        // but the same picture.
        Painter(r).Gradient(vp.x, vp.y, vp.w, vp.h, top, bottom);
    }
    if (!cache_.cloud) return;
    // Each cloud has its own start and speed, in view widths. The modulo of 1.3 less 0.15 keeps u
    // between -0.15 and 1.15, so a cloud leaves on the right before it comes back on the left. The
    // first one moves 0.006 widths a second and needs about 217 seconds for a round.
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

// Works in stages: gather items, sort them, record their shapes, find out from front to back what
// is hidden, lay the sky, and only then draw. Nothing of an item may be drawn during the
// gathering, or it would end up under the sky.
void SdlRenderer::DrawWorld(Engine& engine, const View& v) {
    Painter paint(window_.renderer());
    const float t = float(engine.time().unscaledTime);

    // Sky: the camera's background lightened into a soft gradient, with drifting clouds.
    Color bg = v.background;
    // Colours are compared with a small tolerance because they are floats. A match gets fixed sky
    // blues, while any other background is lightened in its own hue.
    bool defaultBg = std::fabs(bg.r - 0.19f) < 0.01f && std::fabs(bg.g - 0.3f) < 0.01f &&
                     std::fabs(bg.b - 0.47f) < 0.01f;
    Color top = defaultBg ? Color{0.42f, 0.7f, 0.95f, 1} : Lighter(bg, 0.15f);
    Color bottom = defaultBg ? Color{0.85f, 0.93f, 0.98f, 1} : Lighter(bg, 0.6f);
    std::vector<Item> items;
    // The list's size before the push becomes the item's sequence number. Gathering goes sprites,
    // colliders, meshes, characters, ropes, effects, so at equal order and depth a later kind is
    // drawn over an earlier one.
    auto add = [&](int order, float depth, std::function<void()> fn, bool shapesOnly = true) {
        items.push_back({order, depth, items.size(), std::move(fn), shapesOnly});
    };
    const float px = v.pxPerUnit;
    // Outlines grow with the zoom but stay between 1.5 and 4 pixels: 72 pixels per unit give 2.52.
    const float outlineW = std::clamp(px * 0.035f, 1.5f, 4.0f);
    // Set as soon as one object qualifies for drawing. If it is still false after the gathering,
    // the scene is shown as markers instead.
    bool anyRenderer = false;

    // Sprites.
    for (SpriteRenderer* sr : engine.FindObjectsOfType<SpriteRenderer>()) {
        if (!sr->isActiveAndEnabled()) continue;
        if (sr->sortingOrder >= kOverlayOrder) continue;  // drawn above the UI
        // A fallen character's body part is drawn here with its character; other pictures of
        // the set come from the sprite art.
        const std::string drawing = art_->DrawingOf(sr->sprite);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        const bool figurePart = drawing.rfind("figure-", 0) == 0;
        bool named = !figurePart && !sr->sprite.empty() && art_->Knows(sr->sprite);
        // A sprite with neither a shape nor a known picture leaves before the flag is set, so it
        // does not stop the marker view.
        if (sr->shape == SpriteShape::None && !named && !figurePart) continue;
        anyRenderer = true;
        // This reference belongs to one turn of the loop while the closures run after it. Each
        // closure therefore rebinds it in its capture list and takes the loop's pointers by value.
        Transform& tr = sr->transform();
        GameObject& go = sr->gameObject();
        // An effect's own shape is part of the effect picture.
        if (auto* pe = go.GetComponent<ParticleEffect>(); pe && !named) {
            // The effect loop further down still reads this sprite's colour and size. The flag is
            // already set by now, so a scene holding only a resting effect shows no markers.
            continue;
        }
        // A figure part without an owner is not lost: it falls through to the plain shapes at the
        // end of the loop.
        GameObject* ragdollOf = figurePart ? RagdollOwner(*sr) : nullptr;
        if (named) {
            add(
                sr->sortingOrder, tr.position().z,
                [&, sr, &tr = tr] {
                    Vec2 mn, mx;
                    sr->Bounds(&mn, &mx);
                    // World y points up, so the top left corner on screen is made of the smallest
                    // x and the largest y. That keeps the width and height positive.
                    Vec2 a = v.ToPx({mn.x, mx.y, 0}), b = v.ToPx({mx.x, mn.y, 0});
                    float w = b.x - a.x, h = b.y - a.y;
                    // The picture turns with its object (a car on a slope, a tumbling bomb) and
                    // mirrors with a negative x scale or flipX. The x axis on screen gives the
                    // turn; a mirrored object's axis points the other way.
                    Vec3 ls = tr.lossyScale();
                    // The object's own x axis, taken through its transform to the screen, carries
                    // the turn of its parents too. Screen y points down, so a quarter turn to the
                    // left gives the axis (0, -1) and -90 degrees.
                    Vec2 o = v.ToPx(tr.position()), ax = v.ToPx(tr.TransformPoint({1, 0, 0})) - o;
                    if (ls.x < 0) ax = ax * -1.0f;
                    // An axis shrunk to almost nothing has no direction, so such a picture is
                    // drawn upright.
                    float deg = ax.Length() > 1e-4f ? std::atan2(ax.y, ax.x) * 180.0f / kPi : 0;
                    // The two mirrors cancel out: flipX on an object with a negative x scale shows
                    // the picture unmirrored.
                    bool mirror = sr->flipX != (ls.x < 0);
                    art_->DrawTurned(sr->sprite, a + Vec2{w * 0.5f, h * 0.5f}, w, h, deg, mirror,
                                     sr->color);
                },
                false);
            continue;
        }
        if (ragdollOf) {
            // Each limb is an item of its own with its own depth, and it looks up the owner's
            // colours when it is drawn, so a change of material shows at once.
            add(sr->sortingOrder, tr.position().z, [&, sr, ragdollOf, drawing, &tr = tr] {
                // A limb of the fallen figure in the character's own colours.
                Look lk = LookOf(*ragdollOf, *art_);
                const FigureStyle& k = lk.st;
                const std::string part = drawing.substr(7);  // after "figure-"
                Color ink{0.18f, 0.14f, 0.2f, 1};
                auto world = [&](Vec2 local) { return v.ToPx(tr.TransformPoint(Vec3(local))); };
                float w = sr->size.x, h = sr->size.y;
                float ow = std::max(1.5f, outlineW * 0.8f);
                if (part == "head") {
                    Vec2 c = world({0, 0});
                    float r = 0.5f * std::max(w, h) * px;
                    paint.Circle(c, r, Soften(k.skin), ink, ow);
                    // Points from the middle of the head to its top on screen. Hair and eyes are
                    // placed along it, so they roll with the head.
                    Vec2 up = world({0, 0.5f * h}) - c;
                    paint.Circle(c + up * 0.45f, r * 0.7f, k.hair);
                    // Order matters here: the hair disc covers the top of the head, and this
                    // smaller skin disc then uncovers the face and leaves the hair as a rim above
                    // it.
                    paint.Circle(c, r * 0.82f, Soften(k.skin));
                    Vec2 side{-up.y, up.x};
                    for (float sgn : {-1.0f, 1.0f}) {
                        Vec2 e = c + side * (0.35f * sgn) + up * 0.05f;
                        float q = r * 0.14f;
                        // Two crossed strokes make the eye a cross, since a body that has come
                        // apart belongs to a fallen character.
                        paint.Capsule(e - Vec2{q, q}, e + Vec2{q, q}, std::max(1.0f, r * 0.06f),
                                      ink);
                        paint.Capsule(e - Vec2{q, -q}, e + Vec2{q, -q}, std::max(1.0f, r * 0.06f),
                                      ink);
                    }
                    return;
                }
                Color fill = part == "leg"       ? k.pants
                             : part == "forearm" ? (k.longSleeves ? k.shirt : k.skin)
                                                 : k.shirt;
                // The axis is shortened by the radius at both ends, so the round caps end at the
                // limb's full length. A part 0.2 wide and 0.6 long has radius 0.1 and an axis from
                // -0.2 to 0.2.
                float rad = 0.5f * w;
                paint.Capsule(world({0, -h * 0.5f + rad}), world({0, h * 0.5f - rad}), rad * px,
                              Soften(fill), ink, ow);
                // The skirt hangs from the torso piece because it has no body of its own. It
                // widens from the torso's width at the waist to 1.8 times that at the hem.
                if (part == "torso" && lk.girl)
                    paint.FillConvexOutlined(
                        {world({-w * 0.5f, -h * 0.1f}), world({w * 0.5f, -h * 0.1f}),
                         world({w * 0.9f, -h * 0.62f}), world({-w * 0.9f, -h * 0.62f})},
                        k.skirt, ink, ow);
            });
            continue;
        }
        add(sr->sortingOrder, tr.position().z, [&, sr, &tr = tr] {
            Color c = Soften(sr->color);
            Color o = Darker(c);
            float w = sr->size.x, h = sr->size.y;
            Vec3 ls = tr.lossyScale();
            // The corner radii are divided by these further down, so a flattened object must not
            // bring a zero scale.
            float sx = std::max(1e-4f, std::fabs(ls.x)), sy = std::max(1e-4f, std::fabs(ls.y));
            std::vector<Vec2> pts;
            auto world = [&](Vec2 local) { return v.ToPx(tr.TransformPoint(Vec3(local))); };
            switch (sr->shape) {
                case SpriteShape::Circle: {
                    Vec2 cpx = world({0, 0});
                    // The larger scaled side sets the radius, so an unevenly scaled circle is
                    // still drawn round rather than as an ellipse.
                    float rad = 0.5f * std::max(w * sx, h * sy) * px;
                    paint.Circle(cpx, rad, c, o, outlineW);
                    paint.Circle(cpx + Vec2{-rad * 0.3f, -rad * 0.3f}, rad * 0.28f,
                                 WithAlpha(Lighter(c, 0.5f), 0.6f));
                    return;
                }
                case SpriteShape::Capsule: {
                    // Scaled lengths decide which way the capsule lies. The radius is then
                    // measured in local units and multiplied by the scale across the axis, not
                    // along it.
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
                        // A concave outline is stroked first and filled afterwards, so the fill
                        // hides the inner half of the line. The first point is repeated to close
                        // the stroke, which an empty list does not have.
                        auto closed = pts;
                        if (!closed.empty()) closed.push_back(closed.front());
                        paint.Polyline(closed, outlineW, o);
                        paint.FillPolygon(pts, c);
                    }
                    return;
                // Boxes come here, and so does a figure part that has neither a shape nor an
                // owner.
                default: {
                    // Rounded box: corners of about 0.12 units, smaller on thin boxes.
                    float rw = std::min(0.12f, 0.25f * std::min(w * sx, h * sy));
                    auto local = Painter::RoundRect(-w * 0.5f, -h * 0.5f, w, h, 0);
                    // The radius is divided by the scale because the transform multiplies it
                    // again. At scale (4, 1) a corner of 0.12 gives rx 0.03 and ry 0.12, which is
                    // round on screen.
                    float rx = rw / sx, ry = rw / sy;
                    std::vector<Vec2> rr;
                    int seg = 4;
                    Vec2 cs[4] = {{w * 0.5f - rx, h * 0.5f - ry},
                                  {-w * 0.5f + rx, h * 0.5f - ry},
                                  {-w * 0.5f + rx, -h * 0.5f + ry},
                                  {w * 0.5f - rx, -h * 0.5f + ry}};
                    // Four quarter arcs of five points each run counter-clockwise from the top
                    // right. Arc k starts at k * 90 degrees, so the order of the corners in cs
                    // must stay as it is or the outline crosses itself.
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
        // Triggers are zones and not bodies, so they stay invisible. An object with any sprite
        // renderer is left to the sprite loop, even if that sprite is switched off.
        if (!col->isActiveAndEnabled() || col->isTrigger() || go.GetComponent<SpriteRenderer>() ||
            InsideCharacter(go))
            continue;
        anyRenderer = true;
        Transform& tr = go.transform();
        // The colour follows from the name, so an object keeps it from frame to frame and objects
        // of the same name match. A material replaces it.
        Color c = PaletteColor(HashText(go.name()));
        if (auto* mr = go.GetComponent<MeshRenderer>()) c = mr->material().color;
        add(0, tr.position().z, [&, col, c, &tr = tr] {
            Color fill = Soften(c), o = Darker(fill);
            auto world = [&](Vec2 local) { return v.ToPx(tr.TransformPoint(Vec3(local))); };
            Vec3 ls = tr.lossyScale();
            // A radius cannot be stretched two ways, so round parts take the larger of the two
            // scales.
            float sm = std::max(std::fabs(ls.x), std::fabs(ls.y));
            if (auto* cap = dynamic_cast<CapsuleCollider2D*>(col)) {
                Vec2 sz = cap->size(), off = cap->offset();
                bool vert = cap->direction() == CapsuleDirection2D::Vertical;
                float rad = 0.5f * (vert ? sz.x : sz.y);
                // The length between the cap centres cannot go below zero, so a capsule wider than
                // it is long becomes a circle. A vertical one of 1 x 2 gets radius 0.5 and centres
                // at -0.5 and 0.5.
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
                    // The dark line is wider by the outline width and lies below the coloured one,
                    // so half of that width shows on either side.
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
        // A mesh on an object with a collider is left to the collider loop, which reads this
        // material for its colour. Drawing it here as well would paint the object twice.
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
                    // The stripes sit a sixth of the width apart and slide with the offset. Adding
                    // 10 keeps the value positive for offsets below that, since fmod keeps the
                    // sign: offset 0.25 puts the first stripe at 0.75.
                    float u = std::fmod(float(i) / 6.0f - off.x + 10.0f, 1.0f);
                    // A stripe is 0.08 wide, so one that starts beyond 0.92 would stick out over
                    // the right edge.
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
        // Only what FigureOf calls a character: the camera rig's bone-named transforms must
        // not show up as a figure hovering over the stage.
        if (FigureShape shape; !FigureOf(*an, &shape)) continue;
        anyRenderer = true;
        // The whole figure is a single item, so another object is either behind all of it or in
        // front of all of it and never slips between its limbs.
        add(0, an->transform().position().z, [&, an] {
            Figure f;
            for (int b = 0; b < kBoneCount; ++b) {
                Vec3 w = an->BonePosition(Bone(b));
                f.p[b] = v.ToPx(w);
                f.z[b] = w.z;
            }
            GameObject* root = &an->gameObject();
            // LookOf expects the object that holds the model, which is the animator's parent. An
            // animator at the top of the scene stands in for itself.
            if (Transform* parent = an->transform().parent()) root = &parent->gameObject();
            Look lk = LookOf(*root, *art_);
            const FigureStyle& st = lk.st;
            Color cloth = Soften(st.shirt), skin = st.skin;
            bool girl = lk.girl, dead = lk.dead;
            Color ink{0.18f, 0.14f, 0.2f, 1};
            auto P = [&](Bone b) { return f.p[int(b)]; };
            // The distance from hips to head sets every thickness of the body. At 60 pixels a limb
            // is 8.4 and its outline 3 pixels; when the two bones nearly meet, 0.8 world units are
            // used instead.
            float L = Distance(P(Bone::Hips), P(Bone::Head));
            if (L < 2) L = 0.8f * px;
            float limb = std::max(2.5f, L * 0.14f);
            float ow = std::max(1.5f, L * 0.05f);
            Color pants = Soften(st.pants), far = Darker(cloth, 0.8f);
            Color sleeve = st.longSleeves ? cloth : skin;
            // Larger z is farther away. The depths of hand and foot are added, so the side that
            // lies farther back overall is drawn behind the body.
            bool leftFar = f.z[int(Bone::LeftHand)] + f.z[int(Bone::LeftFoot)] >
                           f.z[int(Bone::RightHand)] + f.z[int(Bone::RightFoot)];
            auto leg = [&](bool left, Color c, Color shoe) {
                Bone u = left ? Bone::LeftUpperLeg : Bone::RightUpperLeg;
                Bone l = left ? Bone::LeftLowerLeg : Bone::RightLowerLeg;
                Bone ft = left ? Bone::LeftFoot : Bone::RightFoot;
                paint.Capsule(P(u), P(l), limb, c, ink, ow);
                paint.Capsule(P(l), P(ft), limb * 0.92f, c, ink, ow);
                Vec2 toe = P(ft) + Vec2{0, limb * 0.3f};
                paint.Ellipse(toe, limb * 1.35f, limb * 0.75f, 0, shoe);
            };
            // The lower arm has its own colour because short sleeves leave it bare. The hand
            // always takes the plain skin colour, even on the darkened far arm.
            auto arm = [&](bool left, Color c, Color lower) {
                Bone u = left ? Bone::LeftUpperArm : Bone::RightUpperArm;
                Bone l = left ? Bone::LeftLowerArm : Bone::RightLowerArm;
                Bone h = left ? Bone::LeftHand : Bone::RightHand;
                paint.Capsule(P(u), P(l), limb * 0.85f, c, ink, ow);
                paint.Capsule(P(l), P(h), limb * 0.78f, lower, ink, ow);
                paint.Circle(P(h), limb * 0.95f, skin, ink, ow);
            };
            // Far limbs first, then the body, the near limbs and the head.
            Color shoes = Soften(st.shoes);
            leg(leftFar, Darker(pants, 0.85f), Darker(shoes, 0.85f));
            arm(leftFar, far, st.longSleeves ? far : Darker(skin, 0.92f));
            leg(!leftFar, pants, shoes);
            Vec2 hips = P(Bone::Hips), chest = P(Bone::Chest), neck = P(Bone::Neck);
            // The skirt goes down before the torso, so the shirt overlaps its waist.
            if (girl) {
                Vec2 d = hips - chest;
                // A length of at least one pixel avoids dividing by zero when chest and hips fall
                // on the same spot.
                float len = std::max(1.0f, d.Length());
                Vec2 n{-d.y / len, d.x / len};
                // The hem hangs past the hips by 0.55 of the distance from chest to hips and leans
                // with the body, because it follows the spine and not the screen.
                Vec2 hem = hips + d * 0.55f;
                std::vector<Vec2> skirt = {hips + n * (limb * 1.6f), hips - n * (limb * 1.6f),
                                           hem - n * (limb * 3.0f), hem + n * (limb * 3.0f)};
                paint.FillConvexOutlined(skirt, Soften(st.skirt), ink, ow);
            }
            paint.Capsule(hips, chest, limb * 1.9f, cloth, ink, ow);
            paint.Capsule(chest, neck, limb * 1.7f, cloth, ink, ow);
            {
                // Stripes across the shirt and a tie down its front, along the spine.
                Vec2 d = neck - hips;
                float len = std::max(1.0f, d.Length());
                Vec2 along = d * (1.0f / len), across{-along.y, along.x};
                if (st.hasStripes)
                    for (float u : {0.22f, 0.48f, 0.74f}) {
                        Vec2 c = hips + d * u;
                        paint.Capsule(c - across * (limb * 1.55f), c + across * (limb * 1.55f),
                                      limb * 0.32f, Soften(st.stripes));
                    }
                if (st.hasTie) {
                    Vec2 knot = neck - along * (limb * 0.5f);
                    Vec2 tip = hips + d * 0.3f;
                    paint.FillConvexOutlined(
                        {knot - across * (limb * 0.35f), knot + across * (limb * 0.35f),
                         tip + across * (limb * 0.55f), tip - along * limb,
                         tip - across * (limb * 0.55f)},
                        Soften(st.tie), ink, ow * 0.6f);
                }
            }
            // The near arm comes after the shirt, its stripes and the tie, so it passes in front
            // of them.
            arm(!leftFar, cloth, sleeve);
            // Head: a round face on the head bone, looking the way the character faces.
            FigureShape shape;
            // The result needs no test: this item exists only because the same call succeeded
            // while gathering.
            FigureOf(*an, &shape);
            float hr = shape.headRadius * px;
            Vec2 centre = v.ToPx(Vec3(shape.headCentre));
            Vec3 fwd = an->transform().rotation().Rotate({0, 0, 1});
            // 1 means facing right, -1 left and 0 straight at or away from the viewer. Hair, face
            // and hats are shifted by it, which makes a flat head seem to turn.
            float look = std::clamp(fwd.x, -1.0f, 1.0f);
            // A forward axis that points mostly into the depth shows the back of the head, so the
            // face is left out.
            bool away = fwd.z > 0.7f;
            Color hair = st.hair;
            const std::string& hs = st.hairStyle;
            Vec2 back = centre + Vec2{-look * hr * 0.35f, 0};
            // Behind the head: a hood, long hair, a bob, a ponytail.
            if (st.hat == "hood")
                paint.Circle(centre + Vec2{-look * hr * 0.2f, -hr * 0.1f}, hr * 1.3f,
                             Darker(cloth, 0.85f), ink, ow);
            if (hs == "long" || (girl && hs != "ponytail" && hs != "bob" && hs != "bald"))
                // Falls behind the far shoulder, not under the chin.
                paint.Ellipse(back + Vec2{-look * hr * 0.2f, hr * 0.22f}, hr * 1.05f, hr * 1.0f, 0,
                              hair);
            if (hs == "bob")
                paint.Ellipse(back + Vec2{0, hr * 0.1f}, hr * 1.12f, hr * 0.95f, 0, hair);
            if (hs == "ponytail") {
                // The side is taken as a full 1 or -1 and not from `look` itself, as a character
                // facing the viewer would otherwise have the ponytail in the middle of the head.
                Vec2 tie = centre + Vec2{-(look >= 0 ? 1.0f : -1.0f) * hr * 0.95f, -hr * 0.35f};
                paint.Ellipse(tie + Vec2{-(look >= 0 ? 1.0f : -1.0f) * hr * 0.3f, hr * 0.55f},
                              hr * 0.35f, hr * 0.75f, (look >= 0 ? 0.35f : -0.35f), hair);
                paint.Circle(tie, hr * 0.3f, hair);
            }
            // The face circle covers the middle of the hair drawn so far, so only what reaches
            // past the head stays visible.
            paint.Circle(centre, hr, skin, ink, ow);
            if (st.hasBeard && !away)
                paint.Ellipse(centre + Vec2{look * hr * 0.3f, hr * 0.55f}, hr * 0.7f, hr * 0.45f, 0,
                              Soften(st.beard));
            // The hair on top, by style.
            Vec2 crown = centre + Vec2{-look * hr * 0.25f, -hr * 0.55f};
            if (hs == "spiky") {
                // Five triangles stand side by side and lean outwards with their distance from the
                // middle. The ellipse after the loop hides where they begin.
                for (int i = -2; i <= 2; ++i) {
                    Vec2 b0 = crown + Vec2{float(i) * hr * 0.34f, hr * 0.1f};
                    paint.FillConvex({b0 + Vec2{-hr * 0.22f, 0}, b0 + Vec2{hr * 0.22f, 0},
                                      b0 + Vec2{float(i) * hr * 0.1f, -hr * 0.55f}},
                                     hair);
                }
                paint.Ellipse(crown, hr * 0.95f, hr * 0.45f, 0, hair);
            } else if (hs == "curly") {
                for (int i = 0; i < 7; ++i) {
                    // The angle runs from 180 to 360 degrees, where the sine is negative. Screen y
                    // points down, so the seven curls lie over the upper half of the head.
                    float a = kPi * (1.0f + float(i) / 6.0f);
                    paint.Circle(centre + Vec2{std::cos(a) * hr * 0.85f - look * hr * 0.15f,
                                               std::sin(a) * hr * 0.8f},
                                 hr * 0.32f, hair);
                }
            } else if (hs != "bald") {
                // Any style without a branch of its own, the long ones and unknown names included,
                // gets this plain cap. Only "bald" leaves the head bare.
                paint.Ellipse(crown, hr * 0.95f, hr * 0.5f, 0, hair);
            }
            if (!away) {
                float ex = look * hr * 0.45f;
                // The eyes move towards the side the face looks to and close up as it turns. For a
                // head radius of 20 in full profile, ex is 9 and the gap 3.6, so they sit 5.4 and
                // 12.6 pixels from the middle.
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
                    // The hash of the path shifts the clock by up to 9.6 seconds, so characters do
                    // not blink together. The eyes are at a fifth of their height for 0.12 of
                    // every 3.7 seconds.
                    paint.Ellipse(e1, hr * 0.12f, hr * 0.17f * blink, 0, ink);
                    paint.Ellipse(e2, hr * 0.12f, hr * 0.17f * blink, 0, ink);
                }
                if (st.hasGlasses) {
                    Color g = st.glasses;
                    float gr = hr * 0.22f, gw = std::max(1.0f, hr * 0.06f);
                    std::vector<Vec2> ring;
                    for (Vec2 e : {e1, e2}) {
                        ring.clear();
                        // The last of the 17 points falls on the first, which closes the ring.
                        for (int i = 0; i <= 16; ++i) {
                            float a = 2 * kPi * float(i) / 16.0f;
                            ring.push_back(e + Vec2{std::cos(a) * gr, std::sin(a) * gr});
                        }
                        paint.Polyline(ring, gw, g);
                    }
                    paint.Capsule(e1 + Vec2{gr, 0}, e2 - Vec2{gr, 0}, gw, g);
                }
                Vec2 m = centre + Vec2{ex, hr * 0.42f};
                std::vector<Vec2> smile;
                // The arc runs from 27 to 153 degrees. With y pointing down its middle hangs low
                // and makes a smile, and the dead face turns the sign to bend it the other way.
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
            // Hats last, over the hair.
            Color hat = Soften(st.hatColor);
            if (st.hat == "cap") {
                std::vector<Vec2> dome;
                for (int i = 0; i <= 12; ++i) {
                    // Half a circle over the head again. The fill joins the last point to the
                    // first, which gives the flat lower edge.
                    float a = kPi * (1.0f + float(i) / 12.0f);
                    dome.push_back(centre + Vec2{std::cos(a) * hr * 1.02f,
                                                 std::sin(a) * hr * 0.95f - hr * 0.2f});
                }
                paint.FillConvexOutlined(dome, hat, ink, ow);
                // The peak points where the face looks. From behind it is centred and wider, so it
                // still shows on both sides.
                float dir = away ? 0.0f : (look >= 0 ? 1.0f : -1.0f);
                paint.Ellipse(centre + Vec2{dir * hr * 0.75f, -hr * 0.22f},
                              hr * (away ? 0.9f : 0.75f), hr * 0.16f, 0, Darker(hat, 0.8f));
            } else if (st.hat == "beanie") {
                std::vector<Vec2> dome;
                for (int i = 0; i <= 12; ++i) {
                    float a = kPi * (1.0f + float(i) / 12.0f);
                    dome.push_back(centre + Vec2{std::cos(a) * hr * 1.05f,
                                                 std::sin(a) * hr * 1.15f - hr * 0.25f});
                }
                paint.FillConvexOutlined(dome, hat, ink, ow);
                paint.FillConvexOutlined(
                    Painter::RoundRect(centre.x - hr * 1.1f, centre.y - hr * 0.5f, hr * 2.2f,
                                       hr * 0.38f, hr * 0.15f),
                    Darker(hat, 0.82f), ink, ow * 0.7f);
                paint.Circle(centre + Vec2{0, -hr * 1.45f}, hr * 0.25f, Lighter(hat, 0.4f), ink,
                             ow * 0.7f);
            } else if (st.hat == "tophat") {
                // Crown, band and brim are drawn in this order, so the brim covers the lower edge
                // of the crown. A hood has no branch here because it was drawn behind the head.
                paint.FillConvexOutlined(
                    Painter::RoundRect(centre.x - hr * 0.7f, centre.y - hr * 2.0f, hr * 1.4f,
                                       hr * 1.45f, hr * 0.08f),
                    hat, ink, ow);
                paint.Rect(centre.x - hr * 0.7f, centre.y - hr * 0.9f, hr * 1.4f, hr * 0.22f,
                           Lighter(hat, 0.35f));
                paint.Ellipse(centre + Vec2{0, -hr * 0.55f}, hr * 1.2f, hr * 0.18f, 0,
                              Darker(hat, 0.85f));
            }
        });
    }

    // Lines (ropes).
    for (LineRenderer* lr : engine.FindObjectsOfType<LineRenderer>()) {
        if (!lr->isActiveAndEnabled() || lr->positionCount() < 2) continue;
        anyRenderer = true;
        // Order 5 puts ropes above the props and characters of order 0, whatever their depth.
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

    // Effects while they play: each kind its own little animation of puffs, drops or shapes.
    for (ParticleEffect* pe : engine.FindObjectsOfType<ParticleEffect>()) {
        if (!pe->isActiveAndEnabled() || !pe->isPlaying()) continue;
        anyRenderer = true;
        // Order 20 with a depth far in front puts effects over the rest of the world, apart from
        // sprites with a higher order.
        add(20, -1000, [&, pe] {
            Vec2 c = v.ToPx(pe->transform().position());
            GameObject& go = pe->gameObject();
            std::string kind = Lower(pe->kind);
            auto* shape = go.GetComponent<SpriteRenderer>();
            Color own = shape ? shape->color : Color{0.8f, 0.8f, 0.78f, 1};
            // An effect with a sprite takes its colour and extent from it. One without uses a pale
            // grey and a spread of one unit.
            float spread = shape ? std::max(shape->size.x, shape->size.y) : 1.0f;
            // Each particle is worked out from this seed and the clock, so nothing has to be
            // stored between frames and two effects do not look alike.
            uint32_t seed = HashText(go.path());
            float unit = px * std::max(0.3f, std::fabs(pe->transform().lossyScale().x));
            // Seconds since this object started playing, from a per-object clock.
            float age = std::fmod(t + float(seed % 1000) * 0.001f, 1000.0f);
            auto has = [&](const char* w) { return kind.find(w) != std::string::npos; };
            // Kinds are matched by substring and the first match wins, so the order of these tests
            // decides for a name that holds two of the words.
            if (has("explo") || has("boom")) {
                // A jagged yellow-orange burst with dark smoke rolling out of it. The burst
                // flashes and dies down within the first second; the smoke rolls on, so what
                // the blast threw (a body, a car) shows through it. With the motion reduced it
                // neither throbs nor spins.
                const bool calm = engine.settings().GetBool("reducedMotion");
                float pulse = calm ? 1.0f : 0.85f + 0.15f * std::sin(age * 20.0f);
                float spin = calm ? 0.0f : age;
                float r = spread * 0.5f * unit * pulse;
                const float flash =
                    std::clamp(1.0f - (pe->elapsed() - kBurstHold) / kBurstFade, 0.0f, 1.0f);
                // The three layers shrink to 1, 0.72 and 0.44 of the radius and go from red to
                // pale yellow. Once the flash has reached zero none of them is drawn.
                for (int layer = 0; layer < 3 && flash > 0; ++layer) {
                    std::vector<Vec2> star;
                    int spikes = 12;
                    float k = 1.0f - 0.28f * float(layer);
                    // Every second of the 24 points is pulled in to 0.62 of the radius. That makes
                    // the star concave, so it needs the general polygon fill.
                    for (int i = 0; i < spikes * 2; ++i) {
                        float ang = kPi * float(i) / float(spikes) + float(layer) * 0.3f + spin;
                        float rr = r * flash * k * (i % 2 ? 0.62f : 1.0f);
                        star.push_back(c + Vec2{std::cos(ang) * rr, std::sin(ang) * rr});
                    }
                    Color col = layer == 0   ? Color{0.95f, 0.35f, 0.12f, 0.95f}
                                : layer == 1 ? Color{1.0f, 0.65f, 0.15f, 1}
                                             : Color{1.0f, 0.95f, 0.55f, 1};
                    paint.FillPolygon(star, col);
                }
                for (int i = 0; i < 10; ++i) {
                    // Unsigned arithmetic wraps around by definition, which makes it fit for
                    // scattering the puffs. The low digits give the phase and higher bits the
                    // angle, from 0 to 6.27 radians, nearly a full turn.
                    uint32_t hh = seed * 2654435761u + uint32_t(i) * 40503u;
                    float life = std::fmod(age * 0.5f + float(hh % 1000) / 1000.0f, 1.0f);
                    float ang = float((hh >> 10) % 628) / 100.0f;
                    Vec2 p = c + Vec2{std::cos(ang), std::sin(ang) - 0.8f * life} *
                                     (r * (0.6f + 0.9f * life));
                    paint.Circle(p, r * (0.18f + 0.2f * life),
                                 WithAlpha({0.35f, 0.33f, 0.35f, 1}, 0.6f * (1 - life)));
                }
                // Leaves before the loop below, which would add sparks to the blast.
                return;
            }
            for (int i = 0; i < 14; ++i) {
                uint32_t h = seed * 2654435761u + uint32_t(i) * 40503u;
                float phase = float(h % 1000) / 1000.0f;
                // A particle lives 1.25 seconds and then starts again at once. The phases differ,
                // so the stream has no gaps.
                float life = std::fmod(age * 0.8f + phase, 1.0f);
                float ang = float((h >> 10) % 628) / 100.0f;
                Vec2 dir{std::cos(ang), std::sin(ang)};
                // The remainder is turned into an int before 100 is taken away, as an unsigned
                // difference would wrap instead of going negative. The result runs from -1 to
                // 0.99.
                float side = float(int((h >> 20) % 200) - 100) / 100.0f;
                if (has("smoke") || has("fart") || has("contempt")) {
                    Color puff = shape ? Mix(own, {0.85f, 0.85f, 0.82f, 1}, 0.3f)
                                       : Color{0.78f, 0.78f, 0.75f, 1};
                    Vec2 p = c + Vec2{side * unit * spread * 0.6f, -life * unit * 1.4f};
                    float r = unit * spread * (0.2f + 0.35f * life);
                    paint.Circle(p, r, WithAlpha(Darker(puff, 0.85f), 0.5f * (1 - life)));
                    paint.Circle(p + Vec2{-r * 0.2f, -r * 0.2f}, r * 0.7f,
                                 WithAlpha(puff, 0.6f * (1 - life)));
                } else if (has("blood")) {
                    // The drop flies out at a steady speed while the squared term pulls it down
                    // ever faster, which bends its path like a fall.
                    Vec2 p = c + dir * (life * unit * 0.9f) + Vec2{0, life * life * unit};
                    float r = unit * 0.08f * (1.2f - life);
                    paint.Circle(p, r, {0.82f, 0.08f, 0.14f, 1 - life * 0.8f});
                    paint.Circle(p + Vec2{-r * 0.3f, -r * 0.3f}, r * 0.35f,
                                 {1, 0.5f, 0.5f, 1 - life});
                } else if (has("love") || has("heart")) {
                    Vec2 p =
                        c + Vec2{side * unit * 0.6f + std::sin(life * 9 + phase * 6) * unit * 0.08f,
                                 -life * unit * 1.8f};
                    float sz = unit * 0.13f * (0.7f + 0.5f * std::sin(life * kPi));
                    Color pink{1, 0.38f, 0.58f, 1 - life};
                    paint.Circle(p + Vec2{-sz * 0.5f, 0}, sz * 0.6f, pink);
                    paint.Circle(p + Vec2{sz * 0.5f, 0}, sz * 0.6f, pink);
                    // Two circles and a triangle below them form the heart. All three share a
                    // colour and fade together, and the triangle is slightly wider than the
                    // circles' centres to close the sides.
                    paint.FillConvex({p + Vec2{-sz * 1.05f, sz * 0.2f},
                                      p + Vec2{sz * 1.05f, sz * 0.2f}, p + Vec2{0, sz * 1.3f}},
                                     pink);
                } else if (has("note")) {
                    if (i % 2) continue;
                    Vec2 p = c + Vec2{side * unit * 0.7f, -life * unit * 1.6f};
                    float sz = unit * 0.1f;
                    Color ink{0.25f, 0.2f, 0.45f, 1 - life};
                    paint.Ellipse(p, sz * 0.7f, sz * 0.5f, -0.4f, ink);
                    paint.Capsule(p + Vec2{sz * 0.6f, 0}, p + Vec2{sz * 0.6f, -sz * 2.2f},
                                  sz * 0.12f, ink);
                    paint.Capsule(p + Vec2{sz * 0.6f, -sz * 2.2f}, p + Vec2{sz * 1.4f, -sz * 1.6f},
                                  sz * 0.12f, ink);
                } else if (has("rain")) {
                    // Drops fall from 1.5 units above the effect to 1.5 units below it in one
                    // lifetime.
                    Vec2 p = c + Vec2{side * unit * 1.5f, (life - 0.5f) * unit * 3.0f};
                    paint.Capsule(p, p + Vec2{-unit * 0.03f, unit * 0.15f},
                                  std::max(1.0f, unit * 0.02f), {0.5f, 0.7f, 1, 0.7f});
                } else if (has("anger")) {
                    // Only particles 0, 3, 6, 9 and 12 are drawn, since each mark is made of four
                    // strokes.
                    if (i % 3) continue;
                    Vec2 p = c + Vec2{side * unit * 0.4f, -life * unit * 0.8f};
                    float sz = unit * 0.12f * (0.6f + life);
                    for (int q = 0; q < 4; ++q) {
                        float a0 = kPi * 0.5f * float(q) + kPi * 0.25f;
                        Vec2 m = p + Vec2{std::cos(a0), std::sin(a0)} * sz * 0.6f;
                        paint.Capsule(m - Vec2{std::sin(a0), -std::cos(a0)} * sz * 0.4f,
                                      m + Vec2{std::sin(a0), -std::cos(a0)} * sz * 0.4f,
                                      std::max(1.0f, sz * 0.15f), {0.9f, 0.15f, 0.2f, 1 - life});
                    }
                } else if (has("fire")) {
                    Vec2 p = c + Vec2{side * unit * spread * 0.3f, -life * unit * 0.9f};
                    float r = unit * 0.18f * (1 - life);
                    // The flame goes from yellow to red as it rises, and its radius shrinks to
                    // nothing by the end of its life.
                    Color col = Mix({1, 0.9f, 0.3f, 1}, {0.95f, 0.3f, 0.1f, 1}, life);
                    paint.FillConvex(
                        {p + Vec2{-r, 0}, p + Vec2{0, -r * 2.2f}, p + Vec2{r, 0}, p + Vec2{0, r}},
                        WithAlpha(col, 1 - life * 0.7f));
                } else {
                    // Sparks: short bright streaks flying out.
                    Vec2 p = c + dir * (life * unit * 0.8f);
                    paint.Capsule(p, p + dir * (unit * 0.12f * (1 - life)),
                                  std::max(1.0f, unit * 0.025f), {1, 0.92f, 0.5f, 1 - life});
                }
            }
        });
    }

    // Before any renderer exists in a scene, each leaf object is a soft marker of its scale,
    // so a scene of bare transforms still shows where things are.
    if (!anyRenderer) {
        // The sky is drawn at once here, because the later sky step runs only for scenes with
        // renderers. The hill below is painted directly as well, while the markers wait in the
        // list and come out on top.
        DrawSky(v.vp, top, bottom, t);
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            // Only leaves are marked. An object with children is taken as a group, and its
            // children are visited instead.
            if (o.transform().children().empty()) {
                Transform& tr = o.transform();
                Vec3 s = tr.lossyScale();
                Color c = PaletteColor(HashText(o.name()));
                bool round = std::fabs(std::fabs(s.x) - std::fabs(s.y)) < 1e-3f;
                add(0, tr.position().z, [&, c, round, &tr = tr] {
                    Vec3 ls = tr.lossyScale();
                    float w = std::fabs(ls.x) * px, h = std::fabs(ls.y) * px;
                    Vec2 cp = v.ToPx(tr.position());
                    // An object too small to see on both axes is shown 12 pixels wide, so that it
                    // can still be found.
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
        // The ground is the world's zero height. When that lies below the view there is no hill to
        // paint.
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
    // Each item's shapes are recorded first, so that what a later opaque box covers (the sky
    // behind a backdrop, props behind a wall) is not drawn at all.
    if (recorded_.size() < items.size()) recorded_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // The buffers are kept from frame to frame to reuse their memory, so each is emptied
        // first. Picture items need this too, or shapes from an earlier frame would stay in their
        // slot.
        recorded_[i].clear();
        if (!items[i].shapesOnly) continue;
        // Between this call and TakeRecording the painter stores shapes instead of drawing them,
        // which is why only items that use nothing but the painter may run here.
        paint.BeginRecording();
        items[i].draw();
        paint.TakeRecording(&recorded_[i]);
    }
    std::vector<bool> hidden(items.size(), false);
    std::vector<SDL_Rect> covers;  // the opaque boxes of the items after the one looked at
    // A single box has to cover the whole area. Two boxes that cover it only together do not
    // count, which at worst draws something unseen.
    auto covered = [&covers](float x0, float y0, float x1, float y1) {
        for (const SDL_Rect& c : covers)
            if (x0 >= float(c.x) && y0 >= float(c.y) && x1 <= float(c.x + c.w) &&
                y1 <= float(c.y + c.h))
                return true;
        return false;
    };
    // Runs from the front item to the back one, so the list holds only boxes that will be drawn
    // later than the item being tested.
    for (size_t i = items.size(); i-- > 0;) {
        const Geometry& g = recorded_[i];
        // Pictures take no part: their extent is not recorded, so they are neither hidden nor used
        // to hide others.
        if (!items[i].shapesOnly || (g.verts.empty() && g.boxes.empty())) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const SDL_Vertex& q : g.verts) {
            x0 = std::min(x0, q.position.x);
            y0 = std::min(y0, q.position.y);
            x1 = std::max(x1, q.position.x);
            y1 = std::max(y1, q.position.y);
        }
        for (const Geometry::Box& b : g.boxes) {
            x0 = std::min(x0, float(b.rect.x));
            y0 = std::min(y0, float(b.rect.y));
            x1 = std::max(x1, float(b.rect.x + b.rect.w));
            y1 = std::max(y1, float(b.rect.y + b.rect.h));
        }
        // A pixel of margin: vertices are rounded to the pixel grid.
        hidden[i] = covered(x0 - 2, y0 - 2, x1 + 2, y1 + 2);
        if (hidden[i]) continue;
        // Only boxes are collected as covers, because a round or slanted shape would leave parts
        // of its bounds open.
        for (const Geometry::Box& b : g.boxes) covers.push_back(b.rect);
    }
    if (anyRenderer && !covered(v.vp.x, v.vp.y, v.vp.x + v.vp.w, v.vp.y + v.vp.h)) {
        // Rows that boxes across the whole view cover from its top or bottom (a backdrop, a
        // floor) get no sky under them, and a view they cover together none at all.
        int left = int(std::floor(v.vp.x)), right = int(std::ceil(v.vp.x + v.vp.w));
        int skyTop = int(std::floor(v.vp.y)), skyBottom = int(std::ceil(v.vp.y + v.vp.h));
        // Repeats until nothing changes, since a box may touch the open rows only after another
        // has moved their edge. For rows 0 to 600 with boxes 200-400 and 0-200 in that order, the
        // first pass moves the top to 200 and the second to 400. Each cut shrinks the range, so
        // the loop ends.
        for (bool cut = true; cut && skyTop < skyBottom;) {
            cut = false;
            for (const SDL_Rect& c : covers) {
                // A box narrower than the view leaves sky beside it, so it cannot take whole rows
                // away.
                if (c.x > left || c.x + c.w < right) continue;
                if (c.y <= skyTop && c.y + c.h > skyTop) skyTop = c.y + c.h, cut = true;
                if (c.y < skyBottom && c.y + c.h >= skyBottom) skyBottom = c.y, cut = true;
            }
        }
        if (skyTop < skyBottom) DrawSky(v.vp, top, bottom, t, skyTop, skyBottom);
    }
    // The shapes go through the geometry cache: props that stay put are copied from a
    // texture, moving ones drawn as one batch.
    for (size_t i = 0; i < items.size(); ++i) {
        // Pictures and shapes go out in one loop in sorted order, so a picture between two shapes
        // stays between them.
        if (!items[i].shapesOnly)
            items[i].draw();
        else if (!hidden[i])
            shapeCache_->Submit(recorded_[i]);
    }
    shapes_ += paint.shapes;
}

// ---- UI ---------------------------------------------------------------------------------

void SdlRenderer::DrawUi(Engine& engine, const Viewport& vp) {
    Painter paint(window_.renderer());
    // The world view, for world-space canvases.
    View wv = ViewOf(engine, vp);

    std::vector<Canvas*> roots;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled()) continue;
        Transform* up = c->transform().parent();
        bool nested = false;
        // Nested canvases are reached while walking their outer canvas, so listing them as roots
        // too would draw them twice.
        for (; up; up = up->parent())
            if (up->gameObject().GetComponent<Canvas>()) nested = true;
        if (!nested) roots.push_back(c);
    }
    // Canvases with the same order keep the order in which they were found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    for (Canvas* canvas : roots) {
        bool world = canvas->worldSpace;
        // World canvases are in world units: one laid out in pixels (the speech bubble) says so
        // with its own scale (0.01), which the rectangles and font sizes already carry, so
        // drawing and taps agree.
        auto toPx = [&](Vec2 p) -> Vec2 {
            if (world) return wv.ToPx(Vec3(p));
            // Canvas units start at the bottom left of the game screen. This undoes
            // WindowToScreen, so a tap lands on the widget that is drawn there.
            return {vp.x + p.x * vp.scale, vp.y + vp.h - p.y * vp.scale};
        };
        float unitPx = world ? wv.pxPerUnit : vp.scale;
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            // An inactive object ends the walk, so its children are hidden with it.
            if (!o.activeInHierarchy()) return;
            UiRect* rect = o.GetComponent<UiRect>();
            // A picture without a rectangle fills its parent's size around its own position.
            UiRect* sizeFrom = rect;
            if (!rect && o.GetComponent<Image>())
                for (Transform* up = o.transform().parent(); up && !sizeFrom; up = up->parent())
                    sizeFrom = up->gameObject().GetComponent<UiRect>();
            if (sizeFrom && sizeFrom->isActiveAndEnabled()) {
                // The widget's shapes go through the geometry cache; pictures and letters are
                // cached on their own, so the shapes so far are put down before each of them.
                paint.BeginRecording();
                // Call this before drawing anything that bypasses the painter, or shapes recorded
                // earlier would come out on top of it. It expects an open recording and leaves a
                // new one open.
                auto putShapes = [&] {
                    paint.TakeRecording(geometry_.get());
                    shapeCache_->Submit(*geometry_);
                    paint.BeginRecording();
                };
                Box2 drawn;
                UiDrawRect(o, &drawn);
                Vec2 mn = drawn.min, mx = drawn.max;
                Vec2 a = toPx({mn.x, mx.y}), b = toPx({mx.x, mn.y});
                // Taking the smaller corner and the absolute size keeps the rectangle valid
                // whichever way the corners come out.
                float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
                float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
                // Corners take 28 percent of the shorter side up to a limit. At scale 1 a box 60
                // pixels high gets 16.8, and one of 200 x 200 stops at 26.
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
                // Only a button can be unusable here. A picture or text without one is never
                // greyed out.
                bool usable = true;
                if (button) usable = button->IsInteractable();

                // The whole view is darkened, not just the widget's rectangle, and before the
                // widget itself so that it stays bright.
                if (image && image->dimBehind && image->isActiveAndEnabled()) {
                    putShapes();
                    paint.Rect(float(vp.x), float(vp.y), float(vp.w), float(vp.h),
                               {0.05f, 0.04f, 0.1f, 0.55f});
                }
                bool white = image && image->color.r > 0.99f && image->color.g > 0.99f &&
                             image->color.b > 0.99f;
                bool art = image && image->isActiveAndEnabled() && art_->Knows(image->sprite) &&
                           image->color.a > 0.001f;
                if (art) {
                    Color tint = image->color;
                    if (!usable) tint = Mix(tint, {0.55f, 0.55f, 0.58f, tint.a}, 0.6f);
                    putShapes();
                    art_->Draw(image->sprite, x, y, w, h, tint);
                } else if (image && image->isActiveAndEnabled() && image->color.a > 0.001f) {
                    Color c = image->color;
                    // An untinted button or panel takes the colour the picture set gives its
                    // sprite.
                    Color given;
                    // The set is asked only for a white image, so a colour given by the scene is
                    // not replaced. An unknown sprite keeps its white.
                    if (white && art_->WidgetColor(image->sprite, &given)) c = given;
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
                        // A partly filled image is drawn as a bar: a pale trough over the full
                        // width with the filled part on top, growing from the left.
                        float fw = w * std::clamp(image->fillAmount, 0.0f, 1.0f);
                        paint.FillConvex(Painter::RoundRect(x, y, w, h, radius),
                                         WithAlpha(Darker(c, 0.4f), 0.35f * c.a));
                        // A sliver of up to one pixel is left out. The radius is held to half the
                        // filled width, as corners larger than that would overlap.
                        if (fw > 1)
                            paint.FillConvex(
                                Painter::RoundRect(x, y, fw, h, std::min(radius, fw * 0.5f)), c);
                    } else {
                        bool panel = w * h > 0.2f * vp.w * vp.h;
                        bool fullScreen = w >= vp.w * 0.98f && h >= vp.h * 0.98f;
                        // A picture that fills the screen is a plain rectangle, since rounded
                        // corners would let the world show through at the edges.
                        if (fullScreen)
                            paint.Rect(x, y, w, h, c);
                        else
                            paint.FillConvexOutlined(Painter::RoundRect(x, y, w, h, radius), c,
                                                     WithAlpha(Darker(c, 0.6f), c.a),
                                                     panel ? ow : ow * 0.6f);
                    }
                } else if (button && !label) {
                    // A button with no image to draw and no text of its own would be invisible, so
                    // it gets a default yellow face.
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
                    // The filled part is never narrower than the track is high, so its round ends
                    // keep their shape at small values. At zero it is left out.
                    if (k > 0)
                        paint.FillConvex(
                            Painter::RoundRect(x, ty, std::max(th, w * k), th, th * 0.5f),
                            {0.45f, 0.8f, 0.45f, 1});
                    // Without a knob a slider that cannot be moved looks like a progress bar.
                    if (slider->interactable)
                        paint.Circle({x + w * k, y + h * 0.5f}, std::max(th * 0.8f, h * 0.45f),
                                     {1, 1, 1, 1}, ink, ow * 0.6f);
                }
                if (scroll && scroll->isActiveAndEnabled()) {
                    // The longer side of the rectangle tells which way the bar runs.
                    bool vertical = h >= w;
                    float sz = std::clamp(scroll->size, 0.05f, 1.0f);
                    float val = std::clamp(scroll->value(), 0.0f, 1.0f);
                    paint.FillConvex(Painter::RoundRect(x, y, w, h, std::min(w, h) * 0.5f),
                                     {0.2f, 0.2f, 0.3f, 0.25f});
                    if (vertical) {
                        // Value 1 is at the top. On a bar 200 pixels high with size 0.25 the
                        // handle is 50 pixels, 0 below the top at value 1 and 150 below it at
                        // value 0.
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
                    // The box is a square of the shorter side at the left edge, which leaves the
                    // rest of a wide toggle free for its label.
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
                    // With a caption object set the selected text is left to that object, and
                    // drawing it here too would double the letters.
                    if (!drop->captionText) {
                        TextStyle st;
                        st.sizePx = h * 0.45f;
                        st.color = ink;
                        putShapes();
                        text_.Draw(drop->selectedText(), x + h * 0.3f, y, w - h * 1.1f, h, st);
                    }
                }
                if (input && input->isActiveAndEnabled()) {
                    if (!image)
                        paint.FillConvexOutlined(
                            Painter::RoundRect(x, y, w, h, radius * 0.6f), {1, 1, 1, 1},
                            input->isFocused() ? Color{0.3f, 0.6f, 1, 1} : ink, ow * 0.7f);
                    // A text component on the same object draws the content further down, so the
                    // field writes it only when there is none.
                    if (!label) {
                        TextStyle st;
                        st.sizePx = h * 0.45f;
                        st.color = ink;
                        st.align = TextAlign::Left;
                        putShapes();
                        text_.Draw(input->text, x + h * 0.25f, y, w - h * 0.5f, h, st);
                    }
                }
                if (label && label->isActiveAndEnabled() && !label->text.empty()) {
                    TextStyle st;
                    Vec3 ls = o.transform().lossyScale();
                    // On a world canvas the object's scale turns layout pixels into units: font
                    // size 60 at scale 0.01 and 72 pixels per unit gives 43.2 pixels.
                    st.sizePx = float(label->fontSize) * unitPx * std::fabs(ls.y);
                    st.color = label->color;
                    if (button && !usable) st.color = WithAlpha(st.color, 0.6f);
                    st.bold = button != nullptr || label->fontSize >= 48;
                    st.align = label->alignment == "left"    ? TextAlign::Left
                               : label->alignment == "right" ? TextAlign::Right
                                                             : TextAlign::Center;
                    // Light letters get a dark rim so they read on any background.
                    float lum = 0.3f * st.color.r + 0.59f * st.color.g + 0.11f * st.color.b;
                    // Green weighs most in the brightness because the eye sees it as brightest.
                    // Small letters get no rim, as it would fill their gaps.
                    if (lum > 0.75f && st.sizePx >= 18) {
                        st.outlinePx = std::max(1.0f, st.sizePx * 0.06f);
                        st.outline = WithAlpha({0.2f, 0.15f, 0.3f, 1}, st.color.a);
                    }
                    putShapes();
                    text_.Draw(label->text, x, y, w, h, st);
                }
                // The recording is closed before the children are visited. They open their own,
                // and their shapes have to land on top of the parent's.
                paint.TakeRecording(geometry_.get());
                shapeCache_->Submit(*geometry_);
            }
            for (Transform* ch : o.transform().children()) visit(ch->gameObject());
        };
        visit(canvas->gameObject());
    }
    shapes_ += paint.shapes;
}

// Overlay sprites (the flying keys) sit in screen-canvas units above everything else.
void SdlRenderer::DrawOverlaySprites(Engine& engine, const Viewport& vp) {
    Painter paint(window_.renderer());
    std::vector<SpriteRenderer*> sprites;
    for (SpriteRenderer* sr : engine.FindObjectsOfType<SpriteRenderer>())
        if (sr->isActiveAndEnabled() && sr->sortingOrder >= kOverlayOrder) sprites.push_back(sr);
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    for (SpriteRenderer* sr : sprites) {
        Vec3 p = sr->transform().position();
        Vec3 ls = sr->transform().lossyScale();
        float w = sr->size.x * std::fabs(ls.x) * vp.scale,
              h = sr->size.y * std::fabs(ls.y) * vp.scale;
        float x = vp.x + p.x * vp.scale - w * 0.5f, y = vp.y + vp.h - p.y * vp.scale - h * 0.5f;
        // Draw reports whether it had a picture. When it had none, a plain disc in the sprite's
        // colour marks the place.
        if (!art_->Draw(sr->sprite, x, y, w, h, sr->color))
            paint.Circle({x + w * 0.5f, y + h * 0.5f}, w * 0.5f, Soften(sr->color),
                         Darker(sr->color), 1.5f);
    }
    shapes_ += paint.shapes;
}

}  // namespace pelmora
