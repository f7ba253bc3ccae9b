#include "main_mode/revive_flow.h"

#include <vector>

#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/round.h"

namespace dl {

void ReviveFlow::Remove3Line(int32_t paidCoins) {
    if (paidCoins > 0) {
        board_.LogAction(RoundAction::Kind::ReviveCoins, paidCoins);
    } else {
        board_.LogAction(RoundAction::Kind::ReviveVideo);
    }
    board_.CurrentRound().StartRoutine(ReviveClearance());
}

// The revive offer slides out, then the top three rows clear and the next block comes 1 s later.
// It runs on the round: a restart or a return home meanwhile clears nothing of the next round.
Routine ReviveFlow::ReviveClearance() {
    GameController& board = board_;
    if (board.reviveChange) {
        auto hidden = std::make_shared<bool>(false);
        board.reviveChange->DoHide([hidden] { *hidden = true; });
        while (!*hidden) co_await NextFrame{};
    }
    AudioManager::CannonSound(false);
    board.powerUps().Disarm();
    std::vector<Block*> hit;
    for (const BoardStep& s : board.rules().ClearTopRows().steps)
        if (Block* block = board.BlockAt(s.at)) hit.push_back(block);
    for (Block* block : hit) board.RemovePlacedBlock(block, true);
    board.blockInPlay().ReAim();
    board.CurrentRound().Delay(1, [&board] {
        board.blockInPlay().Spawn();
        board.EnableThenAutoHideCover();
    });
}

void ReviveFlow::OnCancelChance() {
    GameManager::actionOnGameOver.Invoke();
    if (board_.reviveChange) board_.reviveChange->DoHide();
}

}  // namespace dl
