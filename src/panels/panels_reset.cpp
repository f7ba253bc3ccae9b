/*
 * Forwards to four classes' own ResetStatics; the start button's one also forgets that the advance
 * board was built.
 */
#include "panels/panels_reset.h"

#include "panels/game_over_manager.h"
#include "panels/pause_manager.h"
#include "panels/revive_manager.h"
#include "panels/start_btn_controller.h"

namespace dl {

void ResetPanelsStatics() {
    StartBtnController::ResetStatics();
    ReviveManager::ResetStatics();
    GameOverManager::ResetStatics();
    PauseManager::ResetStatics();
}

}  // namespace dl
