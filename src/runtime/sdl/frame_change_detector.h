#pragma once
// Tells whether a frame's draw list shows anything different from the last one drawn, and
// where on screen, so an idle screen is not painted again and a small animation repaints
// only its own corner.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/draw_list.h"
#include "platform/core/viewport.h"
#include "platform/ui/text.h"

namespace dl {

class FrameChangeDetector {
public:
    enum class Change { None, Some, All };

    // At most this many separate boxes; more are merged, the closest first.
    static constexpr size_t kMaxBoxes = 4;

    // Compares items with those of the previous call and remembers them. Items are matched by
    // the node that paints them (and their place among that node's items), so an item that comes
    // or goes dirties only its own box. For Some, dirty holds pixel boxes (y down) that together
    // cover every changed, added, removed or reordered item where it was and where it is now.
    // All: the first call, after Invalidate or in another viewport.
    Change Compare(const std::vector<DrawItem>& items, const Viewport& viewport,
                   std::vector<Rect>& dirty);
    bool Changed(const std::vector<DrawItem>& items, const Viewport& viewport = {}) {
        std::vector<Rect> unused;
        return Compare(items, viewport, unused) != Change::None;
    }
    // Tells the pixel box (y down) inside which an item paints nothing but opaque colour; false
    // when there is none. With it, a change that lies wholly under such a box of an unchanged
    // item drawn above it dirties nothing: whatever moves there, the screen shows the cover.
    using OpaquePartFn = std::function<bool(const DrawItem&, const Viewport&, Rect&)>;
    void SetOpaquePart(OpaquePartFn opaquePart) { opaquePart_ = std::move(opaquePart); }
    // The next call reports All (window resized or exposed, textures lost).
    void Invalidate() { valid_ = false; }
    // The next call reports these pixel boxes as changed too (drawn from a stand-in raster).
    void Repaint(const std::vector<Rect>& boxes) {
        pending_.insert(pending_.end(), boxes.begin(), boxes.end());
    }

    // After Compare: whether its item i was drawn last frame too, looking the same, in the same
    // order among the others.
    bool Steady(size_t i) const { return i < steady_.size() && steady_[i] != kNowhere; }

    // After Compare, for its item i in the same viewport: the item's ItemLook::PixelBounds,
    // worked out once for as long as the item looks the same (a still screen's frames ask again
    // for each item).
    Rect PixelBoundsOf(size_t i, const DrawItem& item, const Viewport& viewport) const;

private:
    // What an item looks like, without pointers into the scene.
    struct Look {
        DrawItem item;
        const Node* node = nullptr;
        int ordinal = 0;  // among the items of the same node, in order
        std::string text;
        float fontSize = 0;
        TextAlign align = TextAlign::Center;
        Color outlineColor;
        float outlineWidth = 0;
        bool shrinkToFit = false;
        // Its PixelBounds, once asked for (the look's pixels do not move while it is the same).
        mutable Rect pixelBounds;
        mutable bool boundsKnown = false;
    };
    // A box to repaint for an item: where it is now (at place in this frame's list) or where it
    // was (at place in the last one).
    struct Candidate {
        Rect box;
        size_t place = 0;
        bool now = true;
    };
    // Whether a candidate lies wholly under the opaque part of an unchanged item above it.
    bool Covered(const Candidate& c, const std::vector<DrawItem>& items,
                 const std::vector<Look>& looks, const Viewport& viewport);

    static Look LookOf(const DrawItem& item);
    static void LookOf(const DrawItem& item, Look& into);  // reusing into's room
    static bool Same(const Look& a, const Look& b);
    static bool LooksAs(const DrawItem& item, const Look& look);
    bool SameNodesInOrder(const std::vector<DrawItem>& items) const;
    Change CompareInPlace(const std::vector<DrawItem>& items, const Viewport& viewport,
                          std::vector<Rect>& dirty);
    // The boxes asked for with Repaint, and those of the candidates found, into dirty.
    void AddPending(const Viewport& viewport, std::vector<Rect>& dirty);
    void AddCandidates(const std::vector<DrawItem>& items, const std::vector<Look>& looks,
                       const Viewport& viewport, std::vector<Rect>& dirty);
    // Marks the items whose earlier places (kNowhere: new) make the longest increasing run.
    void KeepLongestInOrder(const std::vector<size_t>& was, std::vector<char>& inOrder);
    // Whether the item paints anything at all (a wholly clear one does not).
    static bool Paints(const Look& look);
    static Rect Bounds(const Look& look, const Viewport& viewport);

    std::vector<Look> last_;
    // Where each of the last frame's items was, by node and place among the node's items.
    struct Earlier {
        const Node* node;
        int ordinal;
        size_t index;
        bool operator<(const Earlier& o) const {
            if (node != o.node) return std::less<const Node*>()(node, o.node);
            if (ordinal != o.ordinal) return ordinal < o.ordinal;
            return index < o.index;
        }
    };
    // Kept from frame to frame so that comparing allocates nothing once they have grown.
    std::vector<Look> spare_;
    std::vector<Earlier> before_;
    std::vector<char> matched_;
    std::vector<Candidate> candidates_;
    OpaquePartFn opaquePart_;
    // Per item of this frame: its place in the last frame when it was drawn there in the same
    // order and looks the same (a cover that hides the same things as before), else npos; and
    // its opaque part once asked for.
    static constexpr size_t kNowhere = static_cast<size_t>(-1);
    std::vector<size_t> steady_;
    std::vector<size_t> was_, tails_, back_;
    std::vector<char> inOrder_;
    std::vector<signed char> coreKnown_;  // 0 not asked, 1 has one, -1 has none
    std::vector<Rect> core_;
    std::vector<Rect> pending_;
    Rect lastArea_;
    int lastPixelWidth_ = 0, lastPixelHeight_ = 0;
    bool valid_ = false;
};

}  // namespace dl
