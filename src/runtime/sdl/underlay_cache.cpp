/*
 * Saves rectangles of a pixel target and copies them back later, so that a caller repaints only
 * what lies above. A box noted in one frame can be stored in the next. From then on the caller
 * finds it with Holding, compares fingerprints, calls Restore and reports new paint through
 * Painted, or through Touched when nobody watched the rows. EndFrame closes each painted frame: it
 * turns over the notes and ages the entries.
 */
#include "runtime/sdl/underlay_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/text.h"

namespace dl {

namespace {

bool SameBox(const UnderlayCache::Box& a, const UnderlayCache::Box& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Inside(const UnderlayCache::Box& inner, const UnderlayCache::Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// FNV-1a, fed field by field.
class Hash {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    template <typename T>
    void Value(const T& v) {
        // Raw bytes are hashed, so T must have no padding; 0.0 and -0.0 count as different.
        Bytes(&v, sizeof v);
    }
    void Floats(std::initializer_list<float> values) {
        for (const float v : values) Value(v);
    }
    void Colour(const Color& c) { Floats({c.r, c.g, c.b, c.a}); }
    void String(const std::string& s) {
        // The length goes in first so that neighbouring strings cannot run together, as "ab", "c"
        // and "a", "bc" would.
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

}  // namespace

uint64_t UnderlayCache::Fingerprint(const DrawItem& item) {
    Hash h;
    h.Value(static_cast<int>(item.kind));
    const Affine& m = item.world;
    h.Floats({m.a, m.b, m.c, m.d, m.tx, m.ty});
    h.Floats({item.local.xMin, item.local.yMin, item.local.width, item.local.height});
    h.Colour(item.color);
    h.String(item.sprite);
    h.Floats({item.cornerRadius, item.fillAmount});
    h.Value(item.preserveAspect);
    h.Value(item.clipped);
    if (item.clipped) h.Floats({item.clip.xMin, item.clip.yMin, item.clip.width, item.clip.height});
    if (item.RoundCut())
        h.Floats({item.roundClip.xMin, item.roundClip.yMin, item.roundClip.width,
                  item.roundClip.height, item.roundCorner.x, item.roundCorner.y});
    // The text's contents are hashed, not its address, so an edit in place changes the result.
    if (const Text* t = item.text) {
        h.String(t->text);
        h.Floats({t->fontSize, t->outlineWidth});
        h.Value(static_cast<int>(t->align));
        h.Colour(t->outlineColor);
        h.Value(t->shrinkToFit);
        h.Value(t->wrap);
        h.Floats({t->minFontSize});
    }
    return h.value();
}

// The pointers lead into entries_ itself, so they hold only until Store, EndFrame or Clear changes
// that vector.
void UnderlayCache::Holding(const Box& box, std::vector<Entry*>& out) {
    out.clear();
    for (Entry& e : entries_)
        if (Inside(box, e.area)) out.push_back(&e);
}

UnderlayCache::Entry* UnderlayCache::Store(const Box& area, std::vector<uint64_t> below,
                                           const uint32_t* target, int pitch) {
    if (area.Empty()) return nullptr;
    // The same box again replaces its entry; otherwise the one used longest ago makes room.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return SameBox(e.area, area); });
    if (it == entries_.end() && entries_.size() >= kMaxEntries)
        it = std::min_element(entries_.begin(), entries_.end(),
                              [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    if (it == entries_.end()) it = entries_.insert(entries_.end(), Entry{});
    it->area = area;
    it->below = std::move(below);
    it->pixels.resize(static_cast<size_t>(area.w) * static_cast<size_t>(area.h));
    for (int y = 0; y < area.h; ++y)
        std::memcpy(it->pixels.data() + static_cast<size_t>(y) * area.w,
                    target + static_cast<std::ptrdiff_t>(area.y + y) * pitch + area.x,
                    static_cast<size_t>(area.w) * 4);
    it->lastUse = frame_;
    it->paintedKnown = true;
    // The pixels were read from the target just now, so no row differs yet.
    it->painted.assign(static_cast<size_t>(area.h), Span{});
    return &*it;
}

// The box must lie inside entry.area, as it does for entries from Holding, since rows and columns
// index the kept pixels unchecked. With a row painted from 120 to 200 and a box from 110 to 150,
// only 120 to 150 is copied, and the span stays as it was because its right part still differs.
void UnderlayCache::Restore(Entry& entry, const Box& box, uint32_t* target, int pitch) {
    const int dy = box.y - entry.area.y;
    for (int y = 0; y < box.h; ++y) {
        const size_t row = static_cast<size_t>(dy + y);
        int x0 = box.x, x1 = box.x + box.w;
        if (entry.paintedKnown) {
            Span& painted = entry.painted[row];
            x0 = std::max(x0, painted.x0);
            x1 = std::min(x1, painted.x1);
            // Put back whole: nothing there differs now.
            if (box.x <= painted.x0 && painted.x1 <= box.x + box.w) painted = {};
        }
        if (x1 <= x0) continue;
        std::memcpy(target + static_cast<std::ptrdiff_t>(box.y + y) * pitch + x0,
                    entry.pixels.data() + row * entry.area.w + (x0 - entry.area.x),
                    static_cast<size_t>(x1 - x0) * 4);
    }
    // A copy of the whole area makes every row match again, so tracking can resume; a smaller box
    // leaves the rest unknown.
    if (!entry.paintedKnown && SameBox(box, entry.area)) {
        entry.paintedKnown = true;
        entry.painted.assign(static_cast<size_t>(entry.area.h), Span{});
    }
    entry.lastUse = frame_;
    ++restores_;
}

// Adds to the spans already there, because a partial Restore may have left older paint. If the
// watched box or the row count does not fit the entry, the spans become unknown and the next
// Restore copies its whole box.
void UnderlayCache::Painted(Entry& entry, const Box& watched, const std::vector<Span>& written) {
    if (!entry.paintedKnown) return;
    if (!SameBox(watched, entry.area) || written.size() != entry.painted.size()) {
        entry.paintedKnown = false;
        return;
    }
    for (size_t row = 0; row < written.size(); ++row) entry.painted[row].Take(written[row]);
}

// Boxes that only share an edge do not meet. The kept pixels stay usable; only the record of where
// the target differs is lost.
void UnderlayCache::Touched(const Box& box, const Entry* except) {
    for (Entry& e : entries_)
        if (&e != except && box.x < e.area.x + e.area.w && e.area.x < box.x + box.w &&
            box.y < e.area.y + e.area.h && e.area.y < box.y + box.h)
            e.paintedKnown = false;
}

void UnderlayCache::TouchedAll() {
    for (Entry& e : entries_) e.paintedKnown = false;
}

bool UnderlayCache::NotedLastFrame(const Box& area) const {
    return std::any_of(notedLast_.begin(), notedLast_.end(),
                       [&](const Box& b) { return SameBox(b, area); });
}

void UnderlayCache::Note(const Box& area) {
    noted_.push_back(area);
}

void UnderlayCache::EndFrame() {
    // The swap must come before the clear: this frame's notes become last frame's, and the older
    // ones go.
    std::swap(noted_, notedLast_);
    noted_.clear();
    ++frame_;
    // An entry last used in frame 5 survives the end of frame 34 (35 - 5 = 30) and goes at the end
    // of frame 35.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return frame_ - e.lastUse > kKeepDraws; }),
                   entries_.end());
}

// frame_ and restores_ run on, but a box must be noted anew before NotedLastFrame finds it.
void UnderlayCache::Clear() {
    entries_.clear();
    noted_.clear();
    notedLast_.clear();
}

size_t UnderlayCache::bytes() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.pixels.capacity() * 4;
    return n;
}

}  // namespace dl
