#pragma once
// Textures of SVG sprites rasterised at the exact pixel size they are drawn, and of plain
// rounded rectangles, cached by size and dropped when unused for a while.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/sdl/run_coded_raster.h"
#include "runtime/sdl/shown_marks.h"
#include "runtime/sdl/software_painter.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace dl {

// Every texture is white or carries the sprite's own colours; the renderer tints it with the
// item colour. A sprite whose tint holds for kSettleFrames frames gets a raster with the tint
// already in its pixels (tinted): the software renderer blends such a texture several times faster
// than one it must also modulate, and the pixels come out the same. Textures live until EndFrame
// finds them unused for kKeepFrames frames (kKeepLargeFrames for a large one), or the total
// exceeds kMaxBytes (least recently used first).
class SdlSpriteCache {
public:
    static constexpr int kKeepFrames = 30;
    // A screen-sized raster no longer on screen is dropped sooner: it is read back from the disk
    // cache in a few milliseconds, and two of them would otherwise be kept at each change of
    // screen.
    static constexpr int kKeepLargeFrames = 2;
    static constexpr int64_t kLargeBytes = int64_t{1} << 20;
    static constexpr int64_t kMaxBytes = int64_t{256} << 20;
    // A raster with alpha of more bytes than this (a card, a board's frame, a lane) is kept as
    // runs (see RunCodedRaster) when that takes at most half of them. An opaque one (a
    // backdrop, under everything else) stays in packed rows, which a copy reads faster than
    // its many short runs.
    static constexpr int64_t kRunCodedBytes = int64_t{256} << 10;
    // Rasterising is the costly part. A sprite that changes size (a scale tween) is drawn from
    // a cached raster of it within this factor of the size, scaled, until it holds a size for
    // kSettleFrames frames; then it gets its exact raster. Past kRasterBudgetSeconds of rasterising
    // in one frame any nearest raster stands in.
    static constexpr float kStandInFactor = 1.3f;
    static constexpr int kSettleFrames = 6;
    static constexpr double kRasterBudgetSeconds = 0.006;

    struct SpriteTexture {
        SDL_Texture* texture = nullptr;
        // The pixels instead, for a cache that keeps pixels: ARGB8888, or BGR24 for a large opaque
        // raster (see Packs).
        SDL_Surface* surface = nullptr;
        int width = 0;  // texture pixels
        int height = 0;
        bool opaque = false;  // every pixel fully opaque: it may be copied without blending
        bool tinted = false;  // the tint asked for is in the pixels: draw it untinted
        // A fully opaque part (texture pixels; empty when none), e.g. a card inside its rounded
        // corners: what lies under it need not be painted.
        int coreX = 0, coreY = 0, coreW = 0, coreH = 0;
        // Per row of kept pixels with alpha, the span that is not wholly clear (none: unknown).
        const SoftwarePainter::Span* rows = nullptr;
        // Or, for a large raster of long runs (most large pictures), no surface but its runs.
        RunCodedRaster* runs = nullptr;
        // The kept pixels as the painter reads them (none for a texture).
        SoftwarePainter::Image Pixels() const;
    };

    // With keepPixels the rasters stay in memory as ARGB8888 surfaces and no texture is made: for
    // a renderer that paints a software window itself.
    SdlSpriteCache(SDL_Renderer* renderer, std::string assetDir, bool keepPixels = false);
    // Keeps every raster it draws in this folder too, named by the document and tint it was
    // drawn from, and takes it from there next time (next run) instead of drawing it again.
    // Empty (the default): no such folder.
    void SetDiskCache(std::string dir) { diskCache_ = std::move(dir); }
    ~SdlSpriteCache();
    SdlSpriteCache(const SdlSpriteCache&) = delete;
    SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

    // Tints are colours packed as 0xRRGGBBAA; kNoTint leaves the raster as drawn.
    static constexpr uint32_t kNoTint = 0xFFFFFFFFu;
    // Multiplies every pixel by the tint the way SDL modulates a texture when it draws it.
    static void TintPixels(SDL_Surface* surface, uint32_t tint);

    // The asset (a path below the asset folder) as a texture of about width x height pixels;
    // empty when the file is missing or not a drawable SVG (a warning is logged once per path).
    SpriteTexture Sprite(const std::string& path, int width, int height, uint32_t tint = kNoTint);
    // The sprite's own size from its root width and height (for preserveAspect); nullopt if
    // missing.
    std::optional<std::pair<float, float>> IntrinsicSize(const std::string& path);
    // A white (or tinted) rounded rectangle of width x height pixels with the given corner
    // radius in pixels.
    SpriteTexture RoundedRect(int width, int height, int radius, uint32_t tint = kNoTint);
    // One white pixel, for plain rectangles (none for a cache that keeps pixels).
    SDL_Texture* White();

