#include "runtime/sdl/frame_change_detector.h"

#include <algorithm>
#include <cmath>

#include "runtime/sdl/item_look.h"

namespace dl {

namespace {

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

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.xMin >= outer.xMin && inner.yMin >= outer.yMin &&
           inner.xMin + inner.width <= outer.xMin + outer.width &&
           inner.yMin + inner.height <= outer.yMin + outer.height;
}

// The part of a box on a screen of w x h pixels; false when none.
bool OnScreen(Rect& r, float w, float h) {
    const float x0 = std::max(r.xMin, 0.f), y0 = std::max(r.yMin, 0.f);
    const float x1 = std::min(r.xMin + r.width, w), y1 = std::min(r.yMin + r.height, h);
    if (x1 <= x0 || y1 <= y0) return false;
    r = {x0, y0, x1 - x0, y1 - y0};
    return true;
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
    LookOf(item, look);
    return look;
}

void FrameChangeDetector::LookOf(const DrawItem& item, Look& look) {
    look.item = item;
    look.item.node = nullptr;
    look.item.text = nullptr;
    look.text.clear();
    look.fontSize = 0;
    look.align = TextAlign::Center;
    look.outlineColor = Color{};
    look.outlineWidth = 0;
    look.shrinkToFit = false;
    look.boundsKnown = false;
    if (item.text) {
        look.text = item.text->text;
        look.fontSize = item.text->fontSize;
        look.align = item.text->align;
        look.outlineColor = item.text->outlineColor;
        look.outlineWidth = item.text->outlineWidth;
        look.shrinkToFit = item.text->shrinkToFit || item.text->wrap;
    }
}

void FrameChangeDetector::KeepLongestInOrder(const std::vector<size_t>& was,
                                             std::vector<char>& inOrder) {
    // Patience sorting: tails_[k] is the item ending the best increasing run of length k + 1
    // found so far, back_[i] the item before i in its run.
    inOrder.assign(was.size(), 0);
    tails_.clear();
    back_.assign(was.size(), kNowhere);
    for (size_t i = 0; i < was.size(); ++i) {
        if (was[i] == kNowhere) continue;
        const auto at = std::lower_bound(tails_.begin(), tails_.end(), was[i],
                                         [&](size_t item, size_t j) { return was[item] < j; });
        if (at != tails_.begin()) back_[i] = *(at - 1);
        if (at == tails_.end())
            tails_.push_back(i);
        else
            *at = i;
    }
    for (size_t i = tails_.empty() ? kNowhere : tails_.back(); i != kNowhere; i = back_[i])
        inOrder[i] = 1;
}

bool FrameChangeDetector::Paints(const Look& look) {
    return look.item.color.a > 0;
}

bool FrameChangeDetector::Same(const Look& x, const Look& y) {
    return ItemLook::SameDrawing(x.item, y.item) && x.text == y.text && x.fontSize == y.fontSize &&
           x.align == y.align && x.outlineColor == y.outlineColor &&
           x.outlineWidth == y.outlineWidth && x.shrinkToFit == y.shrinkToFit;
}

bool FrameChangeDetector::LooksAs(const DrawItem& item, const Look& look) {
    if (!ItemLook::SameDrawing(item, look.item)) return false;
    const Text* t = item.text;
    if (!t)
        return look.text.empty() && look.fontSize == 0 && look.align == TextAlign::Center &&
               look.outlineColor == Color{} && look.outlineWidth == 0 && !look.shrinkToFit;
    return t->text == look.text && t->fontSize == look.fontSize && t->align == look.align &&
           t->outlineColor == look.outlineColor && t->outlineWidth == look.outlineWidth &&
           (t->shrinkToFit || t->wrap) == look.shrinkToFit;
}

Rect FrameChangeDetector::Bounds(const Look& look, const Viewport& viewport) {
    return ItemLook::PixelBounds(look.item, look.text, look.fontSize, look.outlineWidth, look.align,
                                 look.shrinkToFit, viewport);
}

Rect FrameChangeDetector::PixelBoundsOf(size_t i, const DrawItem& item,
                                        const Viewport& viewport) const {
    if (!valid_ || i >= last_.size() || last_[i].node != item.node ||
        viewport.pixelWidth() != lastPixelWidth_ || viewport.pixelHeight() != lastPixelHeight_)
        return ItemLook::PixelBounds(item, viewport);
    const Look& look = last_[i];
    if (!look.boundsKnown) {
        look.pixelBounds = ItemLook::PixelBounds(item, viewport);
        look.boundsKnown = true;
    }
    return look.pixelBounds;
}

bool FrameChangeDetector::Covered(const Candidate& c, const std::vector<DrawItem>& items,
                                  const std::vector<Look>& looks, const Viewport& viewport) {
    // Covers are items that look as they did and are drawn in the same order as before: one drawn
    // above the candidate in this frame (for where it was: in the last) was above it then too, and
    // what is drawn above the cover now and was not is a change of its own.
    for (size_t k = c.now ? c.place + 1 : 0; k < items.size(); ++k) {
        if (steady_[k] == kNowhere || (!c.now && steady_[k] <= c.place)) continue;
        const DrawItem& item = items[k];
        if (item.kind == DrawItem::Kind::Text || item.color.a < 1) continue;
        if (coreKnown_[k] == 0) {
            if (!Inside(c.box, Bounds(looks[k], viewport))) continue;  // cannot cover it
            coreKnown_[k] = opaquePart_(item, viewport, core_[k]) ? 1 : -1;
        }
        if (coreKnown_[k] == 1 && Inside(c.box, core_[k])) return true;
    }
    return false;
}

bool FrameChangeDetector::SameNodesInOrder(const std::vector<DrawItem>& items) const {
    if (items.size() != last_.size()) return false;
    int ordinal = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        ordinal = i > 0 && items[i - 1].node == items[i].node ? ordinal + 1 : 0;
        if (items[i].node != last_[i].node || ordinal != last_[i].ordinal) return false;
    }
    return true;
}

