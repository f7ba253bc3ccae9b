#include "main_mode/hammer_controller.h"

#include <string>

#include "main_mode/game_controller.h"
#include "platform/services/log.h"

namespace dl {

void HammerController::OnHammerDone() {
    GameController* gc = GameController::instance;
    if (!gc) return;
    Log::Debug("Item Type: " + std::to_string(gc->itemType));
    if (gc->itemType == 3)
        Log::Debug("Destroy Number: " + std::to_string(GameController::numberToDestroy));
    if (gc->itemType == 2) {
        gc->DestroyColumn();
    } else if (gc->itemType == 3) {
        gc->DestroyNumber(GameController::numberToDestroy);
    }
}

}  // namespace dl
