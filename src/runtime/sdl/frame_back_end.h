#pragma once
// Turns each frame's draw list into the window's pixels. Two kinds, chosen once when the window
// opens: SoftwareBackEnd (our painter straight into the window's surface) and HardwareBackEnd
// (SDL's accelerated renderer). Each knows only the draw list it is given and its own caches.
//
// Both paint the same way: what lies under a full-screen backdrop is neither collected (while
// the same backdrop stays), compared nor painted, a frame whose list looks the same as the last one
// is not painted again, and one where a few items changed repaints only the boxes around them;
// where a stand-in raster was used, the exact one is painted once the size holds.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/draw_list.h"
#include "platform/core/viewport.h"
#include "runtime/sdl/frame_change_detector.h"
#include "runtime/sdl/sdl_renderer.h"

struct SDL_Texture;

namespace dl {

class FrameBackEnd {
public:
    virtual ~FrameBackEnd();
    FrameBackEnd(const FrameBackEnd&) = delete;
    FrameBackEnd& operator=(const FrameBackEnd&) = delete;

    // Gives the frame's draw list from a sorting order on, as Scene::CollectDrawList does
    // (Scene::kAllOrders: the whole list).
    using DrawList = std::function<const std::vector<DrawItem>&(int lowestOrder)>;
    // Paints what the frame's draw list shows where it differs from what the window shows;
    // false when it differs nowhere (then there is nothing to present).
    bool Draw(const DrawList& list, const Viewport& viewport);
    // Puts what the last Draw painted on the screen.
    virtual void Present() = 0;
    // The window's pixels are not what was painted last (exposed, restored): all of it is
    // painted next time.
    void Invalidate() { changes_.Invalidate(); }
    // The window has a new size; all of it is painted next time.
    virtual void Resized(int pixelWidth, int pixelHeight) = 0;
    // The renderer lost its render targets, or (allTextures) every texture: a device reset.
    virtual void Reset(bool allTextures) = 0;
    // Whether the last Draw that painted painted only part of the window.
    bool paintedInPart() const { return change_ == FrameChangeDetector::Change::Some; }
    // The texture each frame is drawn into, for screen captures; none when frames go straight
    // to the window.
    virtual SDL_Texture* frameTexture() const { return nullptr; }

    SdlRenderer& renderer() { return *renderer_; }
    const SdlRenderer& renderer() const { return *renderer_; }
    // Boxes painted from a kept underlay so far, and the memory the kept ones take (software).
    virtual int64_t underlaysRestored() const { return 0; }
    virtual size_t underlayBytes() const { return 0; }

protected:
    explicit FrameBackEnd(std::unique_ptr<SdlRenderer> renderer);
    // Around the painting of a frame: where it goes, and what becomes of it after.
    virtual void BeginPaint() {}
    virtual void EndPaint() {}
    // Whether the pixels painted last stay where they are for the next frame to paint over.
    virtual bool KeepsPixels() const = 0;
    // What paints dirty boxes a way of its own this frame, told which items are steady (look
    // as they did, in the same order); none by default.
    virtual SdlRenderer::BoxPainter* BoxesFor(const std::vector<char>& steady);
    // The boxes the last Draw painted (when it painted in part).
    const std::vector<Rect>& dirty() const { return dirty_; }

    std::unique_ptr<SdlRenderer> renderer_;
    FrameChangeDetector changes_;

private:
    // The order of the last frame's full-screen backdrop, when one covered the screen.
    std::optional<int> coverOrder_;
    std::vector<DrawItem> shown_;  // the part of a list that can show, when a backdrop hides some
    std::vector<Rect> dirty_;
    std::vector<Rect> bounds_;
    std::vector<char> steady_;
    FrameChangeDetector::Change change_ = FrameChangeDetector::Change::None;
};

}  // namespace dl
