// SdlSystemBackend's clipboard, SDL's on the desktop and in the browser alike (the rest of the
// class differs: sdl_system_backend.cpp here, runtime/web/sdl_system_backend.cpp in a page).
#include <SDL.h>

#include <string>

#include "runtime/sdl/sdl_system_backend.h"

namespace dl {

void SdlSystemBackend::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) SystemBackend::SetClipboardText(text);
}

std::string SdlSystemBackend::ClipboardText() {
    if (!SDL_HasClipboardText()) return SystemBackend::ClipboardText();
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace dl
