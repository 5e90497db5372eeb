// sdl_text.h - text in every language the game speaks, drawn with SDL2_ttf and the Noto fonts.
//
// Fonts are found through fontconfig by family ("Noto Sans", "Noto Sans Arabic", "Noto Sans
// Thai", "Noto Sans CJK JP/KR/SC/TC"). A text is split into runs, each drawn with the first font
// that has its script; Arabic runs are shaped right to left by SDL_ttf's HarfBuzz path, and a
// paragraph whose first strong letter is Arabic lays its runs out right to left. Rendered texts
// are cached as textures and dropped when unused for a while.
//
// Dependencies: SDL2, SDL2_ttf (built with HarfBuzz), fontconfig.
// Limitations: no bidirectional reordering inside a run beyond what shaping does; line breaks at
// spaces (and between CJK characters) only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

struct SDL_Renderer;

namespace pelmora {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

/// How a text is placed in its box.
struct TextStyle {
    float sizePx = 32;  ///< font size in output pixels
    Color color = Color::Black();
    bool bold = false;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;     ///< break lines to the box width
    bool shrink = true;   ///< scale down (to half size at most) when it does not fit the box
    float outlinePx = 0;  ///< a soft dark outline around the letters, in pixels
    Color outline = {0.15f, 0.12f, 0.2f, 1};
};

/// Which CJK face to prefer for Han characters (they look different per language).
enum class HanStyle { Japanese, Korean, SimplifiedChinese, TraditionalChinese };

class SdlText {
  public:
    /// Finds the fonts; `error` lists the families fontconfig could not find (drawing still
    /// works with the ones found).
    explicit SdlText(SDL_Renderer* renderer, std::string* error = nullptr);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    /// Draws `utf8` inside the box (x, y, w, h) in output pixels, top-left origin.
    void Draw(const std::string& utf8, float x, float y, float w, float h, const TextStyle& style);
    /// Whether Draw would fit `utf8` in a w x h box with `style` (after wrapping and, when the
    /// style shrinks, at half size at the least): false is a clipped or overflowing text.
    /// `shrunkTo` (when given) gets the size Draw would use over the size asked for (1: no
    /// shrinking).
    bool Fits(const std::string& utf8, float w, float h, const TextStyle& style,
              float* shrunkTo = nullptr);
    /// Width and height in pixels of `utf8` on one line at `sizePx`.
    Vec2 Measure(const std::string& utf8, float sizePx, bool bold = false);
    /// Prefers this CJK face for Han characters (from the game's language).
    void SetHanStyle(HanStyle style) { han_ = style; }
    /// Picks the Han style from a language name or code ("Japanese", "ja", "zh-Hant", ...).
    void SetHanStyleForLanguage(const std::string& language);
    /// The code points of `utf8` that no font provides, after drawing it once through the real
    /// path (empty when every letter has a glyph). `fontFile` gets the files used, in run order.
    std::vector<uint32_t> MissingGlyphs(const std::string& utf8,
                                        std::vector<std::string>* fontFiles = nullptr);
    /// Ends a frame: textures unused for a few seconds are freed.
    void EndFrame();
    /// The font files found, one a line ("family: file#index"), for diagnostics.
    std::string Describe() const;

  private:
    /// The lines Draw lays `utf8` out in; `sizeInOut` goes in as the wanted size and comes out
    /// as the size used, `fits` (when given) says whether the block fits the box.
    std::vector<std::string> Fit(const std::string& utf8, float w, float h, const TextStyle& style,
                                 int* sizeInOut, bool* fits);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    HanStyle han_ = HanStyle::SimplifiedChinese;
};

/// Splits UTF-8 into code points (malformed bytes become U+FFFD).
std::vector<uint32_t> DecodeUtf8(const std::string& utf8);

}  // namespace pelmora
