// GameController: merge resolution, from a landing to the end of the chain.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "main_mode/bezier_curve.h"
#include "main_mode/block.h"
#include "main_mode/board_shape.h"
#include "main_mode/cannon_controller.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/combo_controller.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "main_mode/play_mode.h"
#include "main_mode/rocket.h"
#include "main_mode/round.h"
#include "main_mode/score_notice.h"
#include "main_mode/top_game_controller.h"
#include "online/manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/random.h"
#include "platform/services/system_services.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/text.h"

namespace dl {

using namespace board_shape;

// ---------------------------------------------------------------------------------------------
// Merge resolution

Block* GameController::BlockAt(LaneCell cell) const {
    if (cell.lane < 0 || cell.lane >= static_cast<int32_t>(allLanes.size())) return nullptr;
    const std::vector<Block*>& stack = allLanes[static_cast<size_t>(cell.lane)]->allBlocks;
    if (cell.row < 0 || cell.row >= static_cast<int32_t>(stack.size())) return nullptr;
    return stack[static_cast<size_t>(cell.row)];
}

// The rules have worked out the whole chain; each step is played here when the animation of the
// one before has completed, so the board shows the blocks the rules hold at every step.
void GameController::GetBlockNeighboor(std::shared_ptr<std::vector<BoardStep>> chain,
                                       size_t index) {
    if (!chain || index >= chain->size()) return;
    const BoardStep& s = (*chain)[index];
    if (s.kind == BoardStep::Kind::Handover) {
        // A block that fell into a gap takes the chain over; the next block comes in its lane.
        currentLane = s.at.lane;
        CurerentLane = allLanes[static_cast<size_t>(currentLane)];
        GetBlockNeighboor(chain, index + 1);
        return;
    }
    Block* main = BlockAt(s.at);
    if (!main) return;
    if (s.kind == BoardStep::Kind::EndChain) {
        if (main->numTxt) main->numTxt->text = Block::Label(main->value);
        main->SetColor();
        EndOfChain(s);
        return;
    }
    if (s.kind != BoardStep::Kind::Merge) return;

    auto step = std::make_shared<MergeStep>();
    step->currLane = allLanes[static_cast<size_t>(s.at.lane)];
    step->mainBlock = main;
    step->ableToMoveDown = s.movesDown;
    step->chain = chain;
    step->index = index;
    std::vector<Block*> merged;
    for (LaneCell c : s.absorbed) {
        Block* absorbed = BlockAt(c);
        if (!absorbed) continue;
        merged.push_back(absorbed);
        allLanes[static_cast<size_t>(c.lane)]->blocksToRemove.push_back(absorbed);
    }
    for (int32_t n : s.settling) allLanes[static_cast<size_t>(n)]->checkToResetPos = true;

    const Vec2 target = main->node().position();
    for (Block* absorbed : merged) {
        const float duration =
            GameStatistic::TimeBlockMove(0, absorbed->node().RectSize().y, defaultSpeed);
        scene()
            .tweens()
            .Move(absorbed->node(), target, duration)
            .OnComplete([this, step, absorbed] { OnAbsorbedArrived(step, absorbed); });
    }

    main->value = s.value;
    GameStatistic::CurrScore(s.score);
    if (scoreNotice.build) {
        Node& notice = scene().pool().Take(scoreNotice, node(), target);
        notice.SetLocalScale(1);
        if (ScoreNotice* sn = notice.Get<ScoreNotice>()) sn->DoShow(target, main->value);
    }
    ComboController::Combo(ComboController::Combo() + 1);
    AudioManager::OnMergeBlock(static_cast<float>(std::min(ComboController::Combo(), 3)));
    SpawnMergeEffect(main);
    if (main->numTxt) main->numTxt->text = Block::Label(main->value);
    main->SetColor();
}

void GameController::OnAbsorbedArrived(const std::shared_ptr<MergeStep>& step, Block* absorbed) {
    std::erase(allBlocks, absorbed);
    scene().Destroy(absorbed->node());
    if (step->doesMergedComplet) return;
    step->doesMergedComplet = true;
    CompleteMergeStep(step);
}

void GameController::CompleteMergeStep(const std::shared_ptr<MergeStep>& step) {
    Lane* currLane = step->currLane;
    currLane->RemoveBlocks();
    for (Lane* n : currLane->laneNeighboor) n->RemoveBlocks();
    for (Lane* n : currLane->laneNeighboor) n->ResetIndex();
    for (Lane* n : currLane->laneNeighboor) {
        if (!n->checkToResetPos) continue;
        n->checkToResetPos = false;
        n->ResetPos();
    }
    onTriggerVibration.Invoke();
    Block* main = step->mainBlock.get();
    if (!main) return;
    auto chain = step->chain;
    const size_t next = step->index + 1;
    if (!step->ableToMoveDown) {
        isShottingBlock = false;
        // Owned by the main block: a block cleared by a restart takes its chain with it.
        main->Delay(GameStatistic::TimeBlockMove(0, blockSize, defaultSpeed),
                    [this, chain, next] { GetBlockNeighboor(chain, next); });
    } else {
        // The main block moves down into the place of the block it took in, and what rests on
        // it comes down with it. Renumbering the lane gives the main block its new row now.
        currLane->ResetIndex();
        currLane->ResetPosAbove(*main);
        DeMoveToTarget(main, main->GetAnchorY(), main->targetList[static_cast<size_t>(main->id)],
                       [this, step, chain, next] {
                           step->ableToMoveDown = false;
                           GetBlockNeighboor(chain, next);
                       });
    }
}

void GameController::DeMoveToTarget(Block* blockToMove, float start, float end,
                                    std::function<void()> actionOnDone) {
    Node* n = blockToMove->rectTransform;
    scene()
        .tweens()
        .Float(start, end, GameStatistic::TimeBlockMove(start, end, defaultSpeed),
               [n](float y) {
                   n->SetAnchoredPosition({n->anchoredPosition().x, y});
               })
        .SetEase(Ease::Linear)
        .SetTarget(blockToMove->Watch(), n)
        .OnComplete([done = std::move(actionOnDone)] {
            if (done) done();
        });
}

void GameController::SpawnMergeEffect(Block* block) {
    if (!block || !onMergeParticle.build) return;
    Node& effect = scene().pool().Take(onMergeParticle, node(), block->node().position());
    effect.SetLocalScale(250);
    PlayEffects(effect);
}

void GameController::EndOfChain(const BoardStep& end) {
    isShottingBlock = false;
    ComboController::OnCombo.Invoke();
    // The best score may have grown: keep it if the app is closed now.
    KeyValueStore::Current().Flush();

    switch (end.end) {
        case ChainEnd::CoinReward: {
            const int32_t value = end.value;  // the chain's highest, whichever block has it
            isAchivingCoin(true);
            CurrentRound().StartRoutine(OpenAfterChainEnd([this, value] {
                CoinRewardController::DoShow(value);
                if (coinReward) coinReward->DoShow();
            }));
            break;
        }
        case ChainEnd::Warning:
            DoWarning();
            break;
        case ChainEnd::ReviveOffer:
            CurrentRound().StartRoutine(
                OpenAfterChainEnd([] { GameManager::actionOnReviveChance.Invoke(); }));
            break;
        case ChainEnd::NextBlock:
            if (!isAchivingCoin()) {
                EnableThenAutoHideCover();
                onSpawnBlockAction.Invoke();
            }
            break;
    }
}

// Runs on the round: a restart or a return home meanwhile (from the pause panel, say) ends it
// and nothing opens over the next round.
Routine GameController::OpenAfterChainEnd(std::function<void()> open) {
    co_await WaitSecondsRealtime{kChainEndPause};
    while (isGamePause || Covers(pauseAnim)) co_await NextFrame{};
    open();
}

void GameController::DoWarning() {
    if (gradientWarning) gradientWarning->SetActive(true);
    AudioManager::SoundAlertLoop(true);
    warning_ = true;
    CurrentRound().Delay(kWarningTime, [this] {
        if (gradientWarning) gradientWarning->SetActive(false);
        AudioManager::SoundAlertLoop(false);
        warning_ = false;
        EnableThenAutoHideCover();
        onSpawnBlockAction.Invoke();
    });
}

}  // namespace dl
