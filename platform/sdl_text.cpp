/*
 * Turns UTF-8 text into cached SDL textures and draws them aligned in a box, choosing a font by
 * script. A draw looks up text plus style in the cache; on a miss the text is wrapped and, if
 * allowed, shrunk, then its lines are split into font runs, rendered to surfaces and joined into
 * one texture. Measuring uses the same run splitting and font cache as rendering, so both agree on
 * which font takes which letters. A slot number ties a script to its font family and files. The
 * end-of-frame call advances the counter that textures are aged by and frees stale ones.
 */
#include "platform/sdl_text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace pelmora {

// The lead byte gives the number of continuation bytes, and each of those adds six bits. E2 82 AC
// has extra = 2: E2 & 0x0F is 2, then 0x82, then 0x20AC. A stray continuation byte gets extra = -1
// and counts as malformed.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra <= 0 ? c : c & (0x3F >> extra);
        // The last continuation byte must lie inside the string; this test comes first so that the
        // loop below cannot read past the end.
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Stepping one byte, not the whole sequence, lets decoding resume at the next valid lead
        // byte. A text cut off after E2 82 therefore ends in two U+FFFD.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

// The inverse of DecodeUtf8, used to rebuild strings for SDL_ttf from code points. The limits are
// the largest values that 7, 11 and 16 payload bits can hold; the range is not checked here.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The order matters: it indexes kFamilies and Impl::files, SlotFor tries its fallbacks in it, and
// Font treats everything from kJapanese on as CJK. kSlots is the count and must stay last.
enum Slot { kLatin, kArabic, kThai, kJapanese, kKorean, kSimplified, kTraditional, kSlots };

const char* const kFamilies[kSlots] = {"Noto Sans",        "Noto Sans Arabic", "Noto Sans Thai",
                                       "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC",
                                       "Noto Sans CJK TC"};

