/*
 * Resets the static state of the main mode's classes in one call, because static members outlive
 * the scene's objects. A class that gains such state needs its own call here, or its old values
 * carry over.
 */
#include "main_mode/main_mode_reset.h"

#include "main_mode/bezier_curve.h"
#include "main_mode/cannon_controller.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/combo_controller.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/play_mode.h"

namespace dl {

void ResetMainModeStatics() {
    GameController::ResetStatics();
    GameStatistic::ResetStatics();
    GameManager::ResetStatics();
    ComboController::ResetStatics();
    CoinRewardController::ResetStatics();
    CannonController::ResetStatics();
    BezierCurve::ResetStatics();
    PlayMode::ResetStatics();
}

}  // namespace dl
