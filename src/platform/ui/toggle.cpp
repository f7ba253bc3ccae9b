/*
 * Flips a stored state when a press and its release both land on the toggle, and mirrors that
 * state in the graphic's active flag.
 */
#include "platform/ui/toggle.h"

#include "platform/core/node.h"

namespace dl {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (graphic && !graphic->destroyed()) graphic->SetActive(isOn_);
}

void Toggle::OnPointerDown(const PointerEvent&) {
    pressed_ = interactable && isActiveAndEnabled();
}

void Toggle::OnPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    // Cleared before the checks, so one press flips the state at most once, even when this release
    // is refused.
    pressed_ = false;
    if (!wasPressed || !interactable || !isActiveAndEnabled()) return;
    // Like a button: the release must land on the toggle (or inside it).
    if (e.hit && (e.hit == &node() || e.hit->IsDescendantOf(node()))) SetIsOn(!isOn_);
}

}  // namespace dl
