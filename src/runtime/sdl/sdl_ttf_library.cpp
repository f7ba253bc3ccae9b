/*
 * Opens the SDL_ttf shared library on the first call to Get and resolves the functions the text
 * cache calls into one table, kept until the process ends. Callers check the table's error before
 * calling through it.
 */
#include "runtime/sdl/sdl_ttf_library.h"

#include "platform/services/log.h"
#include "platform/services/shared_library.h"

namespace dl {

const SdlTtfLibrary::Api& SdlTtfLibrary::Get() {
    static const Api api = [] {
        static SharedLibrary library({"libSDL2_ttf-2.0.so.0"});
        Api a;
        const bool found = library.Find(a.init, "TTF_Init") && library.Find(a.quit, "TTF_Quit") &&
                           library.Find(a.openFontRw, "TTF_OpenFontRW") &&
                           library.Find(a.closeFont, "TTF_CloseFont") &&
                           library.Find(a.setFontOutline, "TTF_SetFontOutline") &&
                           library.Find(a.setFontWrappedAlign, "TTF_SetFontWrappedAlign") &&
                           library.Find(a.sizeUtf8, "TTF_SizeUTF8") &&
                           library.Find(a.renderBlended, "TTF_RenderUTF8_Blended") &&
                           library.Find(a.renderBlendedWrapped, "TTF_RenderUTF8_Blended_Wrapped");
        if (!found) {
            // The lookups stop at the first name not found, which leaves the earlier pointers set;
            // resetting the table gives callers all functions or none.
            a = Api{};
            a.error = "SDL_ttf could not be loaded (" + library.Error() + ")";
            Log::Warning("Texts are drawn only from the text cache: " + a.error);
        }
        return a;
    }();
    return api;
}

}  // namespace dl
