#pragma once
// Texts rasterised with SDL2_ttf in white (and their outlines), cached by string, pixel size,
// outline and alignment; the renderer tints them, so colour and fades cost no new raster. With a
// disk cache, the texts and widths of the first frames are kept for the next start, which then
// opens SDL_ttf only for a text it has not drawn before.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/text.h"
#include "runtime/sdl/shown_marks.h"
#include "runtime/sdl/text_disk_cache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace dl {

class SdlTextCache {
public:
    static constexpr int kKeepFrames = 30;
    static constexpr int kMaxPixelSize = 1024;
    static constexpr size_t kMaxFonts = 12;  // open font sizes
    // Texts drawn and widths measured in the first kDiskFrames frames are looked up in and added
    // to the disk cache: those of the start. Later ones (a score counting up) are not.
    static constexpr int64_t kDiskFrames = 120;

    struct Rendered {
        SDL_Texture* fill = nullptr;
        SDL_Surface* fillSurface = nullptr;  // the pixels instead, for a cache that keeps pixels
        int width = 0, height = 0;           // fill pixels
        SDL_Texture* outline = nullptr;      // the glyphs grown by outlinePixels on every side
        SDL_Surface* outlineSurface = nullptr;
        int outlineWidth = 0, outlineHeight = 0;
        int outlinePixels = 0;
        int pixelSize = 0;          // the size it was rendered at (another one for a stand-in)
        bool fillColoured = false;  // the colours asked for are in the glyphs: draw untinted
        bool outlineColoured = false;
    };

    // A text whose size changes (a scale tween) is drawn from a cached rendering of it within
    // this factor of the size, scaled, until it holds a size for kSettleFrames frames.
    static constexpr float kStandInFactor = 1.3f;
    static constexpr int kSettleFrames = 6;

    // With keepPixels the renderings stay in memory as ARGB8888 surfaces and no texture is made:
    // for a renderer that paints a software window itself.
    SdlTextCache(SDL_Renderer* renderer, std::string fontPath, bool keepPixels = false);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // Keeps the texts and widths of the first frames in this folder too (see kDiskFrames), and
    // takes them from there next time. Empty (the default): no such folder.
    void SetDiskCache(const std::string& dir);

    // The font file is there (its bytes are read when a text is first shaped).
    bool HasFont() const { return fontFound_; }
    // True once SDL_ttf was needed and could not be used: only cached texts and widths are known.
    bool ShapingOff() const { return ttfTried_ && !ttfReady_; }
    size_t OpenFontCount() const { return fonts_.size(); }
    // Width of the widest line ('\n' separates lines) at that pixel size.
    int MeasureWidth(const std::string& text, int pixelSize);
    // Colours packed as 0xRRGGBBAA; kWhite renders white glyphs for the renderer to tint.
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    // Nothing (null textures and surfaces) for an empty text or when the font is missing. An opaque
    // fill or outline colour is rendered into the glyphs themselves: drawn untinted, that blends
    // several times faster and looks the same.
    Rendered Get(const std::string& text, int pixelSize, int outlinePixels, TextAlign align,
                 uint32_t fillColour = kWhite, uint32_t outlineColour = kWhite);
    // The text (its lines as drawn) is on screen this frame at that pixel size, painted or not
    // (a repaint of a small box draws little): its renderings at that size count as used, and
    // are not dropped and shaped again later; without one, its latest rendering does.
    void MarkShown(const std::string& text, int pixelSize);
    // Before a frame's marks: true when the frame shows the texts the last one marked (the same
    // fingerprint) and those renderings are marked again, so the frame's own marks are not needed.
    bool MarkShownAgain(uint64_t shown) { return shownMarks_.Again(shown, frame_); }
    // Texts drawn from a rendering of another size since the last EndFrame.
    int StandInCount() const { return standIns_; }

    void EndFrame();
    void Clear();
    size_t TextureCount() const { return entries_.size(); }

private:
    struct Entry {
        Rendered rendered;
        int64_t lastUsed = 0;
    };
    struct FontEntry {
        TTF_Font* font = nullptr;
        int64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int, int, uint32_t, uint32_t>;

    bool TtfReady();
    // Reads the font's bytes the first time they are needed; false when they cannot be read.
    bool FontBytesReady();
    TTF_Font* Font(int pixelSize, int outlinePixels);
    // Nothing when there is no font to measure with.
    std::optional<int> MeasureUncached(const std::string& text, int pixelSize);
    // The text's glyphs as ARGB8888 pixels; null when none were made.
    SDL_Surface* Render(TTF_Font* font, const std::string& text, TextAlign align, uint32_t colour);
    // Takes the surface: it is kept, or made into a texture and freed. False when it is null or
    // no texture could be made.
    bool Finish(SDL_Surface* surface, SDL_Texture*& texture, SDL_Surface*& kept, int& width,
                int& height);
    bool RenderFresh(const std::string& text, int pixelSize, int outlinePixels, TextAlign align,
                     uint32_t fillColour, uint32_t outlineColour, Rendered& r,
                     TextDiskCache::Text* keep);
    bool FromDisk(const TextDiskCache::Text& stored, Rendered& r);
    bool DiskOpen() const { return disk_.Enabled() && frame_ < kDiskFrames; }
    void StoreWidths();
    static void Release(Rendered& r);
    // Frees a rendering's surface, and its hold on a mapped file when it has one.
    static void FreeSurface(SDL_Surface* surface);

    SDL_Renderer* renderer_;
    bool keepPixels_;
    std::string fontPath_;
    bool fontFound_ = false;
    std::vector<char> font_;  // the font file's bytes, for SDL_ttf, once a text is shaped
    std::map<Key, Entry> entries_;
    std::map<Key, int> streakNow_, streakBefore_;  // frames in a row each text was asked for
    int standIns_ = 0;
    std::map<std::pair<int, int>, FontEntry> fonts_;
    static constexpr size_t kMaxMeasured = 1024;         // then measured afresh
    std::map<std::pair<std::string, int>, int> widths_;  // by text and pixel size
    int64_t frame_ = 0;
    ShownMarks<Entry> shownMarks_;
    bool ttfTried_ = false, ttfReady_ = false;
    uint64_t fontFingerprint_ = 0;
    TextDiskCache disk_;
    bool widthsLoaded_ = false, widthsChanged_ = false;
};

}  // namespace dl
