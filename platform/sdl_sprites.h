// sdl_sprites.h - draws the pictures of the content's picture set (see pictures.h) by sprite
// name: the shapes each picture lists, or the drawing in code it asks for ("thumbnail").
// This file knows no sprite by name; a new prop gets its picture from a picture-set entry.
//
// A thumbnail is the PNG FOLDER/NAME.png rendered by `pelmora --render-thumbnails` when the
// thumbnail folder holds it, else a small picture made from the level number. Pictures are
// drawn once per size into a texture and copied afterwards (the software renderer is slow at
// many small shapes); textures unused for a few seconds are freed.
//
// Dependencies: SDL2, SDL2_image (thumbnails), sdl_painter, sdl_text, pictures.
// Limitations: names the set does not draw return false, and the caller draws its own shape.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pelmora {

class Content;
class Log;
class Painter;
class PictureSet;
struct FigureStyle;
class SdlText;

class SpriteArt {
  public:
    SpriteArt(SDL_Renderer* renderer, SdlText& text);
    ~SpriteArt();
    SpriteArt(const SpriteArt&) = delete;
    SpriteArt& operator=(const SpriteArt&) = delete;

    /// Where rendered level thumbnails are looked up (FOLDER/lv/N.png); empty: none.
    void SetThumbnailFolder(const std::string& folder);
    /// Loads the picture set of `content` (content/pictures/*.json), replacing the one before;
    /// content errors go to `log` as error lines.
    void LoadPictures(Content& content, Log* log);
    /// True once a picture set was loaded.
    bool loaded() const { return pictures_ != nullptr; }
    /// True when `name` is a picture of the set.
    bool Knows(const std::string& name) const;
    /// The drawing in code the set asks for `name` ("figure-head", ...); "" when none.
    std::string DrawingOf(const std::string& name) const;
    /// The character look `name` of the set ("look/NAME"); nullptr when none.
    const FigureStyle* Look(const std::string& name) const;
    /// The fill the set gives a plain widget showing sprite `name`; false when none.
    bool WidgetColor(const std::string& name, Color* out) const;
    /// Draws `name` into the box (output pixels, top-left origin) tinted by `tint` (white
    /// keeps the picture's own colours); false when the name is unknown.
    bool Draw(const std::string& name, float x, float y, float w, float h, Color tint);
    /// Draws `name` centred on `centre` (output pixels), `w` x `h` before turning it by
    /// `degrees` (clockwise on screen) and mirroring it when `mirror` is set: props that
    /// tumble or face the other way.
    bool DrawTurned(const std::string& name, Vec2 centre, float w, float h, float degrees,
                    bool mirror, Color tint);
    /// Draws `name` directly with `paint` (no texture cache), for pictures that move.
    bool DrawDirect(Painter& paint, const std::string& name, float x, float y, float w, float h,
                    Color tint);
    /// Ends a frame: frees textures unused for a while.
    void EndFrame();
    /// Pictures drawn this frame (cache hits and misses), for --stats.
    int drawn() const { return drawn_; }

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
    };
    SDL_Texture* Thumbnail(const std::string& name);
    /// The texture of `name` drawn at this size and tint (made on first use); nullptr when
    /// no texture could be made.
    SDL_Texture* Cached(const std::string& name, float w, float h, Color tint);

    SDL_Renderer* renderer_;
    SdlText& text_;
    std::unique_ptr<PictureSet> pictures_;
    std::string thumbFolder_;
    std::map<std::string, Entry> cache_;
    std::map<std::string, SDL_Texture*> thumbs_;  // nullptr: looked up, not there
    uint64_t frame_ = 0;
    int drawn_ = 0;
};

}  // namespace pelmora
