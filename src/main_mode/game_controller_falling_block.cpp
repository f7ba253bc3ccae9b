// GameController: the block in play, from its spawn to its landing, and the lane input.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "main_mode/block.h"
#include "main_mode/board_shape.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "main_mode/round.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace dl {

using namespace board_shape;

// ---------------------------------------------------------------------------------------------
// The block in play

void GameController::SpawnBlock() {
    if (currentSpawning || allLanes.empty()) return;
    if (isDebug) rules_.ForceNext(nextNumberDebug);
    const Steps spawned = rules_.Spawn();
    if (!spawned.ok) return;  // the round is over
    isShottingBlock = true;
    currentLane = std::clamp(currentLane, 0, static_cast<int32_t>(allLanes.size()) - 1);
    Lane* lane = allLanes[static_cast<size_t>(currentLane)];

    Node& n = scene().Instantiate(blockTemplate, node());
    n.SetName(std::to_string(count));
    ++count;
    n.SetActive(true);
    Block* block = n.Get<Block>();
    if (!block) {
        scene().Destroy(n);
        isShottingBlock = false;
        return;
    }
    block->laneId = lane->laneIndex;
    block->value = spawned.steps.front().value;
    if (block->numTxt) block->numTxt->text = std::to_string(block->value);
    n.MakeRect({blockSize, blockSize});
    block->SetColor();
    currentSpawning = block;

    const float t0 = blockSize / 2 - laneHeight / 2;
    block->targetList.clear();
    for (int i = 0; i < kTotalLine; ++i)
        block->targetList.push_back(t0 + blockSize * static_cast<float>(i));
    n.SetAnchoredPosition({0, t0 + blockSize * (kTotalLine - 1) + highOffset()});
    n.SetPosition({lane->node().position().x, n.position().y});

    n.SetLocalScale(0);
    scene().tweens().Scale(n, 1, kGrowInTime).SetEase(Ease::OutBack).OnComplete([this, block] {
        const size_t filled =
            std::min(allLanes[static_cast<size_t>(currentLane)]->allBlocks.size(), kFullLane);
        block->targetAnchor = {block->rectTransform->anchoredPosition().x,
                               block->targetList[filled] + highOffset()};
        block->check = true;
    });
    CurrentRound().StartRoutine(FallingBlock(block));
    if (block->blockImage) block->blockImage->raycastTarget = !ignoreBlockRaycast;
    if (!CurerentLane) CurerentLane = lane;
    AudioManager::OnSpawnBlock();
    NextBlock();
}

Routine GameController::FallingBlock(LiveRef<Block> ref) {
    for (;;) {
        co_await NextFrame{};
        Block* block = ref.get();
        if (!block || block != currentSpawning) co_return;
        if (!block->check || preUseItem || isGamePause || IsAchivingCoin() || powerUps_.sweeping)
            continue;
        if (!block->FallStep(Time::deltaTime())) continue;
        block->check = false;
        // A full lane of another value leaves it waiting at the entry row, still in play,
        // until it is moved to another lane.
        OnBlockMoveDone();
    }
}

void GameController::ReAimFallingBlock() {
    Block* falling = currentSpawning;
    if (!falling) return;
    const size_t filled =
        std::min(allLanes[static_cast<size_t>(currentLane)]->allBlocks.size(), kFullLane);
    falling->targetAnchor = {falling->rectTransform->anchoredPosition().x,
                             falling->targetList[filled] + highOffset()};
}

void GameController::UpdateBlockPosWhileDrag(Lane* lane) {
    Block* block = currentSpawning;
    if (!block || !lane || preUseItem || block->checkTarget) return;
    block->check = true;
    Node& n = block->node();
    n.SetPosition({lane->node().position().x, n.position().y});
    const size_t filled = std::min(lane->allBlocks.size(), kFullLane);
    block->targetAnchor = {n.anchoredPosition().x, block->targetList[filled] + highOffset()};
}

namespace {
// The block in play may move over a lane whose top block lies more than half a block below it.
bool ClearsLane(const Block* falling, const Lane& lane, float blockSize) {
    const Block* top = lane.TopBlock();
    if (!top) return true;  // an empty lane is always taken
    return falling && falling->GetAnchorY() > top->GetAnchorY() + blockSize;
}

// A dropped block keeps the lane it was dropped in: its landing goes by the current lane.
bool DroppedInPlay() {
    return GameController::currentSpawning && GameController::currentSpawning->checkTarget;
}
}  // namespace

