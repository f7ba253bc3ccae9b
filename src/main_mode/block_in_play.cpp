#include "main_mode/block_in_play.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "feedback/audio_manager.h"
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

void BlockInPlay::Spawn() {
    GameController& board = board_;
    if (current || board.allLanes.empty()) return;
    if (board.isDebug) board.rules().ForceNext(board.nextNumberDebug);
    const Steps spawned = board.rules().Spawn();
    if (!spawned.ok) return;  // the round is over
    board_.isShottingBlock = true;
    board.currentLane =
        std::clamp(board.currentLane, 0, static_cast<int32_t>(board.allLanes.size()) - 1);
    Lane* lane = board.allLanes[static_cast<size_t>(board.currentLane)];

    Node& n = board.scene().Instantiate(board.blockTemplate, board.node());
    n.SetName(std::to_string(board.count));
    ++board.count;
    n.SetActive(true);
    Block* block = n.Get<Block>();
    if (!block) {
        board.scene().Destroy(n);
        board_.isShottingBlock = false;
        return;
    }
    block->laneId = lane->laneIndex;
    block->value = spawned.steps.front().value;
    if (block->numTxt) block->numTxt->text = std::to_string(block->value);
    n.MakeRect({board_.blockSize, board_.blockSize});
    block->SetColor();
    current = block;

    const float t0 = board_.blockSize / 2 - board_.laneHeight / 2;
    block->targetList.clear();
    for (int i = 0; i < kTotalLine; ++i)
        block->targetList.push_back(t0 + board_.blockSize * static_cast<float>(i));
    n.SetAnchoredPosition({0, t0 + board_.blockSize * (kTotalLine - 1) + board.highOffset()});
    n.SetPosition({lane->node().position().x, n.position().y});

    n.SetLocalScale(0);
    board.scene()
        .tweens()
        .Scale(n, 1, GameController::kGrowInTime)
        .SetEase(Ease::OutBack)
        .OnComplete([this, block] {
            Aim(*block);
            block->check = true;
        });
    board.CurrentRound().StartRoutine(Fall(block));
    if (block->blockImage) block->blockImage->raycastTarget = !board.ignoreBlockRaycast;
    if (!board.CurerentLane) board.CurerentLane = lane;
    AudioManager::OnSpawnBlock();
    board.NextBlock();
}

Routine BlockInPlay::Fall(LiveRef<Block> ref) {
    GameController& board = board_;
    for (;;) {
        co_await NextFrame{};
        Block* block = ref.get();
        if (!block || block != current) co_return;
        if (!block->check || board_.powerUps().armed || board_.isGamePause ||
            board.IsAchivingCoin() || board.powerUps().sweeping)
            continue;
        if (!block->FallStep(Time::deltaTime())) continue;
        block->check = false;
        // A full lane of another value leaves it waiting at the entry row, still in play,
        // until it is moved to another lane.
        Land();
    }
}

void BlockInPlay::ReAim() {
    if (Block* falling = current) Aim(*falling);
}

void BlockInPlay::Aim(Block& block) {
    GameController& board = board_;
    const size_t filled = std::min(
        board.allLanes[static_cast<size_t>(board.currentLane)]->allBlocks.size(), kFullLane);
    block.targetAnchor = {block.rectTransform->anchoredPosition().x,
                          block.targetList[filled] + board.highOffset()};
}

void BlockInPlay::FollowLane(Lane* lane) {
    GameController& board = board_;
    Block* block = current;
    if (!block || !lane || board_.powerUps().armed || block->checkTarget) return;
    block->check = true;
    Node& n = block->node();
    n.SetPosition({lane->node().position().x, n.position().y});
    const size_t filled = std::min(lane->allBlocks.size(), kFullLane);
    block->targetAnchor = {n.anchoredPosition().x, block->targetList[filled] + board.highOffset()};
}

namespace {
// The block in play may move over a lane whose top block lies more than half a block below it.
bool ClearsLane(const Block* falling, const Lane& lane, float blockSize) {
    const Block* top = lane.TopBlock();
    if (!top) return true;  // an empty lane is always taken
    return falling && falling->GetAnchorY() > top->GetAnchorY() + blockSize;
}

// A dropped block keeps the lane it was dropped in: its landing goes by the current lane.
bool DroppedInPlay(const Block* current) {
    return current && current->checkTarget;
}
}  // namespace

