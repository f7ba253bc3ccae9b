#include "runtime/sdl/frame_change_detector.h"

#include <algorithm>
#include <cmath>

namespace dl {

namespace {

bool SameAffine(const Affine& a, const Affine& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.xMin == b.xMin && a.yMin == b.yMin && a.width == b.width && a.height == b.height;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.xMin, b.xMin), y0 = std::min(a.yMin, b.yMin);
    const float x1 = std::max(a.xMin + a.width, b.xMin + b.width);
    const float y1 = std::max(a.yMin + a.height, b.yMin + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin < b.xMin + b.width && b.xMin < a.xMin + a.width && a.yMin < b.yMin + b.height &&
           b.yMin < a.yMin + a.height;
}

float Area(const Rect& r) {
    return r.width * r.height;
}

// Adds a box, merging the boxes it overlaps; past the limit the two boxes whose union wastes
// the least area become one.
void AddBox(std::vector<Rect>& boxes, Rect box, size_t limit) {
    if (box.width <= 0 || box.height <= 0) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (Overlap(boxes[i], box)) {
                box = Union(boxes[i], box);
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
    }
    boxes.push_back(box);
    while (boxes.size() > limit) {
        size_t bi = 0, bj = 1;
        float best = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const float waste =
                    Area(Union(boxes[i], boxes[j])) - Area(boxes[i]) - Area(boxes[j]);
                if (best < 0 || waste < best) best = waste, bi = i, bj = j;
            }
        const Rect both = Union(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bi));
        AddBox(boxes, both, limit);
    }
}

}  // namespace

FrameChangeDetector::Look FrameChangeDetector::LookOf(const DrawItem& item) {
    Look look;
    look.item = item;
    look.item.node = nullptr;
    look.item.text = nullptr;
    if (item.text) {
        look.text = item.text->text;
        look.fontSize = item.text->fontSize;
        look.align = item.text->align;
        look.outlineColor = item.text->outlineColor;
        look.outlineWidth = item.text->outlineWidth;
        look.shrinkToFit = item.text->shrinkToFit;
    }
    return look;
}

bool FrameChangeDetector::Same(const Look& x, const Look& y) {
    const DrawItem& a = x.item;
    const DrawItem& b = y.item;
    return a.kind == b.kind && SameAffine(a.world, b.world) && SameRect(a.local, b.local) &&
           a.color == b.color && a.sprite == b.sprite && a.cornerRadius == b.cornerRadius &&
           a.fillAmount == b.fillAmount && a.preserveAspect == b.preserveAspect &&
           a.sortingOrder == b.sortingOrder && a.clipped == b.clipped &&
           (!a.clipped || SameRect(a.clip, b.clip)) && x.text == y.text &&
           x.fontSize == y.fontSize && x.align == y.align && x.outlineColor == y.outlineColor &&
           x.outlineWidth == y.outlineWidth && x.shrinkToFit == y.shrinkToFit;
}

Rect FrameChangeDetector::PixelBounds(const DrawItem& item, const Viewport& viewport) {
    return Bounds(LookOf(item), viewport);
}

Rect FrameChangeDetector::Bounds(const Look& look, const Viewport& viewport) {
    const DrawItem& item = look.item;
    Rect local = item.local;
    if (item.kind == DrawItem::Kind::Text) {
        // Glyphs and outline may stand out of a low rect; an unshrunk line out of a narrow one
        // (then the whole width of the screen is counted).
        const float spill = look.fontSize + 2 * look.outlineWidth;
        local = {local.xMin - spill, local.yMin - spill, local.width + 2 * spill,
                 local.height + 2 * spill};
    }
    const Vec2 corners[4] = {{local.xMin, local.yMin},
                             {local.xMin + local.width, local.yMin},
                             {local.xMin, local.yMin + local.height},
                             {local.xMin + local.width, local.yMin + local.height}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& c : corners) {
        const Vec2 p = viewport.WorldToScreen(item.world.Apply(c));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (item.kind == DrawItem::Kind::Text && !look.shrinkToFit) {
        x0 = 0;
        x1 = static_cast<float>(viewport.pixelWidth());
    }
    // Room for rounding and smoothed edges.
    return {std::floor(x0) - 2, std::floor(y0) - 2, std::ceil(x1) - std::floor(x0) + 4,
            std::ceil(y1) - std::floor(y0) + 4};
}

FrameChangeDetector::Change FrameChangeDetector::Compare(const std::vector<DrawItem>& items,
                                                         const Viewport& viewport,
                                                         std::vector<Rect>& dirty) {
    const Rect area = viewport.area();
    const bool all = !valid_ || items.size() != last_.size() || !SameRect(area, lastArea_);
    dirty.clear();
    std::vector<Look> looks;
    looks.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        looks.push_back(LookOf(items[i]));
        if (all || Same(looks.back(), last_[i])) continue;
        AddBox(dirty, Bounds(last_[i], viewport), kMaxBoxes);
        AddBox(dirty, Bounds(looks.back(), viewport), kMaxBoxes);
    }
    last_ = std::move(looks);
    if (all) {
        dirty.clear();
        lastArea_ = area;
        valid_ = true;
        return Change::All;
    }
    return dirty.empty() ? Change::None : Change::Some;
}

}  // namespace dl
