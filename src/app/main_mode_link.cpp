/*
 * Answers the account service from the main mode's static statistics, current board and game-over
 * event, keeping no state of its own.
 */
#include "app/main_mode_link.h"

#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/play_mode.h"

namespace dl {

void MainModeLink::SetBestScore(int32_t score) {
    GameStatistic::BestScore(score);
}

void MainModeLink::SetCoins(int32_t coins) {
    GameStatistic::CurrCoins(coins);
}

std::optional<int32_t> MainModeLink::FinishedMainRoundScore() const {
    if (PlayMode::mode != PlayMode::kMain) return std::nullopt;
    return GameStatistic::CurrScore();
}

std::optional<GameLink::RoundProof> MainModeLink::FinishedMainRoundProof() const {
    const GameController* board = GameController::instance;
    // A main round can thus have a score but no proof: without a board or a round id, only the
    // score is available.
    if (PlayMode::mode != PlayMode::kMain || !board || board->roundId().empty())
        return std::nullopt;
    return RoundProof{board->roundId(), board->roundLog().Encode()};
}

Event<>& MainModeLink::RoundOver() {
    return GameManager::actionOnGameOver;
}

}  // namespace dl
