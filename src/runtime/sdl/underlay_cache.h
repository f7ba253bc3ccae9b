#pragma once
// Keeps what lies under a small animation that repeats in one place, such as a shine sweeping
// across a button: the pixels that the items below the moving one paint in the button's box.
// Each later frame of the animation copies them back and paints only the moving item and what
// lies above it, instead of the backdrop, the button and everything else under it again.
//
// An entry is only as good as its items: it remembers a fingerprint of each item that lies
// under it, and is used only while the same items, looking the same, are the first to reach
// into its box.
//
// It also remembers, row by row, where the items above have painted since its pixels were last
// copied back there. Elsewhere the window still shows what it keeps, so only those spans are
// copied back: a diagonal shine covers about half of its box. Any other painting in its area
// makes it forget them, and then it copies back the whole box.

#include <cstdint>
#include <vector>

#include "platform/core/draw_list.h"
#include "runtime/sdl/software_painter.h"

namespace dl {

class UnderlayCache {
public:
    using Box = SoftwarePainter::Box;
    static constexpr size_t kMaxEntries = 4;
    // An entry not used in this many painted frames is dropped.
    static constexpr int64_t kKeepDraws = 30;

    using Span = SoftwarePainter::Span;
    struct Entry {
        Box area;
        std::vector<uint64_t> below;   // fingerprints of the items under it, in drawing order
        std::vector<uint32_t> pixels;  // area.w x area.h, row by row
        int64_t lastUse = 0;
        // Per row of the area, what may differ from the pixels kept, when known.
        bool paintedKnown = false;
        std::vector<Span> painted;
    };

    // Everything about an item that decides its pixels, folded into 64 bits.
    static uint64_t Fingerprint(const DrawItem& item);

    // The entries whose area holds the box (out is cleared first).
    void Holding(const Box& box, std::vector<Entry*>& out);
    // Keeps the target's pixels of the area (pitch in pixels), over the items fingerprinted.
    Entry* Store(const Box& area, std::vector<uint64_t> below, const uint32_t* target, int pitch);
    // Copies the entry's pixels inside the box back into the target, where they may differ.
    void Restore(Entry& entry, const Box& box, uint32_t* target, int pitch);
    // The items above were painted over the entry's area, as a painter watching it saw.
    void Painted(Entry& entry, const Box& watched, const std::vector<Span>& written);
    // Something else was painted in the box: the entries it meets (but one) forget where.
    void Touched(const Box& box, const Entry* except = nullptr);
    void TouchedAll();

    // A box that could be kept is one that repeats: noted in one painted frame, kept in the next.
    bool NotedLastFrame(const Box& area) const;
    void Note(const Box& area);
    // After each painted frame: old entries go.
    void EndFrame();
    void Clear();

    size_t bytes() const;
    int64_t restores() const { return restores_; }

private:
    std::vector<Entry> entries_;
    std::vector<Box> noted_, notedLast_;
    int64_t frame_ = 0;
    int64_t restores_ = 0;
};

}  // namespace dl
