/*
 * Carries out fills, texture copies, turned quads and rounded cuts through an SDL_Renderer. The
 * clip rectangle is state kept in that renderer: SetClip, FillOpaque and CutRounded each replace
 * it, so an item's clip has to be set after any opaque fill, and End lifts it. Colours are turned
 * into 8-bit channels, used as the draw colour for fills and as texture modulation for copies.
 */
#include "runtime/sdl/sdl_render_target.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "runtime/sdl/sdl_sprite_cache.h"

namespace dl {

namespace {

// Clamped before scaling, so an out-of-range colour cannot wrap in the Uint8; 0.5 gives 127.5,
// rounded to 128.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

SdlRenderTarget::SdlRenderTarget(SDL_Renderer* renderer, SdlSpriteCache& sprites)
    : renderer_(renderer), sprites_(sprites) {}

void SdlRenderTarget::End() {
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderTarget::SetClip(const SDL_Rect& clip) {
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlRenderTarget::FillOpaque(const SDL_Rect* box, Color color) {
    SDL_RenderSetClipRect(renderer_, box);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b), 255);
    // Without a box the whole target is cleared; SDL_RenderClear takes no notice of the clip.
    if (box)
        SDL_RenderFillRect(renderer_, box);
    else
        SDL_RenderClear(renderer_);
}

void SdlRenderTarget::Fill(const SDL_Rect& box, Color color) {
    // A plain rectangle is filled, not stretched from one pixel: the software renderer loses a
    // scaled one-pixel source entirely when the clip cuts it.
    SDL_SetRenderDrawBlendMode(renderer_,
                               Channel(color.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b),
                           Channel(color.a));
    SDL_RenderFillRect(renderer_, &box);
}

void SdlRenderTarget::Draw(const Raster& raster, const SDL_Rect* src, const SDL_Rect& dst,
                           Color color, bool opaque) {
    // Modulation and blend mode stay on the texture between draws, so all three are set each time.
    SDL_SetTextureColorMod(raster.texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(raster.texture, Channel(color.a));
    SDL_SetTextureBlendMode(raster.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, raster.texture, src, &dst);
}

void SdlRenderTarget::DrawTurned(const Raster* raster, const SDL_Rect* src, float cx, float cy,
                                 float w, float h, float angle, bool mirrored, Color color) {
    SDL_Texture* texture = raster ? raster->texture : sprites_.White();
    if (!texture) return;
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, Channel(color.a));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The quad is placed by its centre, and the null pivot below makes SDL turn it about that same
    // point.
    const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    SDL_RenderCopyExF(renderer_, texture, src, &dst, angle, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

// Calls paint once per band, so paint must draw the same thing each time and leave the clip alone.
// The last band's clip stays set afterwards.
void SdlRenderTarget::CutRounded(const SoftwarePainter::Rounded& round, const SDL_Rect& clip,
                                 const std::function<void()>& paint) {
    for (int y = clip.y; y < clip.y + clip.h;) {
        const int inset = RoundedInset(round, y);
        int rows = 1;
        while (y + rows < clip.y + clip.h && RoundedInset(round, y + rows) == inset) ++rows;
        const int x0 = static_cast<int>(std::lround(round.x)) + inset;
        const int x1 = static_cast<int>(std::lround(round.x + round.w)) - inset;
        const SDL_Rect band{x0, y, x1 - x0, rows};
        SDL_Rect cut;
        // A band whose insets meet has no width and is skipped here.
        if (SDL_IntersectRect(&band, &clip, &cut)) {
            SDL_RenderSetClipRect(renderer_, &cut);
            paint();
        }
        y += rows;
    }
}

int SdlRenderTarget::RoundedInset(const SoftwarePainter::Rounded& round, int y) {
    const float v = static_cast<float>(y) + 0.5f;
    float dy = 0;
    if (v < round.y + round.ry) dy = (round.y + round.ry - v) / round.ry;
    if (v > round.y + round.h - round.ry) dy = (v - (round.y + round.h - round.ry)) / round.ry;
    if (dy <= 0) return 0;
    // Also keeps the root below from a negative value for rows outside the box.
    if (dy >= 1) return static_cast<int>(std::lround(round.rx));
    return static_cast<int>(std::lround(round.rx * (1 - std::sqrt(1 - dy * dy))));
}

}  // namespace dl
