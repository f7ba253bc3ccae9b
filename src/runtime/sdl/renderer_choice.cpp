/*
 * Answers three separate questions that bear on how to draw: which choice a text names, whether a
 * GL renderer's name means emulation, and whether a graphics device is present. The functions
 * share no state, and weighing the answers is left to the caller.
 */
#include "runtime/sdl/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace dl {

// The match is exact, case included, so "Software" is refused; on false, out keeps its former
// value.
bool ParseRendererChoice(std::string_view text, RendererChoice& out) {
    if (text == "auto")
        out = RendererChoice::Auto;
    else if (text == "software")
        out = RendererChoice::Software;
    else if (text == "hardware")
        out = RendererChoice::Hardware;
    else
        return false;
    return true;
}

bool IsEmulatedGl(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's llvmpipe, softpipe and swrast (its "Software Rasterizer"), and Windows' own
    // fallback GL.
    for (const char* name :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

bool HasGraphicsDevice(const std::string& devRoot) {
#if defined(__linux__) && !defined(__ANDROID__)
    namespace fs = std::filesystem;
    // With an error code, a missing dri folder ends the loop below instead of throwing.
    std::error_code ec;
    if (fs::exists(fs::path(devRoot) / "nvidiactl", ec)) return true;
    for (fs::directory_iterator it(fs::path(devRoot) / "dri", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Matches at the start of the name only: "card0" and "renderD128" count, "by-path" does
        // not.
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    (void)devRoot;
    return true;
#endif
}

}  // namespace dl
