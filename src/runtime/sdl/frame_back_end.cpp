#include "runtime/sdl/frame_back_end.h"

#include <SDL.h>

#include "platform/core/scene.h"
#include "runtime/sdl/sdl_renderer.h"

namespace dl {

FrameBackEnd::FrameBackEnd(std::unique_ptr<SdlRenderer> renderer) : renderer_(std::move(renderer)) {
    // What changes under an opaque picture (a round under the home menu) is not painted.
    changes_.SetOpaquePart(
        [painter = renderer_.get()](const DrawItem& item, const Viewport& viewport, Rect& out) {
            SDL_Rect box;
            if (!painter->OpaquePart(item, viewport, box)) return false;
            out = {static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
                   static_cast<float>(box.h)};
            return true;
        });
}

FrameBackEnd::~FrameBackEnd() = default;

SdlRenderer::BoxPainter* FrameBackEnd::BoxesFor(const std::vector<char>&) {
    return nullptr;
}

bool FrameBackEnd::Draw(const DrawList& collect, const Viewport& viewport) {
    // What lies under a full-screen backdrop is neither compared nor painted (nor kept). While
    // the last frame's backdrop stays, nothing below its order is even collected; once no
    // backdrop covers the screen, the whole list is collected again.
    const std::vector<DrawItem>* all = &collect(coverOrder_.value_or(Scene::kAllOrders));
    std::optional<size_t> cover = renderer_->FirstShown(*all, viewport);
    if (!cover && coverOrder_) {
        all = &collect(Scene::kAllOrders);
        cover = renderer_->FirstShown(*all, viewport);
    }
    coverOrder_.reset();
    if (cover) coverOrder_ = (*all)[*cover].sortingOrder;
    const std::vector<DrawItem>& list = *all;
    const size_t first = cover.value_or(0);
    if (first > 0) shown_.assign(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
    const std::vector<DrawItem>& items = first > 0 ? shown_ : list;
    FrameChangeDetector::Change change = changes_.Compare(items, viewport, dirty_);
    if (change == FrameChangeDetector::Change::None) return false;
    if (!KeepsPixels()) change = FrameChangeDetector::Change::All;
    bounds_.resize(items.size());
    steady_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        bounds_[i] = changes_.PixelBoundsOf(i, items[i], viewport);
        steady_[i] = changes_.Steady(i);
    }
    BeginPaint();
    const bool exact = renderer_->Draw(
        items, viewport, change == FrameChangeDetector::Change::Some ? &dirty_ : nullptr, &bounds_,
        BoxesFor(steady_));
    EndPaint();
    // Where a stand-in raster was used, the exact one is painted once the size holds.
    if (!exact) changes_.Repaint(renderer_->StandInBoxes());
    change_ = change;
    return true;
}

}  // namespace dl
