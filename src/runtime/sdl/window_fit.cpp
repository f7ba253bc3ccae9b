/*
 * Works out a window's drawing area by scaling both sides alike. Asked for 1080 x 1920 with 1366 x
 * 738 of room, the scale is 0.384375 and the result 415 x 738.
 */
#include "runtime/sdl/window_fit.h"

#include <algorithm>
#include <cmath>

namespace dl {

ScreenBox FitFirstWindow(int width, int height, const ScreenBox& usable, const WindowFrame& frame) {
    const int roomW = usable.w - frame.left - frame.right;
    const int roomH = usable.h - frame.top - frame.bottom;
    if (width <= 0 || height <= 0 || roomW <= 0 || roomH <= 0)
        return {usable.x + frame.left, usable.y + frame.top, width, height};
    const double scale =
        std::min({1.0, static_cast<double>(roomW) / width, static_cast<double>(roomH) / height});
    // The tiny addition keeps a product just under a whole number from losing a pixel.
    const int w = std::max(1, static_cast<int>(std::floor(width * scale + 1e-9)));
    const int h = std::max(1, static_cast<int>(std::floor(height * scale + 1e-9)));
    // Centred in the room.
    const int x = usable.x + frame.left + (roomW - w) / 2;
    const int y = usable.y + frame.top + (roomH - h) / 2;
    return {x, y, w, h};
}

}  // namespace dl
