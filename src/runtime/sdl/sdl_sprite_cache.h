#pragma once
// Textures of SVG sprites rasterised at the exact pixel size they are drawn, and of plain
// rounded rectangles, cached by size and dropped when unused for a while.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;

namespace dl {

// Every texture is white or carries the sprite's own colours; the renderer tints it with the
// item colour. Textures live until EndFrame finds them unused for kKeepFrames frames, or the
// total exceeds kMaxBytes (least recently used first).
class SdlSpriteCache {
public:
    static constexpr int kKeepFrames = 90;
    static constexpr int64_t kMaxBytes = int64_t{256} << 20;
    // Rasterising is the costly part; past this much of it in one frame a sprite that changes
    // size (a scale tween) is drawn from its nearest cached raster instead, until it settles.
    static constexpr double kRasterBudgetSeconds = 0.006;

    struct SpriteTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;  // texture pixels
        int height = 0;
    };

    SdlSpriteCache(SDL_Renderer* renderer, std::string assetDir);
    ~SdlSpriteCache();
    SdlSpriteCache(const SdlSpriteCache&) = delete;
    SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

    // The asset (a path below the asset folder) as a texture of about width x height pixels;
    // empty when the file is missing or not a drawable SVG (a warning is logged once per path).
    SpriteTexture Sprite(const std::string& path, int width, int height);
    // The sprite's own size from its root width and height (for preserveAspect); nullopt if
    // missing.
    std::optional<std::pair<float, float>> IntrinsicSize(const std::string& path);
    // A white rounded rectangle of width x height pixels with the given corner radius in pixels.
    SDL_Texture* RoundedRect(int width, int height, int radius);
    // One white pixel, for plain rectangles.
    SDL_Texture* White();

    // True when this frame drew some sprite from a raster of another size (see above).
    bool UsedStandIn() const { return standIns_ > 0; }
    void EndFrame();
    void Clear();  // after the renderer lost its textures
    size_t TextureCount() const { return textures_.size(); }

    // The SVG document with its root width and height set to the given pixels and its aspect
    // ratio released, so that the rasteriser fills exactly that size. Returns "" when the text
    // has no root svg element with a width, a height (or a viewBox).
    static std::string ResizedSvg(const std::string& svg, int width, int height);

private:
    struct Source {
        bool ok = false;
        std::string svg;
        float width = 0, height = 0;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int>;  // path ("" + radius tag for shapes), pixels

    const Source& SourceFor(const std::string& path);
    SDL_Texture* Rasterise(const std::string& svg, int width, int height);
    Entry* Lookup(const Key& key);
    Entry& Store(const Key& key, SDL_Texture* texture, int width, int height);
    bool OverBudget() const;

    SDL_Renderer* renderer_;
    std::string assetDir_;
    std::map<std::string, Source> sources_;
    std::map<Key, Entry> textures_;
    SDL_Texture* white_ = nullptr;
    int64_t frame_ = 0;
    int64_t bytes_ = 0;
    uint64_t rasterTicks_ = 0;
    int standIns_ = 0;  // performance-counter ticks spent rasterising this frame
};

}  // namespace dl
