/*
 * Reads drawn pixels back from the renderer into a 24-bit surface and saves them as a PNG.
 * CaptureToPng reads the frame texture when one is set and whatever the renderer is drawing to
 * otherwise, then hands the surface to WritePng, which only gives the file its final name once it
 * is complete.
 */
#include "runtime/sdl/sdl_screen_capture.h"

#include <SDL.h>

#include <cstdio>

#include "platform/services/log.h"
#include "runtime/sdl/sdl_image_library.h"

namespace dl {

bool SdlScreenCapture::WritePng(SDL_Surface* surface, const std::string& path) {
    const std::string temp = path + ".part";
    if (!SdlImageLibrary::SavePng(surface, temp)) {
        Log::Warning("Could not write " + path + ": " + SdlImageLibrary::Error());
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Warning("Could not write " + path);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool SdlScreenCapture::CaptureToPng(const std::string& path) {
    // A capture may run while another target is bound, so that one is remembered and bound again
    // at the end; otherwise later drawing would land in the frame texture.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (frame_ && SDL_SetRenderTarget(renderer_, frame_) != 0) {
        Log::Warning(std::string("Screen capture failed: ") + SDL_GetError());
        return false;
    }
    int w = 0, h = 0;
    if (frame_)
        SDL_QueryTexture(frame_, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool ok = false;
    if (SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24)) {
        // The whole target: no clip or viewport of the last draw may narrow what is read.
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                 shot->pitch) == 0)
            ok = WritePng(shot, path);
        else
            Log::Warning(std::string("Screen capture failed: ") + SDL_GetError());
        SDL_FreeSurface(shot);
    }
    if (frame_) SDL_SetRenderTarget(renderer_, previous);
    return ok;
}

}  // namespace dl
