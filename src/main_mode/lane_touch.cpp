/*
 * Passes presses, slides and releases on a lane to the board's block in play, once the shared
 * button handling has run.
 */
#include "main_mode/lane_touch.h"

#include "main_mode/game_controller.h"
#include "main_mode/lane.h"
#include "platform/core/node.h"

namespace dl {

void LaneTouch::OnPointerDown(const PointerEvent& e) {
    ButtonBase::OnPointerDown(e);
    if (board)
        if (Lane* lane = node().Get<Lane>()) board->blockInPlay().OnLanePointerDown(*lane);
}

void LaneTouch::OnPointerEnter(const PointerEvent& e) {
    ButtonBase::OnPointerEnter(e);
    if (board)
        if (Lane* lane = node().Get<Lane>()) board->blockInPlay().OnLanePointerEnter(*lane);
}

void LaneTouch::OnPointerUp(const PointerEvent& e) {
    ButtonBase::OnPointerUp(e);
    // The release acts on the current lane, whichever lane the finger is over.
    if (board && board->blockInPlay().current && !board->powerUps().armed)
        board->blockInPlay().OnLanePointerUp();
}

}  // namespace dl
