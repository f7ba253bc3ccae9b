#include "platform/ui/button.h"

#include "platform/core/node.h"

namespace dl {

void Button::OnPointerDown(const PointerEvent&) {
    pressed_ = interactable && enabled();
}

void Button::OnPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (!wasPressed || !interactable || !enabled() || !node().activeInHierarchy()) return;
    // A click needs the release over the pressed node (or something inside it).
    if (e.hit && (e.hit == &node() || e.hit->IsDescendantOf(node()))) onClick.Invoke();
}

}  // namespace dl
