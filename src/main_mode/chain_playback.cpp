#include "main_mode/chain_playback.h"

#include <algorithm>

#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "main_mode/block.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/combo_controller.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "main_mode/round.h"
#include "main_mode/score_notice.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/system_services.h"
#include "platform/ui/text.h"

namespace dl {

// Each step is played when the animation of the one before has completed, so the board shows
// the blocks the rules hold at every step.
void ChainPlayback::Play(std::shared_ptr<std::vector<BoardStep>> chain, size_t index) {
    if (!chain || index >= chain->size()) return;
    GameController& board = board_;
    const BoardStep& s = (*chain)[index];
    if (s.kind == BoardStep::Kind::Handover) {
        // A block that fell into a gap takes the chain over; the next block comes in its lane.
        board.currentLane = s.at.lane;
        board.CurerentLane = board.allLanes[static_cast<size_t>(board.currentLane)];
        Play(chain, index + 1);
        return;
    }
    Block* main = board.BlockAt(s.at);
    if (!main) return;
    if (s.kind == BoardStep::Kind::EndChain) {
        if (main->numTxt) main->numTxt->text = Block::Label(main->value);
        main->SetColor();
        EndOfChain(s);
        return;
    }
    if (s.kind != BoardStep::Kind::Merge) return;

    auto step = std::make_shared<MergeStep>();
    step->currLane = board.allLanes[static_cast<size_t>(s.at.lane)];
    step->mainBlock = main;
    step->ableToMoveDown = s.movesDown;
    step->chain = chain;
    step->index = index;
    std::vector<Block*> merged;
    for (LaneCell c : s.absorbed) {
        Block* absorbed = board.BlockAt(c);
        if (!absorbed) continue;
        merged.push_back(absorbed);
        board.allLanes[static_cast<size_t>(c.lane)]->blocksToRemove.push_back(absorbed);
    }
    for (int32_t n : s.settling) board.allLanes[static_cast<size_t>(n)]->checkToResetPos = true;

    Scene& scene = board.scene();
    const Vec2 target = main->node().position();
    for (Block* absorbed : merged) {
        const float duration =
            GameStatistic::TimeBlockMove(0, absorbed->node().RectSize().y, board_.defaultSpeed);
        scene.tweens().Move(absorbed->node(), target, duration).OnComplete([this, step, absorbed] {
            OnAbsorbedArrived(step, absorbed);
        });
    }

    main->value = s.value;
    board.ShowScore(s.score);
    if (board.scoreNotice.build) {
        Node& notice = scene.pool().Take(board.scoreNotice, board.node(), target);
        notice.SetLocalScale(1);
        if (ScoreNotice* sn = notice.Get<ScoreNotice>()) sn->DoShow(target, main->value);
    }
    ComboController::Combo(ComboController::Combo() + 1);
    AudioManager::OnMergeBlock(static_cast<float>(std::min(ComboController::Combo(), 3)));
    board.SpawnMergeEffect(main);
    if (main->numTxt) main->numTxt->text = Block::Label(main->value);
    main->SetColor();
}

void ChainPlayback::OnAbsorbedArrived(const std::shared_ptr<MergeStep>& step, Block* absorbed) {
    std::erase(board_.allBlocks, absorbed);
    board_.scene().Destroy(absorbed->node());
    if (step->doesMergedComplet) return;
    step->doesMergedComplet = true;
    CompleteMergeStep(step);
}

void ChainPlayback::CompleteMergeStep(const std::shared_ptr<MergeStep>& step) {
    Lane* currLane = step->currLane;
    currLane->RemoveBlocks();
    for (Lane* n : currLane->laneNeighboor) n->RemoveBlocks();
    for (Lane* n : currLane->laneNeighboor) n->ResetIndex();
    for (Lane* n : currLane->laneNeighboor) {
        if (!n->checkToResetPos) continue;
        n->checkToResetPos = false;
        n->ResetPos();
    }
    SystemServices::Vibrate(static_cast<int>(GameStatistic::timeVibration));
    Block* main = step->mainBlock.get();
    if (!main) return;
    auto chain = step->chain;
    const size_t next = step->index + 1;
    if (!step->ableToMoveDown) {
        board_.isShottingBlock = false;
        // Owned by the main block: a block cleared by a restart takes its chain with it.
        main->Delay(GameStatistic::TimeBlockMove(0, board_.blockSize, board_.defaultSpeed),
                    [this, chain, next] { Play(chain, next); });
    } else {
        // The main block moves down into the place of the block it took in, and what rests on
        // it comes down with it. Renumbering the lane gives the main block its new row now.
        currLane->ResetIndex();
        currLane->ResetPosAbove(*main);
        MoveDown(main, main->GetAnchorY(), main->targetList[static_cast<size_t>(main->id)],
                 [this, step, chain, next] {
                     step->ableToMoveDown = false;
                     Play(chain, next);
                 });
    }
}

void ChainPlayback::MoveDown(Block* blockToMove, float start, float end,
                             std::function<void()> actionOnDone) {
    Node* n = blockToMove->rectTransform;
    board_.scene()
        .tweens()
        .Float(start, end, GameStatistic::TimeBlockMove(start, end, board_.defaultSpeed),
               [n](float y) {
                   n->SetAnchoredPosition({n->anchoredPosition().x, y});
               })
        .SetEase(Ease::Linear)
        .SetTarget(blockToMove->Watch(), n)
        .OnComplete([done = std::move(actionOnDone)] {
            if (done) done();
        });
}

void ChainPlayback::EndOfChain(const BoardStep& end) {
    board_.isShottingBlock = false;
    ComboController::OnCombo.Invoke();
    // The best score may have grown: keep it if the app is closed now.
    KeyValueStore::Current().Flush();

    GameController& board = board_;
    switch (end.end) {
        case ChainEnd::CoinReward: {
            const int32_t value = end.value;  // the chain's highest, whichever block has it
            board.SetAchivingCoin(true);
            board.CurrentRound().StartRoutine(OpenAfterChainEnd([&board, value] {
                CoinRewardController::DoShow(value);
                if (board.coinReward) board.coinReward->DoShow();
            }));
            break;
        }
        case ChainEnd::Warning:
            DoWarning();
            break;
        case ChainEnd::ReviveOffer:
            board.CurrentRound().StartRoutine(
                OpenAfterChainEnd([] { GameManager::actionOnReviveChance.Invoke(); }));
            break;
        case ChainEnd::NextBlock:
            if (!board.IsAchivingCoin()) {
                board.EnableThenAutoHideCover();
                board.RequestNextBlock();
            }
            break;
    }
}

// Runs on the round: a restart or a return home meanwhile (from the pause panel, say) ends it
// and nothing opens over the next round.
Routine ChainPlayback::OpenAfterChainEnd(std::function<void()> open) {
    co_await WaitSecondsRealtime{GameController::kChainEndPause};
    while (board_.isGamePause || GameController::Covers(board_.pauseAnim)) co_await NextFrame{};
    open();
}

void ChainPlayback::DoWarning() {
    GameController& board = board_;
    if (board.gradientWarning) board.gradientWarning->SetActive(true);
    AudioManager::SoundAlertLoop(true);
    warning_ = true;
    board.CurrentRound().Delay(GameController::kWarningTime, [this] {
        StopWarning();
        board_.EnableThenAutoHideCover();
        board_.RequestNextBlock();
    });
}

void ChainPlayback::StopWarning() {
    if (board_.gradientWarning) board_.gradientWarning->SetActive(false);
    AudioManager::SoundAlertLoop(false);
    warning_ = false;
}

}  // namespace dl
