/*
 * Brings finished frames to the screen from the window's own surface, or through SDL's renderer
 * when the painter does not paint itself. A resize or reset fetches that surface again, drops the
 * underlays and invalidates the frame. Present then sends the whole window or just the dirty
 * boxes.
 */
#include "runtime/sdl/software_back_end.h"

#include <SDL.h>

#include <memory>

#include "runtime/sdl/sdl_renderer.h"
#include "runtime/sdl/window_surface.h"

namespace dl {

// The base is built first, so renderer_ exists by the time underlays_ binds to it.
SoftwareBackEnd::SoftwareBackEnd(SDL_Window* window, SDL_Renderer* renderer,
                                 const std::string& assetDir)
    : FrameBackEnd(std::make_unique<SdlRenderer>(renderer, assetDir, WindowSurface::Of(window))),
      window_(window),
      sdl_(renderer),
      underlays_(*renderer_) {}

SdlRenderer::BoxPainter* SoftwareBackEnd::BoxesFor(const std::vector<char>& steady) {
    // Only our own painter keeps underlays.
    if (!renderer_->painting()) return nullptr;
    underlays_.SetSteady(&steady);
    return &underlays_;
}

void SoftwareBackEnd::Resized(int pixelWidth, int pixelHeight) {
    width_ = pixelWidth;
    height_ = pixelHeight;
    // After a resize the window has a new surface.
    if (renderer_->PaintsItself()) renderer_->SetTarget(WindowSurface::Of(window_));
    underlays_.Clear();
    Invalidate();
}

void SoftwareBackEnd::Reset(bool allTextures) {
    if (allTextures) renderer_->ClearCaches();
    // Reuses the stored size, which is 0 by 0 until Resized has first been called.
    Resized(width_, height_);
}

void SoftwareBackEnd::Present() {
    if (!renderer_->PaintsItself()) {
        SDL_RenderPresent(sdl_);
        return;
    }
    // Outside the dirty boxes the window's pixels are the last frame's, already on screen.
    if (!paintedInPart()) {
        WindowSurface::Show(window_, nullptr, 0);
        return;
    }
    shownBoxes_.clear();
    const SDL_Rect window{0, 0, width_, height_};
    for (const Rect& d : dirty()) {
        const SDL_Rect box = SdlRenderer::Covering(d);
        SDL_Rect part;
        // Cut to the window: x -5 with width 20 becomes x 0 with width 15; a box wholly outside is
        // dropped.
        if (SDL_IntersectRect(&box, &window, &part)) shownBoxes_.push_back(part);
    }
    if (!shownBoxes_.empty())
        WindowSurface::Show(window_, shownBoxes_.data(), static_cast<int>(shownBoxes_.size()));
}

}  // namespace dl
