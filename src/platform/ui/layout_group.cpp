/*
 * Lays the active children that have a rect in one centred row. Widths are shared out first if the
 * group controls them, then the real widths are summed, and last each child is placed from left to
 * right.
 */
#include "platform/ui/layout_group.h"

#include <vector>

#include "platform/core/node.h"

namespace dl {

void HorizontalLayoutGroup::Layout() {
    Node& self = node();
    if (!self.hasRect()) return;
    std::vector<Node*>& kids = kids_;
    kids.clear();
    for (const auto& c : self.children())
        if (c->activeSelf() && c->hasRect()) kids.push_back(c.get());
    if (kids.empty()) return;

    const Vec2 size = self.RectSize();
    const float inner = size.x - paddingLeft - paddingRight;
    const float n = static_cast<float>(kids.size());
    float total = 0;
    if (childControlWidth && childForceExpandWidth) {
        // With a width of 340, paddings and spacing of 10 and three children, inner is 320 and
        // each child gets 100.
        const float w = (inner - spacing * (n - 1)) / n;
        for (Node* k : kids) {
            // With both anchors on one point, sizeDelta is the size itself and not an addition to
            // the parent's.
            k->rect().anchorMin.x = k->rect().anchorMax.x = 0.5f;
            k->rect().sizeDelta.x = w;
        }
    }
    for (Node* k : kids) total += k->RectSize().x;
    total += spacing * (n - 1);

    // Centre the row inside the padded area.
    float x = -size.x * self.rect().pivot.x + paddingLeft + (inner - total) / 2;
    for (Node* k : kids) {
        RectTransform& r = k->rect();
        const float w = k->RectSize().x;
        if (childControlHeight) {
            r.anchorMin.y = r.anchorMax.y = 0.5f;
            r.sizeDelta.y = size.y;
        }
        // Position relative to the parent's centre with centred anchors.
        const float centre = x + w * r.pivot.x + size.x * (self.rect().pivot.x - 0.5f);
        r.anchorMin.x = r.anchorMax.x = 0.5f;
        r.anchoredPosition.x = centre;
        // In the example above, centred pivots end up at -110, 0 and 110.
        x += w + spacing;
    }
}

}  // namespace dl
