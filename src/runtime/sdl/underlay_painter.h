#pragma once
// The software back end's way with an animation that repeats inside a small clipped box (a
// shine sweeping inside its button): the box's dirty part is painted over a kept copy of what
// lies under the moving item (see UnderlayCache), not over everything under it painted again.

#include <cstdint>
#include <vector>

#include "runtime/sdl/sdl_renderer.h"
#include "runtime/sdl/underlay_cache.h"

namespace dl {

class UnderlayPainter : public SdlRenderer::BoxPainter {
public:
    // An underlay is kept for boxes of at most this share of the screen (a button, not a lane).
    static constexpr int kUnderlayShareOfScreen = 12;

    explicit UnderlayPainter(SdlRenderer& renderer) : renderer_(renderer) {}

    // Before a frame's Draw: whether each of its items looks as it did, in the same order.
    void SetSteady(const std::vector<char>* steady) { steady_ = steady; }
    void Clear() { underlays_.Clear(); }

    void Begin(const Viewport& viewport, bool all) override;
    bool Paint(const std::vector<DrawItem>& items, const Viewport& viewport,
               const SDL_Rect& box) override;
    void End() override;

    // Boxes painted from a kept underlay so far, and the memory the kept ones take.
    int64_t restores() const { return underlays_.restores(); }
    size_t bytes() const { return underlays_.bytes(); }

private:
    // Paints the items from first on over an underlay just put back or kept, noting for the
    // entry (when there is one) where they painted.
    void PassAbove(const std::vector<DrawItem>& items, const Viewport& viewport,
                   const SDL_Rect& box, size_t first, UnderlayCache::Entry* entry);

    SdlRenderer& renderer_;
    const std::vector<char>* steady_ = nullptr;
    UnderlayCache underlays_;
    Rect area_;  // the viewport area the kept underlays were painted for
    std::vector<UnderlayCache::Entry*> holding_;
};

}  // namespace dl
