/*
 * Keeps one number inside a range and lays out the fill and handle nodes to match it. Pointer
 * events become a share of the slider's width, then a value, and pass through SetValue. Whatever
 * the route, the number is stored by SetValueWithoutNotify, which clamps it and updates both
 * nodes.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"

namespace dl {

float Slider::Clamp(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Rounding can step outside a fractional range, hence the second clamp: in 0.5 to 3.5, 3.5
    // rounds to 4 and comes back to 3.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::SetValue(float v) {
    const float old = value_;
    SetValueWithoutNotify(v);
    if (value_ != old) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Also holds for a reversed range: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (fillRect && !fillRect->destroyed()) {
        RectTransform& r = fillRect->rect();
        r.anchorMin.x = 0;
        r.anchorMax.x = t;
        r.sizeDelta.x = 0;
        r.anchoredPosition.x = 0;
    }
    if (handleRect && !handleRect->destroyed()) {
        RectTransform& r = handleRect->rect();
        r.anchorMin.x = t;
        r.anchorMax.x = t;
        r.anchoredPosition.x = 0;
    }
}

void Slider::SetFromPointer(const PointerEvent& e) {
    const Rect area = node().LocalRect();
    if (area.width <= 0) return;
    const Vec2 local = node().WorldMatrix().Inverse().Apply(e.worldPosition);
    SetNormalizedValue((local.x - area.xMin) / area.width);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    dragging_ = interactable && enabled() && node().activeInHierarchy();
    if (dragging_) SetFromPointer(e);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
    if (dragging_ && interactable && enabled() && node().activeInHierarchy()) SetFromPointer(e);
}

}  // namespace dl
