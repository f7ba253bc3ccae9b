#pragma once
// The rect of a user-interface node: anchors, pivot, anchored position and size delta,
// relative to the parent's rect.

#include "platform/core/geometry.h"

namespace dl {

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Makes the rect fill its parent (anchors 0..1, no offsets).
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 OffsetMin() const { return anchoredPosition - sizeDelta.Scale(pivot); }
    Vec2 OffsetMax() const { return anchoredPosition + sizeDelta.Scale(Vec2{1, 1} - pivot); }
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
        sizeDelta = offsetMax - offsetMin;
        anchoredPosition = offsetMin + sizeDelta.Scale(pivot);
    }
};

}  // namespace dl
