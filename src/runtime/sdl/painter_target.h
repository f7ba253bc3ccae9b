#pragma once
// SdlRenderer's pixels painted by our own SoftwarePainter straight into a 32-bit surface (a
// software window's own), several times faster than SDL's software drawing.

#include <memory>

#include "runtime/sdl/draw_target.h"

struct SDL_Renderer;

namespace dl {

class PainterTarget : public DrawTarget {
public:
    // surface must be Paintable (see SdlRenderer); sdl is the renderer that may also draw
    // into it.
    PainterTarget(SDL_Renderer* sdl, SDL_Surface* surface);

    void Begin() override;
    void SetClip(const SDL_Rect& clip) override;
    void FillOpaque(const SDL_Rect* box, Color color) override;
    void Fill(const SDL_Rect& box, Color color) override;
    void Draw(const Raster& raster, const SDL_Rect* src, const SDL_Rect& dst, Color color,
              bool opaque) override;
    void DrawTurned(const Raster* raster, const SDL_Rect* src, float cx, float cy, float w, float h,
                    float angle, bool mirrored, Color color) override;
    void CutRounded(const SoftwarePainter::Rounded& round, const SDL_Rect& clip,
                    const std::function<void()>& paint) override;

    SDL_Surface* surface() const { return surface_; }
    SoftwarePainter& painter() { return painter_; }

private:
    SDL_Renderer* sdl_;
    SDL_Surface* surface_;
    SoftwarePainter painter_;
};

}  // namespace dl
