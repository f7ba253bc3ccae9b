#pragma once
// Paints a scene's draw list with an SDL renderer: sprites, rounded rectangles, texts and
// quads, each with its position, rotation and scale, letterboxed into the viewport.

#include <string>
#include <vector>

#include "platform/core/draw_list.h"
#include "platform/core/viewport.h"
#include "runtime/sdl/sdl_sprite_cache.h"
#include "runtime/sdl/sdl_text_cache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace dl {

class SdlRenderer {
public:
    static constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";

    // assetDir holds the sprites ("ui/panel.svg") and the font (kFontFile).
    SdlRenderer(SDL_Renderer* renderer, const std::string& assetDir);
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Colour of the bars around the letterboxed game area.
    void SetLetterboxColor(Color color) { letterbox_ = color; }

    // Clears the current render target and paints the items in order. Nothing is painted
    // outside the viewport's area; with dirty pixel boxes, nothing outside them either (the
    // rest of the target keeps the last frame). False when some sprite was drawn from a raster
    // of another size this time: the frame should then be painted again in full.
    bool Draw(const std::vector<DrawItem>& items, const Viewport& viewport,
              const std::vector<Rect>* dirty = nullptr);
    // After the renderer lost its textures (device reset).
    void ClearCaches();

    SdlSpriteCache& sprites() { return sprites_; }
    SdlTextCache& texts() { return texts_; }

private:
    void DrawPicture(const DrawItem& item, const Viewport& viewport);
    void DrawText(const DrawItem& item, const Viewport& viewport);
    // Paints texture (its src part, or all) over the local quad of an item, tinted by color.
    void Paint(SDL_Texture* texture, const SDL_Rect* src, const Rect& quad, const Affine& world,
               const Viewport& viewport, Color color);
    void Pass(const std::vector<DrawItem>& items, const Viewport& viewport, const SDL_Rect* box);
    bool SetClip(const DrawItem& item, const Viewport& viewport, const SDL_Rect* box);

    SDL_Renderer* renderer_;
    SdlSpriteCache sprites_;
    SdlTextCache texts_;
    Color letterbox_{0, 0, 0, 1};
};

}  // namespace dl
