/*
 * Scrolls a content node by comparing its lower or left edge with that of the viewport, both in
 * the viewport's space. Drags, the wheel and the normalized setters pass a wanted edge to
 * MoveContent, which limits it and shifts the node. ScrollToPage works out its own limited target
 * because it may glide there over time. Ready must hold before Measure is called, since Measure
 * dereferences both nodes.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dl {

bool ScrollView::Ready() const {
    // The direct parent matters: Measure sets the content's local position against the viewport's
    // rect, which compares like with like only when one is the child of the other.
    return viewport && content && !viewport->destroyed() && !content->destroyed() &&
           content->parent() == viewport;
}

ScrollView::Axis ScrollView::Measure(int axis) const {
    const Rect view = viewport->LocalRect();
    const Rect box = content->LocalRect();
    const Vec2 at = content->localPosition();
    const Vec2 scale = content->localScale();
    if (axis == 0)
        return {at.x + box.xMin * scale.x, box.width * std::fabs(scale.x), view.xMin, view.width};
    return {at.y + box.yMin * scale.y, box.height * std::fabs(scale.y), view.yMin, view.height};
}

void ScrollView::MoveContent(int axis, float newContentMin) {
    const Axis a = Measure(axis);
    float lo, hi;
    if (a.contentSize <= a.viewSize) {
        // Short content rests at the start: the top, or the left.
        lo = hi = axis == 1 ? a.viewMin + a.viewSize - a.contentSize : a.viewMin;
    } else {
        // With a view from 0 to 100 and content 250 long, the edge may lie from -150 to 0, so a
        // request for -200 ends at -150.
        lo = a.viewMin + a.viewSize - a.contentSize;
        hi = a.viewMin;
    }
    // Applied as a difference, because the anchored position and the measured edge may have
    // different origins.
    const float shift = std::clamp(newContentMin, lo, hi) - a.contentMin;
    Vec2 p = content->anchoredPosition();
    (axis == 0 ? p.x : p.y) += shift;
    content->SetAnchoredPosition(p);
}

void ScrollView::Clamp() {
    if (!Ready()) return;
    // Asking for the current edge moves nothing unless it now lies outside the limits.
    if (horizontal) MoveContent(0, Measure(0).contentMin);
    if (vertical) MoveContent(1, Measure(1).contentMin);
}

float ScrollView::verticalNormalizedPosition() const {
    if (!Ready()) return 1;
    const Axis a = Measure(1);
    if (a.contentSize <= a.viewSize) return 1;
    // 1 is the top and 0 the bottom, where the content's lower edge meets the view's.
    return std::clamp((a.viewMin - a.contentMin) / (a.contentSize - a.viewSize), 0.f, 1.f);
}

void ScrollView::SetVerticalNormalizedPosition(float t) {
    if (!Ready()) return;
    const Axis a = Measure(1);
    MoveContent(1, a.viewMin - std::clamp(t, 0.f, 1.f) * std::max(0.f, a.contentSize - a.viewSize));
}

float ScrollView::horizontalNormalizedPosition() const {
    if (!Ready()) return 0;
    const Axis a = Measure(0);
    if (a.contentSize <= a.viewSize) return 0;
    return std::clamp((a.viewMin - a.contentMin) / (a.contentSize - a.viewSize), 0.f, 1.f);
}

void ScrollView::SetHorizontalNormalizedPosition(float t) {
    if (!Ready()) return;
    const Axis a = Measure(0);
    MoveContent(0, a.viewMin - std::clamp(t, 0.f, 1.f) * std::max(0.f, a.contentSize - a.viewSize));
}

int ScrollView::PageCount() const {
    if (!Ready()) return 0;
    const Axis a = Measure(0);
    if (a.viewSize <= 0) return 1;
    // The small allowance absorbs rounding: a ratio of 3.0005 still counts as 3 pages, not 4.
    return std::max(1, static_cast<int>(std::ceil(a.contentSize / a.viewSize - 1e-3f)));
}

int ScrollView::CurrentPage() const {
    if (!Ready()) return 0;
    const Axis a = Measure(0);
    if (a.viewSize <= 0) return 0;
    // Rounds to the nearest page: a view 100 wide with the content moved 160 to the left gives
    // 1.6, so page 2.
    const int page = static_cast<int>(std::lround((a.viewMin - a.contentMin) / a.viewSize));
    return std::clamp(page, 0, PageCount() - 1);
}

void ScrollView::StopGlide() {
    if (content) scene().tweens().KillTarget(content);
}

void ScrollView::ScrollToPage(int page) {
    if (!Ready()) return;
    StopGlide();
    page = std::clamp(page, 0, PageCount() - 1);
    const Axis a = Measure(0);
    // Where the content's left edge sits for that page, kept inside the limits.
    const float lo = a.viewMin + std::min(0.f, a.viewSize - a.contentSize);
    // A last page that is only partly filled stops at the content's end: for content 250 wide in a
    // view of 100, page 2 asks for -200 and gets -150.
    const float targetMin = std::clamp(a.viewMin - page * a.viewSize, lo, a.viewMin);
    const Vec2 to = content->anchoredPosition() + Vec2{targetMin - a.contentMin, 0};
    if (pageDuration <= 0) {
        content->SetAnchoredPosition(to);
        return;
    }
    scene().tweens().AnchorMove(*content, to, pageDuration);
}

Vec2 ScrollView::InViewport(Vec2 world) const {
    return viewport->WorldMatrix().Inverse().Apply(world);
}

void ScrollView::OnPointerDown(const PointerEvent& e) {
    dragging_ = Ready() && isActiveAndEnabled();
    if (!dragging_) return;
    // A glide still running would go on moving the content under the pointer.
    StopGlide();
    dragStartPointer_ = InViewport(e.worldPosition);
    // Each drag step is measured from this start rather than from the previous step, so movement
    // beyond a limit does not add up and the content stays matched to the pointer when it comes
    // back.
    dragStartContent_ = {Measure(0).contentMin, Measure(1).contentMin};
}

void ScrollView::OnPointerDrag(const PointerEvent& e) {
    if (!dragging_ || !Ready() || !isActiveAndEnabled()) return;
    const Vec2 moved = InViewport(e.worldPosition) - dragStartPointer_;
    if (horizontal) MoveContent(0, dragStartContent_.x + moved.x);
    if (vertical) MoveContent(1, dragStartContent_.y + moved.y);
}

bool ScrollView::OnPointerWheel(const PointerEvent&, float steps) {
    if (!vertical || dragging_ || !Ready() || !isActiveAndEnabled()) return false;
    StopGlide();
    MoveContent(1, Measure(1).contentMin - steps * wheelStep);
    return true;
}

void ScrollView::OnPointerUp(const PointerEvent& e) {
    if (!dragging_) return;
    // Takes in the release position while dragging_ is still set, as OnPointerDrag ignores calls
    // without it; the page to snap to is then chosen from the final place.
    OnPointerDrag(e);
    dragging_ = false;
    if (snapToPages && horizontal && Ready()) ScrollToPage(CurrentPage());
}

}  // namespace dl
