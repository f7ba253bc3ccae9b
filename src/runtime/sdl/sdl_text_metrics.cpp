#include "runtime/sdl/sdl_text_metrics.h"

#include <algorithm>
#include <cmath>

#include "runtime/sdl/sdl_text_cache.h"

namespace dl {

float SdlTextMetrics::Width(const std::string& text, float fontSize) const {
    if (text.empty() || fontSize <= 0) return 0;
    auto estimate = [&] {
        float characters = 0;  // the same estimate as without a runtime
        for (const unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
        return characters * fontSize * 0.56f;
    };
    if (!texts_.HasFont()) return estimate();
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize)));
    const int width = texts_.MeasureWidth(text, pixels);
    // Without SDL_ttf only the widths kept from an earlier run are known.
    if (width == 0 && texts_.ShapingOff()) return estimate();
    return static_cast<float>(width) * fontSize / static_cast<float>(pixels);
}

}  // namespace dl