void FrameChangeDetector::AddPending(const Viewport& viewport, std::vector<Rect>& dirty) {
    // What lies out of view (a panel waiting beside the screen) needs no painting.
    const float w = static_cast<float>(viewport.pixelWidth()),
                h = static_cast<float>(viewport.pixelHeight());
    for (Rect r : pending_)
        if (OnScreen(r, w, h)) AddBox(dirty, r, kMaxBoxes);
    pending_.clear();
}

void FrameChangeDetector::AddCandidates(const std::vector<DrawItem>& items,
                                        const std::vector<Look>& looks, const Viewport& viewport,
                                        std::vector<Rect>& dirty) {
    const float w = static_cast<float>(viewport.pixelWidth()),
                h = static_cast<float>(viewport.pixelHeight());
    // Nor does what changes under a cover.
    coreKnown_.assign(looks.size(), 0);
    core_.resize(looks.size());
    for (Candidate& c : candidates_) {
        if (!OnScreen(c.box, w, h)) continue;
        if (opaquePart_ && Covered(c, items, looks, viewport)) continue;
        AddBox(dirty, c.box, kMaxBoxes);
    }
}

FrameChangeDetector::Change FrameChangeDetector::CompareInPlace(const std::vector<DrawItem>& items,
                                                                const Viewport& viewport,
                                                                std::vector<Rect>& dirty) {
    // Most frames draw the same nodes' items in the same order as the last one: each is its own
    // earlier self, and only the looks that changed are written again.
    AddPending(viewport, dirty);
    std::vector<Candidate>& candidates = candidates_;
    candidates.clear();
    steady_.assign(items.size(), kNowhere);
    for (size_t i = 0; i < items.size(); ++i) {
        Look& look = last_[i];
        if (LooksAs(items[i], look)) {
            steady_[i] = i;
            continue;
        }
        if (Paints(look)) candidates.push_back({Bounds(look, viewport), i, false});
        const Node* node = look.node;
        const int ordinal = look.ordinal;
        LookOf(items[i], look);
        look.node = node;
        look.ordinal = ordinal;
        if (Paints(look)) candidates.push_back({Bounds(look, viewport), i, true});
    }
    AddCandidates(items, last_, viewport, dirty);
    return dirty.empty() ? Change::None : Change::Some;
}