    // The sprite is on screen this frame at width x height pixels with this tint, painted or not
    // (a repaint of a small box draws little): its raster of that size with the tint in its
    // pixels counts as used, or when there is none its rasters of that size.
    void MarkShown(const std::string& path, int width, int height, uint32_t tint = kNoTint);
    // The same for a plain rounded rectangle, at the size it is drawn (a repaint that puts back
    // what lies under a shine draws none of it).
    void MarkRoundedShown(int width, int height, int radius, uint32_t tint = kNoTint);
    // Before a frame's marks: true when the frame shows what the last one marked (the same
    // fingerprint of the items' sprites and sizes) and those rasters are marked again, so the
    // frame's own marks are not needed.
    bool MarkShownAgain(uint64_t shown) { return shownMarks_.Again(shown, frame_); }
    // True when this frame drew some sprite from a raster of another size (see above).
    bool UsedStandIn() const { return standIns_ > 0; }
    int StandInCount() const { return standIns_; }
    // After a frame's marks and before it is drawn: the large rasters it does not mark are let go
    // at once, so that a change of screen never holds the old screen's and the new one's.
    void LetGoUnshownLarge();
    // The sprite's large rasters are let go now (a backdrop that another took the place of).
    void LetGoLarge(const std::string& path);
    // Whether a raster of the sprite at this size is kept, tinted or not.
    bool Holds(const std::string& path, int width, int height) const;
    void EndFrame();
    void Clear();  // after the renderer lost its textures
    size_t TextureCount() const { return textures_.size(); }
    // The most bytes of rasters held at once since the last ResetPeakBytes.
    int64_t PeakBytes() const { return peakBytes_; }
    void ResetPeakBytes() { peakBytes_ = bytes_; }

    // The SVG document with its root width and height set to the given pixels and its aspect
    // ratio released, so that the rasteriser fills exactly that size. Returns "" when the text
    // has no root svg element with a width, a height (or a viewBox).
    static std::string ResizedSvg(const std::string& svg, int width, int height);

private:
    // The cache's name of a rounded rectangle's rasters with this corner radius.
    static std::string RoundedPath(int radius);
    struct Source {
        bool ok = false;
        std::string svg;
        float width = 0, height = 0;
    };
    struct Entry {
        SpriteTexture sprite;
        int64_t lastUsed = 0;
        std::vector<SoftwarePainter::Span> rows;  // what sprite.rows points into
    };
    // Path ("#rounded/" + radius for shapes), pixels, tint.
    using Key = std::tuple<std::string, int, int, uint32_t>;
    // Notes the request; true when the same one came in each of the last kSettleFrames frames.
    bool Settled(const std::string& path, int width, int height, uint32_t tint);

    const Source& SourceFor(const std::string& path);
    // The raster as a texture (or surface); false when it could not be made.
    bool Rasterise(const std::string& svg, int width, int height, SpriteTexture& out,
                   uint32_t tint = kNoTint);
    // Takes the surface: it is kept, or made into a texture and freed. shape holds its opaque
    // parts.
    bool MakeTexture(SDL_Surface* surface, const SpriteTexture& shape, SpriteTexture& out);
    // Takes the runs: they are kept, or unpacked into a texture.
    bool MakeTexture(std::unique_ptr<RunCodedRaster> runs, const SpriteTexture& shape,
                     SpriteTexture& out);
    // The surface's runs when they are worth keeping instead of its pixels, else none.
    static std::vector<uint32_t> RunsWorthKeeping(SDL_Surface* surface, const SpriteTexture& shape);
    bool LoadCached(const std::string& file, uint64_t fingerprint, SpriteTexture& out);
    static void Release(SpriteTexture& sprite);
    // Frees a raster's surface, and the file mapping that holds its pixels when it has one.
    static void FreeSurface(SDL_Surface* surface);
    // A large opaque raster is kept (as pixels) in packed 24-bit rows, a quarter smaller: a
    // backdrop at 1080 x 1920 is 6 MB instead of 8.
    static bool Packs(const SpriteTexture& sprite);
    // Keeps the raster in the file: its runs when it has them, else the surface's pixels.
    // Whether the file was written.
    bool StoreCached(const std::string& file, uint64_t fingerprint, SDL_Surface* surface,
                     const SpriteTexture& shape, const std::vector<uint32_t>& runs);
    Entry* Lookup(const Key& key);
    Entry& Store(const Key& key, const SpriteTexture& sprite);
    bool OverBudget() const;
    // Marks the raster with the tint in its pixels at this size, if there is one.
    bool MarkTinted(const std::string& path, int width, int height, uint32_t tint);
    void LetGoLargeIf(const std::function<bool(const Key&, const Entry&)>& which);

    SDL_Renderer* renderer_;
    std::string assetDir_;
    bool keepPixels_;
    std::string diskCache_;
    std::map<std::string, Source> sources_;
    std::map<Key, Entry> textures_;
    // Sizes asked for this frame and the last one, by sprite, to tell a settled size.
    // Frames in a row each request came, to tell a settled size or tint (kAnySize: the size,
    // whatever the tint).
    static constexpr uint32_t kAnySize = 0;
    std::map<Key, int> streakNow_, streakBefore_;
    SDL_Texture* white_ = nullptr;
    int64_t frame_ = 0;
    ShownMarks<Entry> shownMarks_;
    int64_t bytes_ = 0, peakBytes_ = 0;
    uint64_t rasterTicks_ = 0;
    int standIns_ = 0;  // performance-counter ticks spent rasterising this frame
};

}  // namespace dl
