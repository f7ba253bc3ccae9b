#pragma once
// A horizontal value bar between minValue and maxValue: pressing or dragging on it sets the
// value from the pointer's x across its rect, and the fill node's width follows the value.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/pointer_handler.h"

namespace dl {

class Node;

class Slider : public Component, public PointerHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    // Stretched from the left edge of its parent's rect to the value's share of its width.
    Node* fillRect = nullptr;
    // Placed at the value's share of its parent's width; optional.
    Node* handleRect = nullptr;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); raises onValueChanged on a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as a share of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Re-applies the range to the value, e.g. after changing minValue or maxValue.
    void Refresh() { SetValue(value_); }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent&) override { dragging_ = false; }

private:
    float Clamp(float v) const;
    void SetFromPointer(const PointerEvent& e);
    void UpdateVisuals();
    float value_ = 0;
    bool dragging_ = false;
};

}  // namespace dl