FrameChangeDetector::Change FrameChangeDetector::Compare(const std::vector<DrawItem>& items,
                                                         const Viewport& viewport,
                                                         std::vector<Rect>& dirty) {
    const Rect area = viewport.area();
    const bool all = !valid_ || !SameRect(area, lastArea_) ||
                     viewport.pixelWidth() != lastPixelWidth_ ||
                     viewport.pixelHeight() != lastPixelHeight_;
    dirty.clear();
    if (!all && SameNodesInOrder(items)) return CompareInPlace(items, viewport, dirty);
    // The looks are written into last frame's spare buffer: its strings keep their room.
    std::vector<Look>& looks = spare_;
    looks.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        Look& look = looks[i];
        LookOf(items[i], look);
        look.node = items[i].node;
        look.ordinal = i > 0 && looks[i - 1].node == items[i].node ? looks[i - 1].ordinal + 1 : 0;
    }
    if (all) {
        std::swap(last_, looks);
        lastArea_ = area;
        lastPixelWidth_ = viewport.pixelWidth();
        lastPixelHeight_ = viewport.pixelHeight();
        valid_ = true;
        pending_.clear();
        return Change::All;
    }
    AddPending(viewport, dirty);

    // Nodes came, went or moved (the same ones in the same order are compared in place).
    std::vector<char>& matched = matched_;
    std::vector<size_t>& was = was_;  // each item's place in the last frame, or kNowhere
    // Last frame's items by node and place, the earliest first where one comes twice.
    before_.clear();
    for (size_t j = 0; j < last_.size(); ++j)
        before_.push_back({last_[j].node, last_[j].ordinal, j});
    std::sort(before_.begin(), before_.end());
    auto find = [this](const Node* node, int ordinal) -> const Earlier* {
        const Earlier key{node, ordinal, 0};
        const auto it = std::lower_bound(before_.begin(), before_.end(), key);
        return it != before_.end() && it->node == node && it->ordinal == ordinal ? &*it : nullptr;
    };
    matched.assign(last_.size(), 0);
    was.assign(looks.size(), kNowhere);
    for (size_t i = 0; i < looks.size(); ++i) {
        const Earlier* earlier = find(looks[i].node, looks[i].ordinal);
        if (!earlier || matched[earlier->index]) continue;
        matched[earlier->index] = true;
        was[i] = earlier->index;
    }
    // An item now drawn before one it was drawn after changes how the two overlap. The
    // items still drawn in their old order are the longest run of them in that order; the
    // others moved, and only they (where they were and where they are) need painting for it:
    // one item taken from the end of the list to its start does not make all the others
    // change.
    KeepLongestInOrder(was, inOrder_);

    std::vector<Candidate>& candidates = candidates_;
    candidates.clear();
    steady_.assign(looks.size(), kNowhere);
    for (size_t i = 0; i < looks.size(); ++i) {
        const Look& look = looks[i];
        const size_t j = was[i];
        if (j == kNowhere) {
            if (Paints(look)) candidates.push_back({Bounds(look, viewport), i, true});  // new
            continue;
        }
        if (inOrder_[i] && Same(look, last_[j])) {
            steady_[i] = j;
            look.pixelBounds = last_[j].pixelBounds;
            look.boundsKnown = last_[j].boundsKnown;
            continue;
        }
        // An invisible item (a cover that only takes touches) paints nothing where it was or is.
        if (Paints(last_[j])) candidates.push_back({Bounds(last_[j], viewport), j, false});
        if (Paints(look)) candidates.push_back({Bounds(look, viewport), i, true});
    }
    for (size_t j = 0; j < last_.size(); ++j)
        if (!matched[j] && Paints(last_[j]))
            candidates.push_back({Bounds(last_[j], viewport), j, false});  // gone
    AddCandidates(items, looks, viewport, dirty);
    std::swap(last_, looks);
    return dirty.empty() ? Change::None : Change::Some;
}

}  // namespace dl
