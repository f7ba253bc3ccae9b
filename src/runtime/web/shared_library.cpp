// The browser build links its libraries in: a "library" is a table of the functions the game
// looks up by name, so the code that opens one is the same as on the desktop.
#include "platform/services/shared_library.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <vorbis/vorbisfile.h>

#include <cstring>

namespace dl {

namespace {

// The table fills this by position, so the name has to stay the first field and the address the
// second.
struct Function {
    const char* name;
    void* address;
};

struct Linked {
    const char* library;
    std::initializer_list<Function> functions;
};

// Text and address come from the same token, so they can't drift apart: DL_LINKED(TTF_Init)
// becomes {"TTF_Init", address of TTF_Init}.
#define DL_LINKED(fn)                       \
    Function {                              \
#fn, reinterpret_cast < void*>(&fn) \
    }

// Library names are compared whole, version suffix included. A function the game starts to look up
// needs an entry here under its library, or Symbol returns null for it.
const Linked kLinked[] = {
    {"libSDL2_ttf-2.0.so.0",
     {DL_LINKED(TTF_Init), DL_LINKED(TTF_Quit), DL_LINKED(TTF_OpenFontRW), DL_LINKED(TTF_CloseFont),
      DL_LINKED(TTF_SetFontOutline), DL_LINKED(TTF_SetFontWrappedAlign), DL_LINKED(TTF_SizeUTF8),
      DL_LINKED(TTF_RenderUTF8_Blended), DL_LINKED(TTF_RenderUTF8_Blended_Wrapped)}},
    {"libSDL2_image-2.0.so.0", {DL_LINKED(IMG_LoadSizedSVG_RW), DL_LINKED(IMG_SavePNG)}},
    {"libopenal.so.1",
     {DL_LINKED(alBufferData), DL_LINKED(alDeleteBuffers), DL_LINKED(alDeleteSources),
      DL_LINKED(alGenBuffers), DL_LINKED(alGenSources), DL_LINKED(alGetError),
      DL_LINKED(alGetSourcei), DL_LINKED(alSourcePlay), DL_LINKED(alSourceStop),
      DL_LINKED(alSourcef), DL_LINKED(alSourcei), DL_LINKED(alcCloseDevice),
      DL_LINKED(alcCreateContext), DL_LINKED(alcDestroyContext), DL_LINKED(alcGetIntegerv),
      DL_LINKED(alcGetString), DL_LINKED(alcIsExtensionPresent), DL_LINKED(alcMakeContextCurrent),
      DL_LINKED(alcOpenDevice)}},
    {"libvorbisfile.so.3",
     {DL_LINKED(ov_clear), DL_LINKED(ov_info), DL_LINKED(ov_open_callbacks),
      DL_LINKED(ov_pcm_total), DL_LINKED(ov_read_float)}},
};

#undef DL_LINKED

}  // namespace

// Tries the names in the caller's order and stops at the first one in the table. The handle points
// into kLinked, which is static, so there is nothing to free; the const_cast only lets the handle
// hold it, and Symbol reads it back as const.
SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        for (const Linked& linked : kLinked) {
            if (std::strcmp(linked.library, name) == 0) {
                handle_ = const_cast<Linked*>(&linked);
                return;
            }
        }
    }
    // Reached only when no name matched. Just the first name is reported, and an empty list gets a
    // text of its own, as begin() of it can't be read.
    error_ = std::string(names.size() ? *names.begin() : "no library named") +
             " is not part of the browser build";
}

void* SharedLibrary::Symbol(const char* name) {
    // Without a library the constructor's message stays as the error.
    if (!handle_) return nullptr;
    for (const Function& function : static_cast<const Linked*>(handle_)->functions) {
        if (std::strcmp(function.name, name) == 0) return function.address;
    }
    // An error already recorded is kept, so after several failed lookups the message names the
    // first missing function.
    if (error_.empty()) error_ = std::string("the browser build has no ") + name;
    return nullptr;
}

}  // namespace dl
