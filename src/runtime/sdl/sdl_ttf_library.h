#pragma once
// SDL_ttf, opened when a text is first shaped or rasterised rather than at start-up: a start
// that finds its texts and their widths in the disk cache never loads it, nor the font
// libraries it brings along.

#include <SDL_ttf.h>

#include <string>

namespace dl {

class SdlTtfLibrary {
public:
    // The functions the text cache calls. Error() is empty when every one was found; otherwise
    // the pointers are null and a warning was logged (once).
    struct Api {
        std::string error;
        decltype(&TTF_Init) init = nullptr;
        decltype(&TTF_Quit) quit = nullptr;
        decltype(&TTF_OpenFontRW) openFontRw = nullptr;
        decltype(&TTF_CloseFont) closeFont = nullptr;
        decltype(&TTF_SetFontOutline) setFontOutline = nullptr;
        decltype(&TTF_SetFontWrappedAlign) setFontWrappedAlign = nullptr;
        decltype(&TTF_SizeUTF8) sizeUtf8 = nullptr;
        decltype(&TTF_RenderUTF8_Blended) renderBlended = nullptr;
        decltype(&TTF_RenderUTF8_Blended_Wrapped) renderBlendedWrapped = nullptr;
    };
    // Loads the library on the first call.
    static const Api& Get();
};

}  // namespace dl
