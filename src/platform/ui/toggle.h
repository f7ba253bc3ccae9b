#pragma once
// An on/off switch: a click flips it and raises onValueChanged; an optional graphic node is
// shown only while it is on.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/pointer_handler.h"

namespace dl {

class Node;

class Toggle : public Behaviour, public PointerHandler {
public:
    bool interactable = true;
    Node* graphic = nullptr;  // shown while on (the check mark); optional
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool on);
    // Sets the state and the graphic without raising anything (loading a saved setting).
    void SetIsOnWithoutNotify(bool on);

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

protected:
    void OnEnable() override { ShowGraphic(); }

private:
    void ShowGraphic();
    bool isOn_ = false;
    bool pressed_ = false;
};

}  // namespace dl
