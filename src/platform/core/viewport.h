#pragma once
// The one world space: an orthographic camera 12.8 world units tall centred on the origin,
// and the 1080 x 1920 canvas laid into it at 150 canvas units per world unit. A window of
// another aspect ratio shows the same area letterboxed.

#include "platform/core/geometry.h"

namespace dl {

class Viewport {
public:
    static constexpr float kCanvasWidth = 1080;
    static constexpr float kCanvasHeight = 1920;
    static constexpr float kCanvasUnitsPerWorld = 150;
    static constexpr float kWorldHeight = kCanvasHeight / kCanvasUnitsPerWorld;  // 12.8
    static constexpr float kWorldWidth = kCanvasWidth / kCanvasUnitsPerWorld;    // 7.2

    Viewport() : Viewport(1080, 1920) {}
    Viewport(int pixelWidth, int pixelHeight);

    // The letterboxed area of the window that shows the game, in pixels (y down).
    Rect area() const { return area_; }
    float pixelsPerWorld() const { return pixelsPerWorld_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    Vec2 ScreenToWorld(Vec2 pixel) const;
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToCanvas(Vec2 pixel) const { return WorldToCanvas(ScreenToWorld(pixel)); }
    Vec2 CanvasToScreen(Vec2 canvas) const { return WorldToScreen(CanvasToWorld(canvas)); }
    static Vec2 WorldToCanvas(Vec2 world) { return world * kCanvasUnitsPerWorld; }
    static Vec2 CanvasToWorld(Vec2 canvas) { return canvas / kCanvasUnitsPerWorld; }

private:
    int pixelWidth_;
    int pixelHeight_;
    Rect area_;
    float pixelsPerWorld_;
};

}  // namespace dl