bool IsArabic(uint32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
           (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}
bool IsThai(uint32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}
bool IsHangul(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xAC00 && c <= 0xD7AF);
}
bool IsKana(uint32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
}
// Besides ideographs this takes in CJK punctuation (U+3000 to U+303F) and full-width and
// half-width forms (U+FF00 to U+FFEF), so they use the Han face and Wrap may break beside them.
bool IsHan(uint32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}
/// Spaces, digits and ASCII punctuation take the font of the letters around them.
bool IsNeutral(uint32_t c) {
    return c < 0x80 && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// One font face on disk. `index` picks the face within a collection file that holds several; while
// `found` is false, Font opens nothing for it.
struct FontFile {
    std::string file;
    int index = 0;
    bool found = false;
};

// Asks fontconfig for the upright face of `family` in one of two weights. A family that is not
// installed comes back with found = false instead of a substitute, so SlotFor can move on to
// another slot.
FontFile Lookup(const char* family, bool bold) {
    FontFile out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    // FcFontMatch expects a pattern that has been through both substitutions; they apply the
    // user's configuration and fill in the properties left unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* got = nullptr;
        int index = 0;
        // fontconfig always answers with something; only take it when it is the family asked.
        if (FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
            FcStrCmpIgnoreCase(got, reinterpret_cast<const FcChar8*>(family)) == 0 &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // `file` points into `match`, so the path is copied before the pattern is destroyed.
            out.file = reinterpret_cast<const char*>(file);
            out.index = index;
            out.found = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}

// A stretch of text drawn with one slot's font. The text stays in logical order, also for Arabic.
struct Run {
    int slot;
    std::string text;
};

struct CachedText {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    float scale = 1;  // drawn size over rendered size (shrink to fit)
    uint64_t lastUsed = 0;
};

}  // namespace

// Holds the fonts and textures, both filled on demand and owned here. The helpers take a size and
// Han slot as arguments, so Fit can try several sizes without changing any state.
struct SdlText::Impl {
    SDL_Renderer* renderer = nullptr;
    FontFile files[kSlots][2];
    std::map<std::tuple<int, bool, int, int>, TTF_Font*> fonts;  // slot, bold, px, outline
    std::map<std::string, CachedText> cache;
    uint64_t frame = 0;

    // Opens a font on first use and keeps it under its full key. A failed open is stored as
    // nullptr too, so it is not retried for each letter; callers must handle nullptr.
    TTF_Font* Font(int slot, bool bold, int px, int outline) {
        px = std::clamp(px, 4, 256);
        auto key = std::make_tuple(slot, bold, px, outline);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        // Without a bold file the regular one serves for bold text.
        const FontFile& f = files[slot][bold && files[slot][1].found ? 1 : 0];
        TTF_Font* font = nullptr;
        if (f.found) font = TTF_OpenFontIndex(f.file.c_str(), px, f.index);
        if (font) {
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            // The outline is a setting of the TTF_Font itself, which is why it is part of the key:
            // the same face with and without outline needs two font objects.
            if (outline > 0) TTF_SetFontOutline(font, outline);
            // HarfBuzz shapes by direction and script. Arabic needs both to join its letters and
            // run right to left; the other scripts keep the default direction.
            if (slot == kArabic) {
                TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
                TTF_SetFontScriptName(font, "Arab");
            } else if (slot == kThai) {
                TTF_SetFontScriptName(font, "Thai");
            } else if (slot >= kJapanese) {
                TTF_SetFontScriptName(font, slot == kKorean ? "Hang" : "Hani");
            }
        }
        fonts[key] = font;
        return font;
    }

    // `hanSlot` matters just for Han characters, since those code points are shared between
    // languages while their shapes differ. Whatever matches no range goes to the Latin slot.
    int PreferredSlot(uint32_t c, int hanSlot) const {
        if (IsArabic(c)) return kArabic;
        if (IsThai(c)) return kThai;
        if (IsHangul(c)) return kKorean;
        if (IsKana(c)) return kJapanese;
        if (IsHan(c)) return hanSlot;
        return kLatin;
    }

    /// The slot that draws `c`: the preferred one when it has the glyph, else the first that has.
    int SlotFor(uint32_t c, int hanSlot, int px) {
        int want = PreferredSlot(c, hanSlot);
        // Coverage is tested on the regular face without outline, whatever weight is drawn later.
        TTF_Font* f = Font(want, false, px, 0);
        if (f && TTF_GlyphIsProvided32(f, c)) return want;
        for (int s = 0; s < kSlots; ++s) {
            TTF_Font* g = Font(s, false, px, 0);
            if (g && TTF_GlyphIsProvided32(g, c)) return s;
        }
        return -1;
    }

    // Splits code points into runs of one slot. Neutral characters before the first letter wait in
    // `pending` and start the first run; later ones join the run before them. "12 ab" becomes a
    // single Latin run, and a kana letter followed by " b" becomes a Japanese run with the space
    // and a Latin run "b".
    std::vector<Run> Runs(const std::vector<uint32_t>& cps, int hanSlot, int px) {
        // Japanese text with kana uses the Japanese face for its Han characters too.
        for (uint32_t c : cps)
            if (IsKana(c)) hanSlot = kJapanese;
        std::vector<Run> runs;
        std::string pending;  // neutral characters not yet given a run
        for (uint32_t c : cps) {
            if (IsNeutral(c)) {
                if (runs.empty())
                    AppendUtf8(pending, c);
                else
                    AppendUtf8(runs.back().text, c);
                continue;
            }
            int slot = SlotFor(c, hanSlot, px);
            // A letter that no font has is kept in a Latin run rather than dropped.
            if (slot < 0) slot = kLatin;
            if (runs.empty() || runs.back().slot != slot) {
                // Trailing neutrals between two scripts go with the run that follows when it
                // is Arabic, so the space sits inside the right-to-left run.
                runs.push_back({slot, pending});
                pending.clear();
            }
            AppendUtf8(runs.back().text, c);
        }
        // Text with no letters, such as "42", still gets one Latin run. Empty text gets none.
        if (runs.empty() && !pending.empty())
            runs.push_back({kLatin, pending});
        else if (!pending.empty())
            runs.front().text = pending + runs.front().text;
        return runs;
    }

    // The first code point that is not neutral decides: "12 " followed by an Arabic letter is
    // right to left. Text made of neutrals alone is left to right.
    static bool RightToLeft(const std::vector<uint32_t>& cps) {
        for (uint32_t c : cps) {
            if (IsArabic(c)) return true;
            if (!IsNeutral(c)) return false;
        }
        return false;
    }

    // Adds up the run widths and takes the tallest font height. Runs without a font are skipped,
    // as in RenderLine. The width leaves out any outline, and an empty line measures 0 by 0.
    Vec2 MeasureLine(const std::string& line, int hanSlot, int px, bool bold) {
        auto cps = DecodeUtf8(line);
        float w = 0, h = 0;
        for (auto& r : Runs(cps, hanSlot, px)) {
            TTF_Font* f = Font(r.slot, bold, px, 0);
            if (!f) continue;
            int rw = 0, rh = 0;
            TTF_SizeUTF8(f, r.text.c_str(), &rw, &rh);
            w += float(rw);
            h = std::max(h, float(TTF_FontHeight(f)));
        }
        return {w, h};
    }

    /// One line as an ARGB surface (caller frees), runs laid out in reading order.
    SDL_Surface* RenderLine(const std::string& line, int hanSlot, int px, bool bold, SDL_Color fg,
                            int outline, SDL_Color oc) {
        auto cps = DecodeUtf8(line);
        auto runs = Runs(cps, hanSlot, px);
        // Just the order of the runs is turned round; the letters within an Arabic run are already
        // laid out by shaping. Arabic A, Latin B, Arabic C is drawn from the left as C, B, A.
        if (RightToLeft(cps)) std::reverse(runs.begin(), runs.end());
        // A rendered run waiting to be placed. `edge` is the outlined copy drawn beneath `fill`,
        // or nullptr; both surfaces are freed in the blit loop. Placement has to wait because the
        // line's ascent is known only after the last run.
        struct Piece {
            SDL_Surface* fill;
            SDL_Surface* edge;
            int ascent;
        };
        std::vector<Piece> pieces;
        int width = 0, ascent = 0, descent = 0;
        for (auto& r : runs) {
            TTF_Font* f = Font(r.slot, bold, px, 0);
            if (!f || r.text.empty()) continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, r.text.c_str(), fg);
            if (!s) continue;
            SDL_Surface* e = nullptr;
            if (outline > 0)
                if (TTF_Font* of = Font(r.slot, bold, px, outline))
                    e = TTF_RenderUTF8_Blended(of, r.text.c_str(), oc);
            pieces.push_back({s, e, TTF_FontAscent(f)});
            width += s->w;
            ascent = std::max(ascent, TTF_FontAscent(f));
            descent = std::max(descent, s->h - TTF_FontAscent(f));
        }
        // The outline adds its width once at either end of the line, not per run, because runs
        // advance by their fill width. Fills of 40 and 30 pixels with outline 2 give 74.
        int height = std::max(1, ascent + descent) + 2 * outline;
        width = std::max(1, width + 2 * outline);
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        // Transparent, but in the text colour: SDL's blend mixes the destination colour in even
        // where its alpha is 0. White at coverage 128 over transparent black would be stored as
        // mid grey and give letters dark rims; over transparent white it stays white.
        SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, fg.r, fg.g, fg.b, 0));
        int x = 0;
        for (auto& p : pieces) {
            // Puts the runs on a common baseline: in a line of ascent 30, a run of ascent 20
            // starts 10 pixels down.
            int y = ascent - p.ascent;
            if (p.edge) {
                SDL_Rect d{x, y, p.edge->w, p.edge->h};
                SDL_SetSurfaceBlendMode(p.edge, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(p.edge, nullptr, out, &d);
                SDL_FreeSurface(p.edge);
            }
            // The outlined copy reaches `outline` pixels further on each side, so the fill moves
            // in by that much to sit in its middle.
            SDL_Rect d{x + outline, y + outline, p.fill->w, p.fill->h};
            SDL_SetSurfaceBlendMode(p.fill, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(p.fill, nullptr, out, &d);
            x += p.fill->w;
            SDL_FreeSurface(p.fill);
        }
        return out;
    }

    /// Greedy line breaking at spaces and between CJK characters.
    std::vector<std::string> Wrap(const std::string& text, float maxW, int hanSlot, int px,
                                  bool bold) {
        // The result has at least one line, since the last paragraph is flushed even when empty;
        // "a\n" gives "a" and an empty line. RenderBlock relies on this for its height.
        std::vector<std::string> lines;
        std::string para;
        auto flushPara = [&](const std::string& p) {
            // No width limit: the paragraph stays whole, with its spaces untouched.
            if (maxW <= 0) {
                lines.push_back(p);
                return;
            }
            // Tokens: words with their trailing space, or single CJK characters.
            std::vector<std::string> tokens;
            std::string cur;
            // Concatenating the tokens gives the paragraph back, because spaces stay at the end of
            // their word. Hangul is not split by letter here; it breaks at spaces.
            for (uint32_t c : DecodeUtf8(p)) {
                bool cjk = IsHan(c) || IsKana(c);
                if (cjk) {
                    if (!cur.empty()) tokens.push_back(cur), cur.clear();
                    AppendUtf8(cur, c);
                    tokens.push_back(cur), cur.clear();
                    continue;
                }
                AppendUtf8(cur, c);
                if (c == ' ') tokens.push_back(cur), cur.clear();
            }
            if (!cur.empty()) tokens.push_back(cur);
            std::string line;
            for (auto& t : tokens) {
                std::string trial = line + t;
                std::string trimmed = trial;
                while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                // The trial line is measured without trailing spaces, so a space alone cannot
                // force a break. With maxW 100, if "one two" is 70 wide and "one two three" is
                // 120, the lines are "one two" and "three". A token wider than the box is accepted
                // on an empty line, which keeps the loop from emitting blank lines.
                if (!line.empty() && MeasureLine(trimmed, hanSlot, px, bold).x > maxW) {
                    while (!line.empty() && line.back() == ' ') line.pop_back();
                    lines.push_back(line);
                    line = t;
                } else {
                    line = trial;
                }
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
        };
        // Splitting by byte is sound in UTF-8, where the newline byte cannot occur inside a longer
        // sequence.
        for (char ch : text) {
            if (ch == '\n') {
                flushPara(para);
                para.clear();
            } else {
                para += ch;
            }
        }
        flushPara(para);
        return lines;
    }

    // Renders the lines first to learn the widest, then places them at a fixed pitch of 1.25 times
    // the size, the pitch Fit also counts with. At size 32 the pitch is 40, so three lines whose
    // last surface is 44 high make 124. The caller frees the result.
    SDL_Surface* RenderBlock(const std::vector<std::string>& lines, int hanSlot, int px, bool bold,
                             SDL_Color fg, int outline, SDL_Color oc, TextAlign align) {
        std::vector<SDL_Surface*> rendered;
        int w = 1, h = 0;
        int lineH = int(std::lround(px * 1.25f));
        for (auto& l : lines) {
            SDL_Surface* s = RenderLine(l, hanSlot, px, bold, fg, outline, oc);
            rendered.push_back(s);
            w = std::max(w, s->w);
        }
        h = std::max(1,
                     lineH * int(lines.size() - 1) + (rendered.empty() ? 1 : rendered.back()->h));
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, fg.r, fg.g, fg.b, 0));
        for (size_t i = 0; i < rendered.size(); ++i) {
            SDL_Surface* s = rendered[i];
            int x = align == TextAlign::Left    ? 0
                    : align == TextAlign::Right ? w - s->w
                                                : (w - s->w) / 2;
            SDL_Rect d{x, int(i) * lineH, s->w, s->h};
            // Copies colour and alpha as they are. Blending here would apply the alpha a second
            // time before the texture is drawn.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(s, nullptr, out, &d);
            SDL_FreeSurface(s);
        }
        return out;
    }
};

