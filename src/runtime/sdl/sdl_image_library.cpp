/*
 * Looks up two SDL_image functions at run time and forwards calls to them. Each public method goes
 * through Image(), which tries the load on the first call and keeps the outcome, so a failed load
 * is not tried again.
 */
#include "runtime/sdl/sdl_image_library.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/services/log.h"
#include "platform/services/shared_library.h"

namespace dl {

namespace {

struct ImageApi {
    std::string error;  // empty when every function was found
    decltype(&IMG_LoadSizedSVG_RW) loadSizedSvg = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
};

const ImageApi& Image() {
    static const ImageApi api = [] {
        // Static, so the library object outlives the lambda that takes the pointers from it.
        static SharedLibrary library({"libSDL2_image-2.0.so.0"});
        ImageApi a;
        if (!library.Find(a.loadSizedSvg, "IMG_LoadSizedSVG_RW") ||
            !library.Find(a.savePng, "IMG_SavePNG")) {
            a.error = "SDL_image could not be loaded (" + library.Error() + ")";
            Log::Warning("No sprites can be drawn and no screenshots written: " + a.error);
        }
        return a;
    }();
    return api;
}

}  // namespace

SDL_Surface* SdlImageLibrary::LoadSizedSvg(SDL_RWops* rw, int width, int height) {
    if (!Image().error.empty()) return nullptr;
    return Image().loadSizedSvg(rw, width, height);
}

bool SdlImageLibrary::SavePng(SDL_Surface* surface, const std::string& path) {
    if (!Image().error.empty()) return false;
    return Image().savePng(surface, path.c_str()) == 0;
}

std::string SdlImageLibrary::Error() {
    // A failed load stops the calls before they reach SDL, so its stored reason is given instead
    // of SDL's.
    return Image().error.empty() ? std::string(SDL_GetError()) : Image().error;
}

}  // namespace dl
