#include "runtime/sdl/underlay_painter.h"

#include <SDL.h>

#include "runtime/sdl/painter_target.h"

namespace dl {

namespace {

SoftwarePainter::Box BoxOf(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

bool Meets(const SoftwarePainter::Box& a, const SoftwarePainter::Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void UnderlayPainter::Begin(const Viewport& viewport, bool all) {
    const Rect area = viewport.area();
    if (area.xMin != area_.xMin || area.yMin != area_.yMin || area.width != area_.width ||
        area.height != area_.height) {
        underlays_.Clear();
        area_ = area;
    }
    if (all) underlays_.TouchedAll();
}

void UnderlayPainter::End() {
    underlays_.EndFrame();
}

bool UnderlayPainter::Paint(const std::vector<DrawItem>& items, const Viewport& viewport,
                            const SDL_Rect& box) {
    const SoftwarePainter::Box want = BoxOf(box);
    PainterTarget* target = renderer_.painting();
    if (!target || !steady_ || steady_->size() != items.size()) {
        underlays_.Touched(want);
        return false;
    }
    const std::vector<SoftwarePainter::Box>& bounds = renderer_.itemBounds();
    uint32_t* pixels = static_cast<uint32_t*>(target->surface()->pixels);
    const int pitch = target->surface()->pitch / 4;
    // A kept underlay holds the box and the same items still lie first under it: copied back,
    // only what lies above it is painted.
    underlays_.Holding(want, holding_);
    for (UnderlayCache::Entry* entry : holding_) {
        size_t matched = 0, next = 0;
        for (; next < items.size() && matched < entry->below.size(); ++next) {
            if (!Meets(bounds[next], entry->area)) continue;
            if (UnderlayCache::Fingerprint(items[next]) != entry->below[matched]) break;
            ++matched;
        }
        if (matched != entry->below.size()) continue;
        underlays_.Touched(want, entry);
        underlays_.Restore(*entry, want, pixels, pitch);
        PassAbove(items, viewport, box, next, entry);
        return true;
    }
    // The lowest item here that changed since the last frame: a repeating animation when it is
    // cut to a small box (a shine inside its button) and the same box changed last frame too.
    const std::vector<char>& steady = *steady_;
    size_t moving = 0;
    while (moving < items.size() &&
           (!Meets(bounds[moving], want) || steady[moving] || items[moving].color.a <= 0))
        ++moving;
    auto plain = [&] {
        underlays_.Touched(want);
        return false;
    };
    if (moving == items.size() || !items[moving].clipped) return plain();
    const SDL_Rect clip = SdlRenderer::PixelBox(viewport, items[moving].clip);
    // Room for the margins of the dirty boxes around what is cut to the clip.
    constexpr int kMargin = 4;
    SDL_Rect grown{clip.x - kMargin, clip.y - kMargin, clip.w + 2 * kMargin, clip.h + 2 * kMargin};
    const SDL_Rect game = SdlRenderer::GameBox(viewport);
    SDL_Rect kept;
    if (!SDL_IntersectRect(&grown, &game, &kept) || !Inside(box, kept)) return plain();
    const int64_t limit =
        int64_t{viewport.pixelWidth()} * viewport.pixelHeight() / kUnderlayShareOfScreen;
    if (int64_t{kept.w} * kept.h > limit) return plain();
    std::vector<uint64_t> below;
    for (size_t i = 0; i < moving; ++i)
        if (Meets(bounds[i], BoxOf(kept))) below.push_back(UnderlayCache::Fingerprint(items[i]));
    if (below.empty()) return plain();
    if (!underlays_.NotedLastFrame(BoxOf(kept))) {
        underlays_.Note(BoxOf(kept));
        return plain();
    }
    // Kept now: what lies under is painted over the whole box and taken, then the rest.
    underlays_.Note(BoxOf(kept));
    underlays_.Touched(BoxOf(kept));
    auto standIns = [this] {
        return renderer_.sprites().StandInCount() + renderer_.texts().StandInCount();
    };
    const int before = standIns();
    renderer_.Pass(items, viewport, &kept, 0, moving);
    UnderlayCache::Entry* stored = nullptr;
    if (standIns() == before)
        stored = underlays_.Store(BoxOf(kept), std::move(below), pixels, pitch);
    PassAbove(items, viewport, kept, moving, stored);
    return true;
}

void UnderlayPainter::PassAbove(const std::vector<DrawItem>& items, const Viewport& viewport,
                                const SDL_Rect& box, size_t first, UnderlayCache::Entry* entry) {
    SoftwarePainter& painter = renderer_.painting()->painter();
    if (entry) painter.Watch(entry->area);
    renderer_.Pass(items, viewport, &box, first, items.size(), false);
    painter.Unwatch();
    if (entry) underlays_.Painted(*entry, painter.watched(), painter.written());
}

}  // namespace dl
