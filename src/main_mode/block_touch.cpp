#include "main_mode/block_touch.h"

#include "main_mode/block.h"
#include "main_mode/game_controller.h"
#include "platform/core/node.h"

namespace dl {

void BlockTouch::OnPointerUp(const PointerEvent& e) {
    ButtonBase::OnPointerUp(e);
    if (!GameController::preUseItem) return;
    // The board the block sits on.
    if (GameController* board = node().GetInParent<GameController>())
        if (Block* block = node().Get<Block>()) board->powerUps().OnBlockAimed(*block);
}

}  // namespace dl
