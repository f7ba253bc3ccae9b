/*
 * Each payout goes to an object that may be absent: without a revive offer or board a revive does
 * nothing, while bonus coins still reach the statistics.
 */
#include "app/game_ad_grants.h"

#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "main_mode/play_mode.h"
#include "panels/revive_manager.h"

namespace dl {

void GameAdGrants::BonusCoins() {
    // Coins a video grants during a main-mode round are part of that round's log.
    if (PlayMode::mode == PlayMode::kMain && GameController::instance)
        GameController::instance->LogAction(RoundAction::Kind::VideoCoins);
    GameStatistic::CurrCoins(
        GameStatistic::SaturatingAdd(GameStatistic::CurrCoins(), GameStatistic::coinBonus));
}

void GameAdGrants::Revive() {
    // The offer takes precedence over the board, so one video never runs both paths.
    if (ReviveManager::instance) {
        ReviveManager::instance->OnReviveVideoWatched();
    } else if (GameController::instance) {
        GameController::instance->revive().Remove3Line();
    }
}

void GameAdGrants::ContinueAdvance() {
    if (ReviveManager::instance) ReviveManager::instance->AdvanceContinue();
}

int GameAdGrants::Mode() const {
    return PlayMode::mode;
}

}  // namespace dl
