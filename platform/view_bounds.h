// View bounds: where things land on the screen, computed once for the window and the checks.
//
// The window draws through these functions and the level report's view check measures with
// them, so what the check calls "inside the view" or "covered" is what the picture shows.
// Screen boxes are pixels of the logical screen (ScreenOf), origin bottom-left, y up.
//
// Density-independent pixels: 1 dp = the screen's longer side / 640 (on a portrait phone the
// height / 640), so a 48 dp tap target is 72 px on a 540x960 screen and 144 px on 1080x1920.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/render.h"

namespace pelmora {

class Animator;

/// An axis-aligned box (min, max); empty when min > max on either axis.
struct Box2 {
    Vec2 min{1, 1}, max{0, 0};
    bool empty() const { return min.x > max.x || min.y > max.y; }
    float width() const { return empty() ? 0 : max.x - min.x; }
    float height() const { return empty() ? 0 : max.y - min.y; }
    float area() const { return width() * height(); }
    Vec2 centre() const { return (min + max) * 0.5f; }
    /// The common part of two boxes (empty when they do not meet).
    Box2 Intersect(const Box2& o) const;
    /// True when the boxes share an area (touching edges do not count).
    bool Overlaps(const Box2& o) const { return Intersect(o).area() > 0; }
    /// True when `o` lies wholly inside this box.
    bool Holds(const Box2& o) const;
    /// Grows (negative: shrinks) every side by `d`.
    Box2 Inflated(float d) const;
    /// Grows to hold `p`.
    void Add(Vec2 p);
};

/// Pixels per dp on `screen`.
float DpPixels(const Screen& screen);

/// What the main camera shows: world units around `centre`, mapped onto the whole screen.
struct WorldView {
    Screen screen;
    Vec2 centre;
    float halfW = 5, halfH = 5;  ///< world units from the centre to the side / top edges
    bool hasCamera = false;
    /// Pixels per world unit.
    float pxPerUnit() const { return float(screen.height) / (2 * halfH); }
    Vec2 ToScreen(Vec2 world) const;
    Box2 ToScreen(const Box2& world) const;
    /// The whole screen as a box.
    Box2 ScreenBox() const { return {{0, 0}, {float(screen.width), float(screen.height)}}; }
    /// World units of `dp` density-independent pixels.
    float DpToWorld(float dp) const { return dp * DpPixels(screen) / pxPerUnit(); }

    /// The main camera's view of `engine` (a 5-unit view around the origin without one).
    static WorldView Of(Engine& engine);
};

/// A character's figure as the window draws it from its animator skeleton, world units.
struct FigureShape {
    Box2 body;         ///< every limb, the trunk and the head
    Vec2 headCentre;   ///< the face's centre
    float headRadius;  ///< the face's radius
    Box2 face() const;
};
/// True (and `out` filled) for an animator the window draws as a character: active, with a
/// hips bone and a body mesh under it.
bool FigureOf(const Animator& animator, FigureShape* out);

/// The character a fallen figure's ragdoll part belongs to: the part hangs under the ragdoll's
/// root, itself under the character. nullptr when the part has no such owner.
GameObject* RagdollOwner(const SpriteRenderer& part);
/// The world box the window draws a ragdoll part in; `drawing` is the part's drawing from the
/// picture set ("figure-head": a circle of half the part's longer side; the limbs: the part's
/// own turned box).
Box2 RagdollPartBox(const SpriteRenderer& part, const std::string& drawing);

/// The rectangle a UI object is drawn in, in its canvas's units (world units on a world
/// canvas, screen pixels on a screen canvas): its own UiRect, or for a picture without one its
/// nearest rectangle's size around the picture's own position, scaled by the picture's own
/// scale relative to that rectangle's object. False when neither exists.
bool UiDrawRect(const GameObject& object, Box2* out);
/// The same rectangle on the screen. False when the object has no rectangle or sits on a world
/// canvas with no camera.
bool UiScreenBox(Engine& engine, const GameObject& object, Box2* out);

}  // namespace pelmora
