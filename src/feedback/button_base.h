#pragma once
// A touch target: clicks on every press, can sweep a shine across its face, and carries the
// main board's touch input on its lanes and placed blocks.

#include "platform/core/behaviour.h"
#include "platform/core/delayed_calls.h"
#include "platform/core/pointer_handler.h"

namespace dl {

class Node;

// The board's lanes and placed blocks carry touch targets of their own kind (the main mode's
// LaneTouch and BlockTouch), which add the board's input to these presses.
class ButtonBase : public Behaviour, public PointerHandler {
public:
    bool isHightLight = false;     // whether the shine strip is shown
    bool ignoreSound = false;      // a press plays no click
    Node* highLightObj = nullptr;  // optional shine strip swept across the face

    static constexpr float kShineFrom = -512;
    static constexpr float kShineTo = 512;
    static constexpr float kShineDuration = 1;
    static constexpr float kShineFirst = 1;
    static constexpr float kShineEvery = 2;

    // Sweeps the shine strip once across the face.
    void DoHightLight();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

protected:
    void OnEnable() override;
    // Stops the shine timer so that enabling again starts one timer, not a second one.
    void OnDisable() override;

private:
    DelayedCallId shineTimer_ = 0;
};

}  // namespace dl