// Finds the files but opens no font yet. If SDL_ttf cannot start, every slot stays unfound, so
// later calls get nullptr from Font and skip their runs.
SdlText::SdlText(SDL_Renderer* renderer, std::string* error) : impl_(std::make_unique<Impl>()) {
    impl_->renderer = renderer;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (error) *error = std::string("sdl text: TTF_Init failed: ") + TTF_GetError();
        return;
    }
    FcInit();
    std::string missing;
    for (int s = 0; s < kSlots; ++s) {
        impl_->files[s][0] = Lookup(kFamilies[s], false);
        impl_->files[s][1] = Lookup(kFamilies[s], true);
        // A missing bold face is not reported, since Font falls back to the regular one.
        if (!impl_->files[s][0].found)
            missing += std::string(missing.empty() ? "" : ", ") + kFamilies[s];
    }
    if (!missing.empty() && error)
        *error = "sdl text: fontconfig has no " + missing +
                 " (install fonts-noto-core and fonts-noto-cjk)";
}

// The renderer must still exist at this point: destroying an SDL renderer frees its textures, and
// those held in the cache would then be dangling.
SdlText::~SdlText() {
    for (auto& [k, c] : impl_->cache)
        if (c.texture) SDL_DestroyTexture(c.texture);
    for (auto& [k, f] : impl_->fonts)
        if (f) TTF_CloseFont(f);
}

