// GameController: the power-ups and the revive clearance.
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
// Power-ups and the revive

void GameController::OnItemButton(int32_t type, int32_t price) {
    if (allBlocks.empty()) return;
    if (GameStatistic::CurrCoins() < price) {
        // Heard, and seen too (with the sound off the hint alone tells).
        AudioManager::MoreCoinsSound();
        ShowItemRefusedHint("You need " + std::to_string(price) + " coins");
        return;
    }
    if (preUseItem) return;
    // Only while a block is in play and not yet dropped: an armed power-up freezes that block,
    // and a chain under way or a dropped block (which holds the cover) must not be frozen.
    if (!currentSpawning || currentSpawning->checkTarget || isSweeping) {
        // Refused like a purchase without the coins, and the player is told why.
        AudioManager::MoreCoinsSound();
        ShowItemRefusedHint(kWaitForBlock);
        return;
    }
    GameStatistic::CurrCoins(GameStatistic::CurrCoins() - price);
    itemType = type;
    preUseItem = true;
    ChangeButton(false);
    if (topGame) topGame->DoShow(type - 1);
}

void GameController::ShowItemRefusedHint(const std::string& why) {
    if (!itemRefusedHint) return;
    if (itemRefusedTxt) itemRefusedTxt->text = why;
    itemRefusedHint->SetActive(true);
    // Another refusal while it shows keeps it up for the full time again.
    CancelDelayed(itemRefusedHide_);
    itemRefusedHide_ = Delay(kItemRefusedHintTime, [this] {
        if (itemRefusedHint) itemRefusedHint->SetActive(false);
    });
}

void GameController::OnBlockAimed(Block& block) {
    switch (itemType) {
        case 1:
            PlayCannonShot();
            if (&block != currentSpawning) blockToDestroy = &block;
            break;
        case 2:
            colToDestroy = block.laneId;
            PlayHammerCol();
            break;
        case 3:
            PlayHammerNum();
            numberToDestroy = block.value;
            break;
        default:
            break;
    }
}

void GameController::PlayCannonShot() {
    if (cannonAnim) cannonAnim->Play("CannonShoot");
}

void GameController::PlayHammerCol() {
    if (hammerCol) hammerCol->Play("hammerAnim");
}

void GameController::PlayHammerNum() {
    if (hammerNum) hammerNum->Play("hammerAnim");
}

void GameController::Disarm() {
    ChangeButton(true);
    preUseItem = false;
    if (topGame) topGame->DoHide();
}

void GameController::ReAimFallingBlock() {
    Block* falling = currentSpawning;
    if (!falling) return;
    const size_t filled =
        std::min(allLanes[static_cast<size_t>(currentLane)]->allBlocks.size(), kFullLane);
    falling->targetAnchor = {falling->rectTransform->anchoredPosition().x,
                             falling->targetList[filled] + highOffset()};
}

void GameController::RemovePlacedBlock(Block* block, bool effect) {
    if (effect) SpawnMergeEffect(block);
    if (block->laneId >= 0 && block->laneId < static_cast<int32_t>(allLanes.size()))
        std::erase(allLanes[static_cast<size_t>(block->laneId)]->allBlocks, block);
    std::erase(allBlocks, block);
    scene().Destroy(block->node());
}

void GameController::UseRocket(Node* tf) {
    if (!tf || !rocketEffect.build) return;
    AudioManager::CannonSound(true);
    const Vec2 from = topCannon ? topCannon->position() : node().position();
    rk = &scene().pool().Take(rocketEffect, node(), from);
    rk->SetActive(true);
    PlayEffects(*rk);
    rk->SetLocalScale(Vec2{200, 200});
    Rocket* rocket = rk->Get<Rocket>();
    BezierCurve* curve = BezierCurve::instance;
    if (!rocket || !curve) return;
    curve->DrawQuadraticCurve(topCannon ? *topCannon : *rk, leftPos ? *leftPos : *rk, *tf);
    rocket->movementPath.assign(curve->positions.begin(),
                                curve->positions.begin() + std::max(0, curve->numPoints));
    rocket->posIndex = 0;
    rocket->isMoving = true;
}

