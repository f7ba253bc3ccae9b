#pragma once
// The touch target of a lane: besides the click of every touch target, a press chooses the lane
// for the block in play, sliding onto it while held moves the block there, and a release drops it.

#include "feedback/button_base.h"

namespace dl {

class GameController;

class LaneTouch : public ButtonBase {
public:
    // The board whose lane this is, wired by the scene's builder.
    GameController* board = nullptr;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
};

}  // namespace dl
