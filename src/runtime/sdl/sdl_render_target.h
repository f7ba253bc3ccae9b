#pragma once
// SdlRenderer's pixels drawn by SDL's own renderer (accelerated, or its software one where our
// painter cannot reach the pixels).

#include "runtime/sdl/draw_target.h"

struct SDL_Renderer;

namespace dl {

class SdlSpriteCache;

class SdlRenderTarget : public DrawTarget {
public:
    // sprites gives the white texture that a turned plain rectangle is drawn with.
    SdlRenderTarget(SDL_Renderer* renderer, SdlSpriteCache& sprites);

    void End() override;
    void SetClip(const SDL_Rect& clip) override;
    void FillOpaque(const SDL_Rect* box, Color color) override;
    void Fill(const SDL_Rect& box, Color color) override;
    void Draw(const Raster& raster, const SDL_Rect* src, const SDL_Rect& dst, Color color,
              bool opaque) override;
    void DrawTurned(const Raster* raster, const SDL_Rect* src, float cx, float cy, float w, float h,
                    float angle, bool mirrored, Color color) override;
    // SDL's renderer has no such cut: the item is drawn in bands of rows, each cut to the
    // rounded width.
    void CutRounded(const SoftwarePainter::Rounded& round, const SDL_Rect& clip,
                    const std::function<void()>& paint) override;

    // How far in from its sides the rounded box starts in the middle of row y.
    static int RoundedInset(const SoftwarePainter::Rounded& round, int y);

private:
    SDL_Renderer* renderer_;
    SdlSpriteCache& sprites_;
};

}  // namespace dl
