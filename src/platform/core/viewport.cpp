/*
 * Fits the world into the window at one scale, then converts points about the fitted area's
 * centre, flipping y because pixels count downwards.
 */
#include "platform/core/viewport.h"

#include <algorithm>

namespace dl {

Viewport::Viewport(int pixelWidth, int pixelHeight)
    : pixelWidth_(std::max(1, pixelWidth)), pixelHeight_(std::max(1, pixelHeight)) {
    const float w = static_cast<float>(pixelWidth_), h = static_cast<float>(pixelHeight_);
    // The smaller ratio lets the whole world fit: 1920 x 1080 gives min(266.7, 84.375), so the
    // area is 607.5 pixels wide.
    pixelsPerWorld_ = std::min(w / kWorldWidth, h / kWorldHeight);
    const float aw = kWorldWidth * pixelsPerWorld_, ah = kWorldHeight * pixelsPerWorld_;
    area_ = {(w - aw) / 2, (h - ah) / 2, aw, ah};
}

Vec2 Viewport::ScreenToWorld(Vec2 pixel) const {
    const float cx = area_.xMin + area_.width / 2, cy = area_.yMin + area_.height / 2;
    return {(pixel.x - cx) / pixelsPerWorld_, (cy - pixel.y) / pixelsPerWorld_};
}

Vec2 Viewport::WorldToScreen(Vec2 world) const {
    const float cx = area_.xMin + area_.width / 2, cy = area_.yMin + area_.height / 2;
    return {cx + world.x * pixelsPerWorld_, cy - world.y * pixelsPerWorld_};
}

}  // namespace dl
