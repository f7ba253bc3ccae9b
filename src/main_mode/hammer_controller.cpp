/*
 * Turns the end of a hammer's strike into the matching board change, and works out where the
 * column hammer lands. Both rely on the choice kept in the board's power-up state, which must be
 * set before the strike ends.
 */
#include "main_mode/hammer_controller.h"

#include <string>

#include "main_mode/block.h"
#include "main_mode/game_controller.h"
#include "main_mode/lane.h"
#include "platform/core/node.h"
#include "platform/services/log.h"

namespace dl {

std::optional<Vec2> HammerController::ColumnStrikePoint() const {
    const GameController* g = board;
    if (!g) return std::nullopt;
    const int32_t col = board->powerUps().colToDestroy;
    if (col < 0 || col >= static_cast<int32_t>(g->allLanes.size())) return std::nullopt;
    const Lane& lane = *g->allLanes[static_cast<size_t>(col)];
    const Block* top = lane.TopBlock();
    // A top block at y 3 gives 4.1, while an empty lane at y 0 gives -2.5.
    const float y = top ? top->node().position().y + 1.1f : lane.node().position().y - 2.5f;
    return Vec2{lane.node().position().x + 0.4f, y};
}

void HammerController::OnHammerDone() {
    GameController* gc = board;
    if (!gc) return;
    Log::Debug("Item Type: " + std::to_string(gc->powerUps().itemType()));
    if (gc->powerUps().itemType() == 3)
        Log::Debug("Destroy Number: " + std::to_string(gc->powerUps().numberToDestroy));
    // Any other type, such as the cannon's 1, changes nothing here.
    if (gc->powerUps().itemType() == 2) {
        gc->powerUps().DestroyColumn();
    } else if (gc->powerUps().itemType() == 3) {
        gc->powerUps().DestroyNumber(gc->powerUps().numberToDestroy);
    }
}

}  // namespace dl