void GameController::OnLanePointerDown(Lane& lane) {
    if (DroppedInPlay() || !ClearsLane(currentSpawning, lane, blockSize)) return;
    CurerentLane = &lane;
    currentLane = lane.laneIndex;
    UpdateBlockPosWhileDrag(&lane);
}

void GameController::OnLanePointerEnter(Lane& lane) {
    if (DroppedInPlay() || !ClearsLane(currentSpawning, lane, blockSize)) return;
    if (std::abs(currentLane - lane.laneIndex) != 1) return;
    CurerentLane = &lane;
    currentLane = lane.laneIndex;
    UpdateBlockPosWhileDrag(&lane);
}

void GameController::OnLanePointerUp() {
    Block* block = currentSpawning;
    if (!block || preUseItem || !CurerentLane) return;
    currentLane = CurerentLane->laneIndex;
    const std::vector<Block*>& stack = CurerentLane->allBlocks;
    if (stack.size() < kFullLane) {
        EnableAndDonotHide();
    } else if (stack.back()->value != block->value) {
        EnableThenAutoHideCover();
        return;
    } else {
        EnableThenAutoHideCover();
    }
    block->speed = GameStatistic::dropDownSpeed;
    block->checkParticle = true;
    block->checkTarget = true;
}

void GameController::OnKey(Key key) {
    // While a text field takes the typing, keys edit it: a "p" is not a pause, an arrow moves
    // the caret, not the block.
    if (InputField::AnyFocused()) return;
    if (key == Key::P || key == Key::Escape) {
        if (isGamePause) {
            // The same keys close the pause again, by the pause panel's Resume button.
            if (resumeBtn && resumeBtn->interactable && resumeBtn->node().activeInHierarchy())
                resumeBtn->onClick.Invoke();
            return;
        }
        // The pause button's click, while a block is in play and the button can be pressed.
        if (pauseBtn && pauseAnim && pauseBtn->interactable &&
            pauseBtn->node().activeInHierarchy() && currentSpawning && !IsAchivingCoin())
            pauseBtn->onClick.Invoke();
        return;
    }
    // Keys steer the block in play by the rules of the pointer, and like the pointer they are
    // held back by the cover, an armed power-up, the pause and a pending coin reward.
    if (!currentSpawning || preUseItem || isGamePause || IsAchivingCoin() || !ignoreBlockRaycast)
        return;
    if (cover && cover->enabled()) return;
    if (key == Key::Left || key == Key::Right) {
        const int32_t next = currentLane + (key == Key::Left ? -1 : 1);
        if (next < 0 || next >= static_cast<int32_t>(allLanes.size())) return;
        OnLanePointerEnter(*allLanes[static_cast<size_t>(next)]);
    } else if (key == Key::Down || key == Key::Space) {
        OnLanePointerUp();
    }
}

void GameController::OnBlockMoveDone() {
    if (!CurerentLane) return;
    Block* falling = currentSpawning;
    if (CurerentLane->allBlocks.size() >= kFullLane && falling &&
        CurerentLane->allBlocks.back()->value != falling->value)
        return;  // a full lane of another value: the block waits at the entry row
    if (!falling) return;
    auto chain = std::make_shared<std::vector<BoardStep>>(rules_.Land(currentLane).steps);
    if (chain->empty()) return;  // the rules know no block in play here
    LogAction(RoundAction::Kind::Land, currentLane);
    Block* main = falling;
    currentSpawning = nullptr;
    Lane* lane = allLanes[static_cast<size_t>(currentLane)];
    main->id = static_cast<int32_t>(lane->allBlocks.size());
    main->node().SetParent(lane->node(), true);
    main->laneId = lane->laneIndex;
    lane->allBlocks.push_back(main);
    allBlocks.push_back(main);
    lane->DoNormal();

    const Prefab& puff = main->checkParticle ? blockDownParticle : blockDownNormal;
    if (puff.build) {
        const Vec2 at = main->node().position() - Vec2{0, main->node().localScale().y / 2};
        PlayEffects(scene().pool().Take(puff, node(), at));
    }
    startReward = rules_.startReward();
    chain_.Play(chain, 1);  // the first step after the landing
}

}  // namespace dl
