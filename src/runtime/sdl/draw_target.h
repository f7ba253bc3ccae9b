#pragma once
// Where SdlRenderer's pixels go: our own painter over a window's surface (PainterTarget), or
// SDL's renderer (SdlRenderTarget). Boxes are whole pixels, y down; the renderer has already
// laid each item out, so a target only fills, copies and blends.

#include <functional>

#include "platform/core/geometry.h"
#include "runtime/sdl/software_painter.h"

struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace dl {

// A raster as the caches keep it: a texture for SDL's renderer, or pixels for our painter.
struct Raster {
    SDL_Texture* texture = nullptr;
    SoftwarePainter::Image pixels;  // kept pixels, for the painter (see SdlSpriteCache)
    int width = 0, height = 0;
    bool Valid() const { return texture || pixels.Valid(); }
};

class DrawTarget {
public:
    virtual ~DrawTarget() = default;

    // Before a frame's first item, and after its last.
    virtual void Begin() {}
    virtual void End() {}
    // What is painted next stays inside this box.
    virtual void SetClip(const SDL_Rect& clip) = 0;
    // Fills a box (none: the whole target) with an opaque colour, inside that box only.
    virtual void FillOpaque(const SDL_Rect* box, Color color) = 0;
    // Fills a box (inside the clip) with a colour, blended unless it is opaque.
    virtual void Fill(const SDL_Rect& box, Color color) = 0;
    // Paints the src part of a raster (none: all of it) over an upright box, scaled to it and
    // tinted by the colour; blended, or copied where opaque says it hides what lies under it.
    virtual void Draw(const Raster& raster, const SDL_Rect* src, const SDL_Rect& dst, Color color,
                      bool opaque) = 0;
    // Paints the src part of a raster (none: a plain rectangle of the colour) over a w x h box
    // centred at (cx, cy), turned clockwise by angle degrees and, when mirrored, flipped top to
    // bottom first; always blended.
    virtual void DrawTurned(const Raster* raster, const SDL_Rect* src, float cx, float cy, float w,
                            float h, float angle, bool mirrored, Color color) = 0;
    // Runs paint with what it paints cut to the rounded box too, inside the clip set.
    virtual void CutRounded(const SoftwarePainter::Rounded& round, const SDL_Rect& clip,
                            const std::function<void()>& paint) = 0;
};

}  // namespace dl
