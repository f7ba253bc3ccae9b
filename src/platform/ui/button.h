#pragma once
// A clickable target: a press and release over the same node raise onClick while
// interactable. It dims its image while pressed.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/pointer_handler.h"

namespace dl {

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    Event<> onClick;

    bool pressed() const { return pressed_; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

private:
    bool pressed_ = false;
};

}  // namespace dl
