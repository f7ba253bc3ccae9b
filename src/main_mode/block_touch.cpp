#include "main_mode/block_touch.h"

#include "main_mode/block.h"
#include "main_mode/game_controller.h"
#include "platform/core/node.h"

namespace dl {

void BlockTouch::OnPointerUp(const PointerEvent& e) {
    ButtonBase::OnPointerUp(e);
    // The board the block sits on, when a power-up is armed there.
    GameController* board = node().GetInParent<GameController>();
    if (!board || !board->powerUps().armed) return;
    if (Block* block = node().Get<Block>()) board->powerUps().OnBlockAimed(*block);
}

}  // namespace dl
