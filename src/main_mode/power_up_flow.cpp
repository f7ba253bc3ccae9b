#include "main_mode/power_up_flow.h"

#include <algorithm>
#include <vector>

#include "feedback/audio_manager.h"
#include "main_mode/bezier_curve.h"
#include "main_mode/block.h"
#include "main_mode/board_shape.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "main_mode/rocket.h"
#include "main_mode/round.h"
#include "main_mode/top_game_controller.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/text.h"

namespace dl {

using board_shape::PlayEffects;

void PowerUpFlow::OnItemButton(int32_t type, int32_t price) {
    GameController& board = board_;
    if (board.allBlocks.empty()) return;
    if (GameStatistic::CurrCoins() < price) {
        // Heard, and seen too (with the sound off the hint alone tells).
        AudioManager::MoreCoinsSound();
        ShowItemRefusedHint("You need " + std::to_string(price) + " coins");
        return;
    }
    if (armed) return;
    // Only while a block is in play and not yet dropped: an armed power-up freezes that block,
    // and a chain under way or a dropped block (which holds the cover) must not be frozen.
    Block* falling = board_.blockInPlay().current;
    if (!falling || falling->checkTarget || sweeping) {
        // Refused like a purchase without the coins, and the player is told why.
        AudioManager::MoreCoinsSound();
        ShowItemRefusedHint(GameController::kWaitForBlock);
        return;
    }
    GameStatistic::CurrCoins(GameStatistic::CurrCoins() - price);
    itemType_ = type;
    armed = true;
    board.ChangeButton(false);
    if (board.topGame) board.topGame->DoShow(type - 1);
}

void PowerUpFlow::ShowItemRefusedHint(const std::string& why) {
    GameController& board = board_;
    if (!board.itemRefusedHint) return;
    if (board.itemRefusedTxt) board.itemRefusedTxt->text = why;
    board.itemRefusedHint->SetActive(true);
    // Another refusal while it shows keeps it up for the full time again.
    board.CancelDelayed(itemRefusedHide_);
    itemRefusedHide_ = board.Delay(GameController::kItemRefusedHintTime, [&board] {
        if (board.itemRefusedHint) board.itemRefusedHint->SetActive(false);
    });
}

void PowerUpFlow::OnBlockAimed(Block& block) {
    GameController& board = board_;
    switch (itemType_) {
        case 1:
            if (board.cannonAnim) board.cannonAnim->Play("CannonShoot");
            if (&block != board_.blockInPlay().current) blockToDestroy = &block;
            break;
        case 2:
            colToDestroy = block.laneId;
            if (board.hammerCol) board.hammerCol->Play("hammerAnim");
            break;
        case 3:
            if (board.hammerNum) board.hammerNum->Play("hammerAnim");
            numberToDestroy = block.value;
            break;
        default:
            break;
    }
}

void PowerUpFlow::Disarm() {
    board_.ChangeButton(true);
    armed = false;
    if (board_.topGame) board_.topGame->DoHide();
}

void PowerUpFlow::UseRocket(Node* target) {
    GameController& board = board_;
    if (!target || !board.rocketEffect.build) return;
    AudioManager::CannonSound(true);
    const Vec2 from = board.topCannon ? board.topCannon->position() : board.node().position();
    rocket_ = &board.scene().pool().Take(board.rocketEffect, board.node(), from);
    rocket_->SetActive(true);
    PlayEffects(*rocket_);
    rocket_->SetLocalScale(Vec2{200, 200});
    Rocket* rocket = rocket_->Get<Rocket>();
    BezierCurve* curve = BezierCurve::instance;
    if (!rocket || !curve) return;
    curve->DrawQuadraticCurve(board.topCannon ? *board.topCannon : *rocket_,
                              board.leftPos ? *board.leftPos : *rocket_, *target);
    rocket->movementPath.assign(curve->positions.begin(),
                                curve->positions.begin() + std::max(0, curve->numPoints));
    rocket->posIndex = 0;
    rocket->isMoving = true;
}

void PowerUpFlow::OnCannoDone() {
    GameController& board = board_;
    AudioManager::CannonSound(false);
    Disarm();
    if (Block* target = blockToDestroy.get()) {
        board.SpawnMergeEffect(target);
        if (target->laneId >= 0 && target->laneId < static_cast<int32_t>(board.allLanes.size())) {
            Lane* lane = board.allLanes[static_cast<size_t>(target->laneId)];
            const auto at = std::find(lane->allBlocks.begin(), lane->allBlocks.end(), target);
            const auto row = static_cast<int32_t>(at - lane->allBlocks.begin());
            if (at != lane->allBlocks.end() && board.rules().Cannon(lane->laneIndex, row).ok)
                board.LogAction(RoundAction::Kind::Cannon, lane->laneIndex, row);
            // Taken out by reference: a destroyed block must never stay in its lane, whatever
            // its row number says. The blocks above it then fall into the gap.
            if (std::erase(lane->allBlocks, target) > 0 && !lane->allBlocks.empty()) {
                lane->ResetIndex();
                lane->ResetPos();
            }
        }
        std::erase(board.allBlocks, target);
        board.scene().Destroy(target->node());
    }
    blockToDestroy = nullptr;
    board.blockInPlay().ReAim();
    if (rocket_) {
        board.scene().pool().Return(*rocket_);
        rocket_ = nullptr;
    }
}

void PowerUpFlow::DestroyColumn() {
    GameController& board = board_;
    AudioManager::HammerSound();
    Disarm();
    const int32_t col = colToDestroy;
    if (col < 0 || col >= static_cast<int32_t>(board.allLanes.size())) return;
    Lane* lane = board.allLanes[static_cast<size_t>(col)];
    // The block in play waits while the sweep runs, so that nothing lands in the lane being
    // cleared and a chain never starts on blocks about to vanish.
    sweeping = true;
    Node* effect = nullptr;
    if (board.hamerColParticles.build) {
        effect = &board.scene().pool().Take(board.hamerColParticles, lane->node(),
                                            lane->node().position());
        sweep_ = effect;
        PlayEffects(*effect);
        effect->SetActive(true);
        effect->SetLocalPosition({0, -board_.laneHeight / 2});
        effect->SetLocalScale(0);
    }
    board.CurrentRound().StartRoutine(SweepColumn(lane, effect));
}

// It runs on the round, so a restart or a return home stops it (the round's end returns the
// effect).
Routine PowerUpFlow::SweepColumn(Lane* lane, Node* effect) {
    constexpr float kStep = 0.25f;
    GameController& board = board_;
    Tweens& tweens = board.scene().tweens();
    if (effect) {
        tweens.Scale(*effect, 1, kStep);
        co_await WaitSeconds{kStep};
        tweens.MoveY(*effect, board_.laneHeight / 2, kStep, Space::Local);
        co_await WaitSeconds{kStep};
    }
    if (board.rules().HammerColumn(lane->laneIndex).ok)
        board.LogAction(RoundAction::Kind::HammerColumn, lane->laneIndex);
    for (Block* block : std::vector<Block*>(lane->allBlocks)) {
        board.SpawnMergeEffect(block);
        std::erase(board.allBlocks, block);
        board.scene().Destroy(block->node());
    }
    lane->allBlocks = {};
    sweeping = false;
    board.blockInPlay().ReAim();
    if (!effect) co_return;
    tweens.Scale(*effect, 0, kStep);
    co_await WaitSeconds{kStep};
    board.scene().pool().Return(*effect);
    if (sweep_ == effect) sweep_ = nullptr;
}

void PowerUpFlow::DestroyNumber(int32_t numToDestroy) {
    GameController& board = board_;
    AudioManager::CannonSound(false);
    Disarm();
    board.LogAction(RoundAction::Kind::HammerNumber, BoardRules::Exponent(numToDestroy));
    std::vector<Block*> hit;
    for (const BoardStep& s : board.rules().HammerNumber(numToDestroy).steps)
        if (Block* block = board.BlockAt(s.at)) hit.push_back(block);
    for (Block* block : hit) board.RemovePlacedBlock(block, true);
    for (Lane* lane : board.allLanes) lane->ResetIndex();
    for (Lane* lane : board.allLanes) lane->ResetPos();
    board.blockInPlay().ReAim();
}

void PowerUpFlow::Stop() {
    GameController& board = board_;
    // An item caught mid-animation puts itself away without its end event.
    for (Animator* anim : {board.cannonAnim, board.hammerCol, board.hammerNum}) {
        if (!anim || !anim->isPlaying() || anim->currentState() == GameController::kItemHideState)
            continue;
        if (anim->HasState(GameController::kItemHideState)) {
            anim->Play(GameController::kItemHideState);
        } else {
            anim->Stop();
        }
    }
    if (rocket_) {
        if (Rocket* rocket = rocket_->Get<Rocket>()) rocket->isMoving = false;
        board.scene().pool().Return(*rocket_);
        rocket_ = nullptr;
    }
    if (sweep_) {
        board.scene().tweens().KillTarget(sweep_);
        board.scene().pool().Return(*sweep_);
        sweep_ = nullptr;
    }
    sweeping = false;
}

}  // namespace dl
