/*
 * Paints each frame into a render-target texture between BeginPaint and EndPaint, then copies that
 * texture to the window, and Present shows the result. While there is no frame texture, the same
 * calls draw straight to the window. Resized and Reset end by invalidating, since a new texture
 * holds none of the pixels painted before.
 */
#include "runtime/sdl/hardware_back_end.h"

#include <SDL.h>

#include <memory>

#include "platform/services/log.h"
#include "runtime/sdl/sdl_renderer.h"

namespace dl {

HardwareBackEnd::HardwareBackEnd(SDL_Renderer* renderer, const std::string& assetDir)
    : FrameBackEnd(std::make_unique<SdlRenderer>(renderer, assetDir)), sdl_(renderer) {}

HardwareBackEnd::~HardwareBackEnd() {
    renderer_.reset();  // its textures belong to the renderer
    if (frame_) SDL_DestroyTexture(frame_);
}

void HardwareBackEnd::MakeFrame(int pixelWidth, int pixelHeight) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixelWidth,
                               pixelHeight);
    frameW_ = pixelWidth;
    frameH_ = pixelHeight;
    if (!frame_) Log::Warning("No frame texture; screen captures read the window itself");
}

void HardwareBackEnd::Resized(int pixelWidth, int pixelHeight) {
    // A missing texture is tried again here even when the size has not changed.
    if (!frame_ || frameW_ != pixelWidth || frameH_ != pixelHeight)
        MakeFrame(pixelWidth, pixelHeight);
    Invalidate();
}

void HardwareBackEnd::Reset(bool allTextures) {
    if (allTextures) renderer_->ClearCaches();
    // The frame texture is a render target: it went either way.
    MakeFrame(frameW_, frameH_);
    Invalidate();
}

void HardwareBackEnd::BeginPaint() {
    if (frame_) SDL_SetRenderTarget(sdl_, frame_);
}

void HardwareBackEnd::EndPaint() {
    // BeginPaint set no target in this case, so the painting already went to the window and there
    // is nothing to copy.
    if (!frame_) return;
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
}

void HardwareBackEnd::Present() {
    SDL_RenderPresent(sdl_);
}

}  // namespace dl
