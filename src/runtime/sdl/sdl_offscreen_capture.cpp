/*
 * Paints a scene into a surface in memory and saves it as a PNG. The first capture builds the
 * surface, renderer and painter in Ready(), and later ones reuse them, so the picture's size is
 * fixed at construction.
 */
#include "runtime/sdl/sdl_offscreen_capture.h"

#include <SDL.h>

#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/services/log.h"
#include "runtime/sdl/sdl_renderer.h"
#include "runtime/sdl/sdl_screen_capture.h"

namespace dl {

SdlOffscreenCapture::SdlOffscreenCapture(const Scene& scene, int width, int height,
                                         std::string assetDir, Color letterbox)
    : scene_(scene),
      width_(width),
      height_(height),
      assetDir_(std::move(assetDir)),
      letterbox_(letterbox) {}

SdlOffscreenCapture::~SdlOffscreenCapture() {
    // Withdraws only itself; another capture made current since then stays.
    if (&ScreenCapture::Current() == this) ScreenCapture::SetCurrent(nullptr);
    // Torn down in reverse order of creation: the painter uses the renderer, which draws into the
    // surface.
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool SdlOffscreenCapture::Ready() {
    if (renderer_) return true;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Warning(std::string("No software renderer for screen captures: ") + SDL_GetError());
        return false;
    }
    painter_ = std::make_unique<SdlRenderer>(renderer_, assetDir_, surface_);
    painter_->SetLetterboxColor(letterbox_);
    return true;
}

bool SdlOffscreenCapture::CaptureToPng(const std::string& path) {
    if (!Ready()) return false;
    painter_->Draw(scene_.CollectDrawList(), Viewport(width_, height_));
    // SDL may still hold batched draw commands; this carries them out before the picture is saved.
    SDL_RenderFlush(renderer_);
    return SdlScreenCapture(renderer_).CaptureToPng(path);
}

}  // namespace dl
