/*
 * Walks the active children that have rects, moving a running offset down by each height, and may
 * finally store the total as this rect's own height.
 */
#include "platform/ui/vertical_layout_group.h"

#include "platform/core/node.h"

namespace dl {

void VerticalLayoutGroup::Layout() {
    Node& self = node();
    if (!self.hasRect()) return;
    float y = paddingTop;
    bool first = true;
    for (const auto& child : self.children()) {
        Node& k = *child;
        if (!k.activeSelf() || !k.hasRect()) continue;
        // Spacing goes between children only: padding 10, spacing 5 and a first child 20 high put
        // the second's top at 35.
        if (!first) y += spacing;
        first = false;
        RectTransform& r = k.rect();
        const float h = k.RectSize().y;
        r.anchorMin = r.anchorMax = {0.5f, 1};
        // The child's top edge sits y below this rect's top.
        r.anchoredPosition = {0, -y - h * (1 - r.pivot.y)};
        y += h;
    }
    y += paddingBottom;
    RectTransform& own = self.rect();
    if (fitHeight && own.anchorMin.y == own.anchorMax.y) own.sizeDelta.y = y;
}

}  // namespace dl