void BlockInPlay::OnLanePointerDown(Lane& lane) {
    GameController& board = board_;
    if (DroppedInPlay(current) || !ClearsLane(current, lane, board_.blockSize)) return;
    board.CurerentLane = &lane;
    board.currentLane = lane.laneIndex;
    FollowLane(&lane);
}

void BlockInPlay::OnLanePointerEnter(Lane& lane) {
    GameController& board = board_;
    if (DroppedInPlay(current) || !ClearsLane(current, lane, board_.blockSize)) return;
    if (std::abs(board.currentLane - lane.laneIndex) != 1) return;
    board.CurerentLane = &lane;
    board.currentLane = lane.laneIndex;
    FollowLane(&lane);
}

void BlockInPlay::OnLanePointerUp() {
    GameController& board = board_;
    Block* block = current;
    if (!block || board_.powerUps().armed || !board.CurerentLane) return;
    board.currentLane = board.CurerentLane->laneIndex;
    const std::vector<Block*>& stack = board.CurerentLane->allBlocks;
    if (stack.size() < kFullLane) {
        board.EnableAndDonotHide();
    } else if (stack.back()->value != block->value) {
        board.EnableThenAutoHideCover();
        return;
    } else {
        board.EnableThenAutoHideCover();
    }
    block->speed = GameStatistic::dropDownSpeed;
    block->checkParticle = true;
    block->checkTarget = true;
}

void BlockInPlay::OnKey(Key key) {
    GameController& board = board_;
    // While a text field takes the typing, keys edit it: a "p" is not a pause, an arrow moves
    // the caret, not the block.
    if (InputField::AnyFocused()) return;
    if (key == Key::P || key == Key::Escape) {
        if (board_.isGamePause) {
            // The same keys close the pause again, by the pause panel's Resume button.
            if (board.resumeBtn && board.resumeBtn->interactable &&
                board.resumeBtn->node().activeInHierarchy())
                board.resumeBtn->onClick.Invoke();
            return;
        }
        // The pause button's click, while a block is in play and the button can be pressed.
        if (board.pauseBtn && board.pauseAnim && board.pauseBtn->interactable &&
            board.pauseBtn->node().activeInHierarchy() && current && !board.IsAchivingCoin())
            board.pauseBtn->onClick.Invoke();
        return;
    }
    // Keys steer the block in play by the rules of the pointer, and like the pointer they are
    // held back by the cover, an armed power-up, the pause and a pending coin reward.
    if (!current || board_.powerUps().armed || board_.isGamePause || board.IsAchivingCoin() ||
        !board.ignoreBlockRaycast)
        return;
    if (board.cover && board.cover->enabled()) return;
    if (key == Key::Left || key == Key::Right) {
        const int32_t next = board.currentLane + (key == Key::Left ? -1 : 1);
        if (next < 0 || next >= static_cast<int32_t>(board.allLanes.size())) return;
        OnLanePointerEnter(*board.allLanes[static_cast<size_t>(next)]);
    } else if (key == Key::Down || key == Key::Space) {
        OnLanePointerUp();
    }
}

void BlockInPlay::Land() {
    GameController& board = board_;
    if (!board.CurerentLane) return;
    Block* falling = current;
    if (board.CurerentLane->allBlocks.size() >= kFullLane && falling &&
        board.CurerentLane->allBlocks.back()->value != falling->value)
        return;  // a full lane of another value: the block waits at the entry row
    if (!falling) return;
    auto chain =
        std::make_shared<std::vector<BoardStep>>(board.rules().Land(board.currentLane).steps);
    if (chain->empty()) return;  // the rules know no block in play here
    board.LogAction(RoundAction::Kind::Land, board.currentLane);
    Block* main = falling;
    current = nullptr;
    Lane* lane = board.allLanes[static_cast<size_t>(board.currentLane)];
    main->id = static_cast<int32_t>(lane->allBlocks.size());
    main->node().SetParent(lane->node(), true);
    main->laneId = lane->laneIndex;
    lane->allBlocks.push_back(main);
    board.allBlocks.push_back(main);
    lane->DoNormal();

    const Prefab& puff = main->checkParticle ? board.blockDownParticle : board.blockDownNormal;
    if (puff.build) {
        const Vec2 at = main->node().position() - Vec2{0, main->node().localScale().y / 2};
        PlayEffects(board.scene().pool().Take(puff, board.node(), at));
    }
    board.startReward = board.rules().startReward();
    board.chain().Play(chain, 1);  // the first step after the landing
}

}  // namespace dl
