/*
 * Passes drawing calls on to a SoftwarePainter that writes straight into the surface's pixels,
 * turning SDL rectangles into its boxes and float colours into packed ARGB words. SDL's renderer
 * may draw into the same surface, so Begin has to come before any painting. The clip is the
 * painter's own, set by both SetClip and FillOpaque.
 */
#include "runtime/sdl/painter_target.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace dl {

namespace {

uint32_t Argb(Color c) {
    // Clamped before scaling, so that 1.2 gives 255 instead of spilling into the next channel's
    // bits; 0.5 gives 127.5, rounded to 128.
    auto channel = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

SoftwarePainter::Box BoxOf(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// A plain rectangle is one white pixel, tinted.
constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;

}  // namespace

// SDL counts the pitch in bytes and the painter in 32-bit pixels: a pitch of 2560 makes rows of
// 640. The pixel address is read once, here, so the surface has to keep its pixels in place for as
// long as this target paints.
PainterTarget::PainterTarget(SDL_Renderer* sdl, SDL_Surface* surface)
    : sdl_(sdl),
      surface_(surface),
      painter_(static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w,
               surface->h) {}

void PainterTarget::Begin() {
    SDL_RenderFlush(sdl_);  // nothing SDL still holds may land on top later
}

void PainterTarget::SetClip(const SDL_Rect& clip) {
    painter_.SetClip(BoxOf(clip));
}

void PainterTarget::FillOpaque(const SDL_Rect* box, Color color) {
    const SoftwarePainter::Box all{0, 0, surface_->w, surface_->h};
    // The clip set here replaces the caller's and is not put back; painting after this needs its
    // own SetClip if it wants another.
    painter_.SetClip(box ? BoxOf(*box) : all);
    painter_.Fill(box ? BoxOf(*box) : all, Argb(color.WithAlpha(1)));
}

void PainterTarget::Fill(const SDL_Rect& box, Color color) {
    painter_.Fill(BoxOf(box), Argb(color));
}

void PainterTarget::Draw(const Raster& raster, const SDL_Rect* src, const SDL_Rect& dst,
                         Color color, bool opaque) {
    const SDL_Rect part = src ? *src : SDL_Rect{0, 0, raster.width, raster.height};
    painter_.Draw(raster.pixels, BoxOf(part), BoxOf(dst), Argb(color), !opaque);
}

void PainterTarget::DrawTurned(const Raster* raster, const SDL_Rect* src, float cx, float cy,
                               float w, float h, float angle, bool mirrored, Color color) {
    const SoftwarePainter::Image pixels =
        raster ? raster->pixels : SoftwarePainter::Image{&kWhitePixel, 1, 1, 1};
    const SDL_Rect part =
        src ? *src : SDL_Rect{0, 0, raster ? raster->width : 1, raster ? raster->height : 1};
    painter_.DrawTurned(pixels, BoxOf(part), cx, cy, w, h, angle, mirrored, Argb(color));
}

void PainterTarget::CutRounded(const SoftwarePainter::Rounded& round, const SDL_Rect&,
                               const std::function<void()>& paint) {
    // What lay in the corners is put back after the painting.
    painter_.KeepCorners(round);
    paint();
    painter_.CutCorners();
}

}  // namespace dl
