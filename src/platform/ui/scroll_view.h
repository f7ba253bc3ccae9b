#pragma once
// A scrolled area: a content node moves inside a masked viewport node. Dragging the pointer
// over it drags the content along the enabled axes, clamped so the content never leaves a
// gap in the viewport. A horizontal pager of viewport-wide pages can glide to a page.
// The content must be a child of the viewport; the ScrollView takes the pointer through the
// raycast images under it (the viewport's own, transparent, or the rows'), so rows that carry
// their own pointer handlers take the press themselves.

#include "platform/core/behaviour.h"
#include "platform/core/geometry.h"
#include "platform/core/pointer_handler.h"

namespace dl {

class Node;

class ScrollView : public Behaviour, public PointerHandler {
public:
    Node* viewport = nullptr;  // carries a RectMask
    Node* content = nullptr;   // child of the viewport
    bool vertical = true;
    bool horizontal = false;
    bool snapToPages = false;   // a released drag glides to the nearest page (horizontal pagers)
    float pageDuration = 0.3f;  // seconds of the glide to a page

    // 0: the content's bottom edge at the viewport's bottom; 1: its top at the viewport's top.
    // Content no taller than the viewport sits at the top and reads 1.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    // 0: the content's left edge at the viewport's left; 1: its right edge at the right.
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float t);

    // Pages are viewport-wide slices of the content, from the left.
    int PageCount() const;
    int CurrentPage() const;
    // Glides the content to show page i (clamped to the pages) over pageDuration seconds.
    void ScrollToPage(int page);
    // Puts the content back inside its limits (e.g. after rows were added or removed).
    void Clamp();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    // The wheel scrolls a vertical list wheelStep canvas units a notch.
    bool OnPointerWheel(const PointerEvent& e, float steps) override;
    float wheelStep = 150;

private:
    struct Axis {
        float contentMin, contentSize, viewMin, viewSize;
    };
    bool Ready() const;
    Axis Measure(int axis) const;  // 0: x, 1: y; in the viewport's units
    void MoveContent(int axis, float newContentMin);
    Vec2 InViewport(Vec2 world) const;
    void StopGlide();

    bool dragging_ = false;
    Vec2 dragStartPointer_;
    Vec2 dragStartContent_;
};

}  // namespace dl