void GameController::OnCannoDone() {
    AudioManager::CannonSound(false);
    Disarm();
    if (Block* target = blockToDestroy.get()) {
        SpawnMergeEffect(target);
        if (target->laneId >= 0 && target->laneId < static_cast<int32_t>(allLanes.size())) {
            Lane* lane = allLanes[static_cast<size_t>(target->laneId)];
            const auto at = std::find(lane->allBlocks.begin(), lane->allBlocks.end(), target);
            const auto row = static_cast<int32_t>(at - lane->allBlocks.begin());
            if (at != lane->allBlocks.end() && rules_.Cannon(lane->laneIndex, row).ok)
                LogAction(RoundAction::Kind::Cannon, lane->laneIndex, row);
            // Taken out by reference: a destroyed block must never stay in its lane, whatever
            // its row number says. The blocks above it then fall into the gap.
            if (std::erase(lane->allBlocks, target) > 0 && !lane->allBlocks.empty()) {
                lane->ResetIndex();
                lane->ResetPos();
            }
        }
        std::erase(allBlocks, target);
        scene().Destroy(target->node());
    }
    blockToDestroy = nullptr;
    ReAimFallingBlock();
    if (rk) {
        scene().pool().Return(*rk);
        rk = nullptr;
    }
}

void GameController::DestroyColumn() {
    AudioManager::HammerSound();
    Disarm();
    if (colToDestroy < 0 || colToDestroy >= static_cast<int32_t>(allLanes.size())) return;
    Lane* lane = allLanes[static_cast<size_t>(colToDestroy)];
    // The block in play waits while the sweep runs, so that nothing lands in the lane being
    // cleared and a chain never starts on blocks about to vanish.
    isSweeping = true;
    Node* effect = nullptr;
    if (hamerColParticles.build) {
        effect = &scene().pool().Take(hamerColParticles, lane->node(), lane->node().position());
        sweep_ = effect;
        PlayEffects(*effect);
        effect->SetActive(true);
        effect->SetLocalPosition({0, -laneHeight / 2});
        effect->SetLocalScale(0);
    }
    CurrentRound().StartRoutine(SweepColumn(lane, effect));
}

// The sweep grows at the foot of the lane, runs up it, clears it and shrinks away. It runs on
// the round, so a restart or a return home stops it (the round's end returns the effect).
Routine GameController::SweepColumn(Lane* lane, Node* effect) {
    constexpr float kStep = 0.25f;
    Tweens& tweens = scene().tweens();
    if (effect) {
        tweens.Scale(*effect, 1, kStep);
        co_await WaitSeconds{kStep};
        tweens.MoveY(*effect, laneHeight / 2, kStep, Space::Local);
        co_await WaitSeconds{kStep};
    }
    if (rules_.HammerColumn(lane->laneIndex).ok)
        LogAction(RoundAction::Kind::HammerColumn, lane->laneIndex);
    for (Block* block : std::vector<Block*>(lane->allBlocks)) {
        SpawnMergeEffect(block);
        std::erase(allBlocks, block);
        scene().Destroy(block->node());
    }
    lane->allBlocks = {};
    isSweeping = false;
    ReAimFallingBlock();
    if (!effect) co_return;
    tweens.Scale(*effect, 0, kStep);
    co_await WaitSeconds{kStep};
    scene().pool().Return(*effect);
    if (sweep_ == effect) sweep_ = nullptr;
}

void GameController::DestroyNumber(int32_t numToDestroy) {
    AudioManager::CannonSound(false);
    Disarm();
    LogAction(RoundAction::Kind::HammerNumber, BoardRules::Exponent(numToDestroy));
    std::vector<Block*> hit;
    for (const BoardStep& s : rules_.HammerNumber(numToDestroy).steps)
        if (Block* block = BlockAt(s.at)) hit.push_back(block);
    for (Block* block : hit) RemovePlacedBlock(block, true);
    for (Lane* lane : allLanes) lane->ResetIndex();
    for (Lane* lane : allLanes) lane->ResetPos();
    ReAimFallingBlock();
}

void GameController::Remove3Line(int32_t paidCoins) {
    if (paidCoins > 0) {
        LogAction(RoundAction::Kind::ReviveCoins, paidCoins);
    } else {
        LogAction(RoundAction::Kind::ReviveVideo);
    }
    CurrentRound().StartRoutine(ReviveClearance());
}

// The revive offer slides out, then the top three rows clear and the next block comes 1 s later.
// It runs on the round: a restart or a return home meanwhile clears nothing of the next round.
Routine GameController::ReviveClearance() {
    if (reviveChange) {
        auto hidden = std::make_shared<bool>(false);
        reviveChange->DoHide([hidden] { *hidden = true; });
        while (!*hidden) co_await NextFrame{};
    }
    AudioManager::CannonSound(false);
    Disarm();
    std::vector<Block*> hit;
    for (const BoardStep& s : rules_.ClearTopRows().steps)
        if (Block* block = BlockAt(s.at)) hit.push_back(block);
    for (Block* block : hit) RemovePlacedBlock(block, true);
    ReAimFallingBlock();
    CurrentRound().Delay(1, [this] {
        SpawnBlock();
        EnableThenAutoHideCover();
    });
}

void GameController::OnCancelChance() {
    GameManager::actionOnGameOver.Invoke();
    if (reviveChange) reviveChange->DoHide();
}

}  // namespace dl
