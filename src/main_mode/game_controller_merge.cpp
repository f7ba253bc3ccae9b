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

void GameController::GetBlockNeighboor(Block* main) {
    if (!main || main->laneId < 0 || main->laneId >= static_cast<int32_t>(allLanes.size())) return;
    auto step = std::make_shared<MergeStep>();
    step->currLane = allLanes[static_cast<size_t>(main->laneId)];
    step->mainBlock = main;
    Lane* currLane = step->currLane;
    std::vector<Block*> merged;
    int32_t k = 0;
    // A block may grow only up to the largest value: beyond it nothing more is absorbed.
    const int32_t room = Block::kMaxExponent - Block::Exponent(main->value);

    // The block under the main block and the blocks beside it, in its own row. After a landing
    // the main block is the top of its lane; a special block that takes a chain over may have
    // blocks resting on it, and those take no part (the main block must never take in itself).
    const std::vector<Block*>& stack = currLane->allBlocks;
    const auto at = std::find(stack.begin(), stack.end(), main);
    if (at != stack.end()) {
        const size_t row = static_cast<size_t>(at - stack.begin());
        if (row > 0 && room > 0 && stack[row - 1]->value == main->value) {
            merged.push_back(stack[row - 1]);
            currLane->blocksToRemove.push_back(stack[row - 1]);
            k = 1;
            step->ableToMoveDown = true;
        }
        for (Lane* n : currLane->laneNeighboor) {
            if (n->allBlocks.size() <= row) continue;
            if (n->allBlocks[row]->value == main->value && k < room) {
                merged.push_back(n->allBlocks[row]);
                n->blocksToRemove.push_back(n->allBlocks[row]);
                if (n->allBlocks.size() > row + 1) specialBlock = n->allBlocks[row + 1];
                ++k;
            }
            n->checkToResetPos = true;
        }
    }

    if (merged.empty() && specialCase) {
        specialCase = false;
        if (Block* special = specialBlock.get()) {
            specialBlock = nullptr;
            currentLane = special->laneId;
            CurerentLane = allLanes[static_cast<size_t>(currentLane)];
            GetBlockNeighboor(special);
            return;
        }
    }

    const Vec2 target = main->node().position();
    for (Block* absorbed : merged) {
        const float duration =
            GameStatistic::TimeBlockMove(0, absorbed->node().RectSize().y, defaultSpeed);
        scene()
            .tweens()
            .Move(absorbed->node(), target, duration)
            .OnComplete([this, step, absorbed] { OnAbsorbedArrived(step, absorbed); });
    }

    main->value = int32_t{1} << (Block::Exponent(main->value) + k);
    if (k > 0) {
        GameStatistic::CurrScore(
            GameStatistic::SaturatingAdd(GameStatistic::CurrScore(), main->value));
        if (scoreNotice.build) {
            Node& notice = scene().pool().Take(scoreNotice, node(), target);
            notice.SetLocalScale(1);
            if (ScoreNotice* sn = notice.Get<ScoreNotice>()) sn->DoShow(target, main->value);
        }
        ComboController::Combo(ComboController::Combo() + 1);
        AudioManager::OnMergeBlock(static_cast<float>(std::min(ComboController::Combo(), 3)));
        SpawnMergeEffect(main);
        ++chainSteps_;
        ++roundMerges_;
        chainBest_ = std::max(chainBest_, main->value);
    }
    if (main->numTxt) main->numTxt->text = Block::Label(main->value);
    main->SetColor();
    if (k > 0) return;
    EndOfChain(main);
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
    if (!step->ableToMoveDown) {
        isShottingBlock = false;
        // Owned by the main block: a block cleared by a restart takes its chain with it.
        main->Delay(GameStatistic::TimeBlockMove(0, blockSize, defaultSpeed), [this, main] {
            specialCase = true;
            GetBlockNeighboor(main);
        });
    } else {
        // The main block moves down into the place of the block it took in, and what rests on
        // it comes down with it. Renumbering the lane gives the main block its new row now.
        currLane->ResetIndex();
        currLane->ResetPosAbove(*main);
        DeMoveToTarget(main, main->GetAnchorY(), main->targetList[static_cast<size_t>(main->id)],
                       [this, step, main] {
                           step->ableToMoveDown = false;
                           specialCase = true;
                           GetBlockNeighboor(main);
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

void GameController::EndOfChain(Block* main) {
    isShottingBlock = false;
    roundLongestChain_ = std::max(roundLongestChain_, chainSteps_);
    chainSteps_ = 0;
    ComboController::OnCombo.Invoke();
    // The best score may have grown: keep it if the app is closed now.
    KeyValueStore::Current().Flush();

    // The highest milestone of the chain, whichever block carries it now.
    const int32_t value = std::max(main->value, chainBest_);
    chainBest_ = 0;
    auto laneWith = [this](size_t blocks) {
        return std::any_of(allLanes.begin(), allLanes.end(),
                           [blocks](Lane* l) { return l->allBlocks.size() == blocks; });
    };
    if (startReward <= Block::Exponent(value)) {
        startReward = Block::Exponent(value) + 1;
        isAchivingCoin(true);
        CurrentRound().StartRoutine(OpenAfterChainEnd([this, value] {
            CoinRewardController::DoShow(value);
            if (coinReward) coinReward->DoShow();
        }));
    } else if (laneWith(kWarningLane)) {
        DoWarning();
    } else if (laneWith(kFullLane)) {
        CurrentRound().StartRoutine(
            OpenAfterChainEnd([] { GameManager::actionOnReviveChance.Invoke(); }));
    } else if (!isAchivingCoin()) {
        EnableThenAutoHideCover();
        onSpawnBlockAction.Invoke();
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