static SDL_Color ToSdl(Color c) {
    // Clamping comes before the conversion because a float outside the range of Uint8 has no
    // defined result. Adding 0.5 rounds: 0.5 becomes 128 and 1.0 stays 255.
    auto b = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

static int HanSlot(HanStyle h) {
    switch (h) {
        case HanStyle::Japanese:
            return kJapanese;
        case HanStyle::Korean:
            return kKorean;
        case HanStyle::TraditionalChinese:
            return kTraditional;
        default:
            return kSimplified;
    }
}

// Order matters: "zh-Hant" also starts with "zh", so the traditional forms are tested before the
// general Chinese case. A name that matches nothing leaves the style as it was. Texts cached under
// another style stay valid, because the style is in their key.
void SdlText::SetHanStyleForLanguage(const std::string& language) {
    std::string l;
    for (char c : language) l += char(std::tolower(static_cast<unsigned char>(c)));
    if (l.rfind("ja", 0) == 0)
        han_ = HanStyle::Japanese;
    else if (l.rfind("ko", 0) == 0)
        han_ = HanStyle::Korean;
    else if (l.find("hant") != std::string::npos || l.find("tradition") != std::string::npos ||
             l == "zh_tw" || l == "zh-tw" || l.find("taiwan") != std::string::npos)
        han_ = HanStyle::TraditionalChinese;
    else if (l.rfind("zh", 0) == 0 || l.find("chinese") != std::string::npos)
        han_ = HanStyle::SimplifiedChinese;
}

void SdlText::Draw(const std::string& utf8, float x, float y, float w, float h,
                   const TextStyle& style) {
    if (utf8.empty() || style.color.a <= 0.0f) return;
    Impl& m = *impl_;
    SDL_Color fg = ToSdl(style.color);
    SDL_Color oc = ToSdl(style.outline);
    int px = std::max(4, int(std::lround(style.sizePx)));
    int outline = int(std::lround(style.outlinePx));
    char keyBuf[96];
    // The key holds what shapes the pixels: size, weight, colours, outline, box size in whole
    // pixels and layout flags. Position and vertical alignment are left out, so moving text reuses
    // its texture. The last field packs two values: there are four Han styles, so Center (1) with
    // SimplifiedChinese (2) gives 1 * 4 + 2 = 6.
    std::snprintf(keyBuf, sizeof keyBuf, "|%d|%d|%08x|%d|%08x|%d|%d|%d|%d|%d", px, style.bold,
                  unsigned(fg.r << 24 | fg.g << 16 | fg.b << 8 | fg.a), outline,
                  unsigned(oc.r << 24 | oc.g << 16 | oc.b << 8 | oc.a), int(w), int(h), style.wrap,
                  style.shrink, int(style.align) * 4 + int(han_));
    std::string key = utf8 + keyBuf;
    auto it = m.cache.find(key);
    if (it == m.cache.end()) {
        int hs = HanSlot(han_);
        int size = px;
        // Fit lowers `size` when it shrinks the text, and the block must be rendered at that size
        // for the line breaks to hold.
        std::vector<std::string> lines = Fit(utf8, w, h, style, &size, nullptr);
        SDL_Surface* s = m.RenderBlock(lines, hs, size, style.bold, fg, outline, oc, style.align);
        CachedText c;
        c.texture = SDL_CreateTextureFromSurface(m.renderer, s);
        c.w = s->w;
        c.h = s->h;
        SDL_FreeSurface(s);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        // The entry is stored even when texture creation failed, so the work is not repeated each
        // frame; it is tried again after EndFrame drops the entry.
        it = m.cache.emplace(key, c).first;
    }
    CachedText& c = it->second;
    c.lastUsed = m.frame;
    if (!c.texture) return;
    // Alignment uses the texture's real size, outline included. A centred texture 80 wide in a box
    // at x = 100, w = 200 starts at 160; one wider than the box overhangs both sides equally.
    float dx = style.align == TextAlign::Left    ? x
               : style.align == TextAlign::Right ? x + w - float(c.w)
                                                 : x + (w - float(c.w)) * 0.5f;
    float dy = style.valign == TextVAlign::Top      ? y
               : style.valign == TextVAlign::Bottom ? y + h - float(c.h)
                                                    : y + (h - float(c.h)) * 0.5f;
    SDL_FRect dst{dx, dy, float(c.w), float(c.h)};
    SDL_RenderCopyF(m.renderer, c.texture, nullptr, &dst);
}

// Wraps and measures again at each smaller size, since a smaller font also changes the line
// breaks. If nothing fits, the lines of the last size tried are returned with `fits` false.
std::vector<std::string> SdlText::Fit(const std::string& utf8, float w, float h,
                                      const TextStyle& style, int* sizeInOut, bool* fits) {
    Impl& m = *impl_;
    const int px = *sizeInOut;
    const int hs = HanSlot(han_);
    int size = px;
    std::vector<std::string> lines;
    bool ok = false;
    for (;;) {
        lines = m.Wrap(utf8, style.wrap ? w : 0, hs, size, style.bold);
        float bw = 0;
        for (auto& l : lines) bw = std::max(bw, m.MeasureLine(l, hs, size, style.bold).x);
        float bh = float(size) * 1.25f * float(lines.size());
        // A width or height of zero or less sets no limit. Height may exceed the box by 15
        // percent: in a box 100 high, two lines at size 45 need 112.5 and pass, at 47 they need
        // 117.5 and do not.
        ok = (w <= 0 || bw <= w) && (h <= 0 || bh <= h * 1.15f);
        if (ok || !style.shrink || size <= px / 2 || size <= 6) break;
        // From 32 the sizes are 28, 25, 22, 19, 17 and 16; the max keeps the last step from going
        // below half. Rounding down makes the size smaller on each pass, so the loop ends.
        size = std::max(px / 2, int(float(size) * 0.9f));
    }
    *sizeInOut = size;
    if (fits) *fits = ok;
    return lines;
}

bool SdlText::Fits(const std::string& utf8, float w, float h, const TextStyle& style,
                   float* shrunkTo) {
    // Rounded just as Draw does it, so both start Fit from the same size. A text shrunk from 32 to
    // 16 reports 0.5.
    const int asked = std::max(4, int(std::lround(style.sizePx)));
    int size = asked;
    bool fits = false;
    Fit(utf8, w, h, style, &size, &fits);
    if (shrunkTo) *shrunkTo = float(size) / float(asked);
    return fits;
}

Vec2 SdlText::Measure(const std::string& utf8, float sizePx, bool bold) {
    return impl_->MeasureLine(utf8, HanSlot(han_), std::max(4, int(std::lround(sizePx))), bold);
}

// Checks twice: first each code point against the fonts' glyph tables, then each run by rendering
// it. A code point can be listed more than once, for repeated letters or when both checks fail.
std::vector<uint32_t> SdlText::MissingGlyphs(const std::string& utf8,
                                             std::vector<std::string>* fontFiles) {
    Impl& m = *impl_;
    const int px = 32;
    std::vector<uint32_t> missing;
    auto cps = DecodeUtf8(utf8);
    int hs = HanSlot(han_);
    for (uint32_t c : cps) {
        if (c == ' ' || c < 0x20) continue;
        int slot = m.SlotFor(c, hs, px);
        TTF_Font* f = slot < 0 ? nullptr : m.Font(slot, false, px, 0);
        if (!f || !TTF_GlyphIsProvided32(f, c)) missing.push_back(c);
    }
    for (auto& r : m.Runs(cps, hs, px)) {
        if (fontFiles) fontFiles->push_back(m.files[r.slot][0].file);
        // Draw through the real path: an empty surface means the run could not be drawn.
        TTF_Font* f = m.Font(r.slot, false, px, 0);
        SDL_Surface* s =
            f ? TTF_RenderUTF8_Blended(f, r.text.c_str(), SDL_Color{0, 0, 0, 255}) : nullptr;
        if (!s || s->w <= 1)
            for (uint32_t c : DecodeUtf8(r.text)) missing.push_back(c);
        if (s) SDL_FreeSurface(s);
    }
    return missing;
}

// Call once per frame after drawing. The cache is swept every 60 frames for textures unused for
// more than 300: one last drawn in frame 100 survives the sweep at 360 (260 unused) and goes at
// 420 (320).
void SdlText::EndFrame() {
    Impl& m = *impl_;
    ++m.frame;
    if (m.frame % 60 != 0) return;
    for (auto it = m.cache.begin(); it != m.cache.end();) {
        if (m.frame - it->second.lastUsed > 300) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // erase returns the next entry, so the iterator stays valid.
            it = m.cache.erase(it);
        } else {
            ++it;
        }
    }
}

// Lists the regular faces; bold files are not shown.
std::string SdlText::Describe() const {
    std::string out;
    for (int s = 0; s < kSlots; ++s) {
        const FontFile& f = impl_->files[s][0];
        out += std::string(kFamilies[s]) + ": " +
               (f.found ? f.file + "#" + std::to_string(f.index) : "(not found)") + "\n";
    }
    return out;
}

}  // namespace pelmora
