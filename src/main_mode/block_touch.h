#pragma once
// The touch target of a placed block: besides the click of every touch target, a release on it
// while a power-up is armed aims the power-up at it.

#include "feedback/button_base.h"

namespace dl {

class BlockTouch : public ButtonBase {
public:
    void OnPointerUp(const PointerEvent& e) override;
};

}  // namespace dl
