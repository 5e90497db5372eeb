// pictures.h - the game's picture set: every named picture (props, icons, markers, UI symbols,
// the grave) described as shapes in content/pictures/*.json, for the window to draw.
//
// A picture-set file:
//   { "pictures": { "ui/gift": PICTURE, "troll_club": PICTURE, ... } }
// A PICTURE:
//   { "frame": "square",          // "square" (default) or "box", see below
//     "widgetColor": "#4dc25c",   // optional: the fill of a plain widget showing this sprite
//     "shapes": [ SHAPE, ... ],   // drawn in order, later on top
//     "draw": "thumbnail" }       // or a drawing made in code (see below) instead of shapes
// Coordinates are relative to the sprite's box, origin at its centre, x right, y down. In a
// "square" frame one unit is the box's smaller side (the picture keeps its proportions and is
// centred); in a "box" frame x is in box widths and y in box heights (the picture stretches).
// Radii, widths and text heights are in units of the smaller side in both frames.
// A SHAPE has a "kind" and the fields of that kind; colours are "#rrggbb" or "#rrggbbaa":
//   rect      "at" [x, y] centre, "size" [w, h], "fill", optional "stripes"
//   roundrect the same and "radius"
//   circle    "at", "radius", "fill"
//   ellipse   "at", "radii" [rx, ry], "angle" (degrees), "fill"
//   polygon   "points" [[x, y], ...], "fill" (concave outlines are filled by ear clipping)
//   line      "points", "width", "color" (round joins and ends)
//   arc       "at", "radius", "from", "to" (degrees, clockwise from +x), "width", "color"
//   text      "at", "size" [w, h] of its box, "text", "height", "color", "bold" (default true)
// Every kind but text takes "outline" (a colour) and "outlineWidth" (times the standard
// outline, which grows with the picture). "stripes": { "count", "width" (fraction of the
// shape), "color", "offset" (fraction, moves the stripes across) }. "note" is free text.
// "draw" picks a drawing that needs more than shapes: "thumbnail" is a level picture (a
// rendered PNG NAME.png from the thumbnail folder, else one made from the number after the
// last '/' of the name); "figure-head", "figure-torso", "figure-arm" (upper arm),
// "figure-forearm" and "figure-leg" are parts of a fallen character's ragdoll, drawn along
// the part's own rotated box in the colours of the character two levels up.
// "look" (instead of shapes) makes the entry a character look, named "look/NAME": the colours
// and parts the figure drawing lays over a character's skeleton (see FigureLook in render.h):
//   { "look": { "skin", "shirt", "pants", "shoes", "hair" (colours),
//               "hairStyle": "short" | "spiky" | "curly" | "long" | "ponytail" | "bob" | "bald",
//               "hat": "none" | "cap" | "beanie" | "tophat" | "hood", "hatColor",
//               "sleeves": "short" | "long", and optional colours "tie", "stripes" (across
//               the shirt), "skirt", "beard", "glasses" } }
// A name ending in "*" matches every name it starts (the longest such prefix wins), so
// "button_*" gives every button its default colour.
//
// Loading checks every field: an unknown field, shape kind or frame, a malformed colour or a
// number out of place is a content error "FILE: picture 'NAME', shape N, field 'F': what".
//
// Dependencies: nlohmann::json, content. No drawing here: sdl_sprites draws these shapes.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math.h"

namespace pelmora {

class Content;

enum class PictureShapeKind { Rect, RoundRect, Circle, Ellipse, Polygon, Line, Arc, Text };

/// One shape of a picture, in picture units (see the banner).
struct PictureShape {
    PictureShapeKind kind = PictureShapeKind::Rect;
    Vec2 at{0, 0};                ///< centre
    Vec2 size{0, 0};              ///< rect, roundrect, text box
    float radius = 0;             ///< circle, arc; corner radius of a roundrect
    Vec2 radii{0, 0};             ///< ellipse
    float angle = 0;              ///< ellipse turn, degrees
    float from = 0, to = 0;       ///< arc ends, degrees
    std::vector<Vec2> points;     ///< polygon, line
    float width = 0.02f;          ///< line and arc thickness
    Color fill = Color::White();  ///< fill, or the colour of a line, arc or text
    bool outlined = false;
    Color outline = Color::Black();
    float outlineWidth = 1;  ///< times the picture's standard outline
    std::string text;
    float height = 0.2f;  ///< text height
    bool bold = true;
    int stripes = 0;            ///< rect, roundrect: number of stripes across
    float stripeWidth = 0.08f;  ///< fraction of the shape's width
    Color stripeColor{0, 0, 0, 0.25f};
    float stripeOffset = 0;  ///< fraction of the shape's width
};

/// A character's clothes and hair, drawn over its skeleton by the figure drawing.
struct FigureStyle {
    Color skin{0.93f, 0.76f, 0.62f, 1};
    Color shirt{0.95f, 0.55f, 0.3f, 1};
    Color pants{0.3f, 0.32f, 0.5f, 1};
    Color shoes{0.25f, 0.2f, 0.22f, 1};
    Color hair{0.28f, 0.2f, 0.15f, 1};
    std::string hairStyle = "short";  ///< short, spiky, curly, long, ponytail, bob, bald
    std::string hat = "none";         ///< none, cap, beanie, tophat, hood
    Color hatColor{0.85f, 0.2f, 0.2f, 1};
    bool longSleeves = false;
    bool hasTie = false, hasStripes = false, hasSkirt = false, hasBeard = false;
    bool hasGlasses = false;
    Color tie, stripes, skirt, beard, glasses;
};

struct Picture {
    std::string name;
    std::string file;       ///< content file it came from
    bool boxFrame = false;  ///< "box": x in widths, y in heights
    std::vector<PictureShape> shapes;
    std::string draw;  ///< a drawing made in code ("thumbnail"); empty: the shapes
    bool hasWidgetColor = false;
    Color widgetColor = Color::White();
    bool hasLook = false;  ///< a character look ("look/NAME") rather than a picture
    FigureStyle look;
};

class PictureSet {
  public:
    /// Loads every content/pictures/*.json. Content errors go to `errors` (one line each); a
    /// faulty picture is left out, the others load. Returns false when there was any error.
    bool Load(Content& content, std::vector<std::string>* errors);
    /// Adds the pictures of one parsed document; `file` names it in errors.
    bool Add(const nlohmann::json& doc, const std::string& file, std::vector<std::string>* errors);

    /// The picture for a sprite name: the exact entry, else the longest "prefix*" entry that
    /// starts it, else nullptr.
    const Picture* Find(const std::string& name) const;
    /// The drawing in code `name` asks for ("thumbnail", "figure-head", ...); "" when none.
    std::string DrawingOf(const std::string& name) const;
    /// True when `name` has shapes or a drawing to draw.
    bool Draws(const std::string& name) const;
    /// The fill of a plain widget that shows sprite `name`; false when the set gives none.
    bool WidgetColor(const std::string& name, Color* out) const;
    /// The character look `name` (the entry "look/NAME"); nullptr when the set has none.
    const FigureStyle* Look(const std::string& name) const;
    size_t size() const { return exact_.size() + prefixes_.size(); }

  private:
    std::map<std::string, Picture> exact_;
    std::map<std::string, Picture> prefixes_;  // key without the '*'
};

}  // namespace pelmora
