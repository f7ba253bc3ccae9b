// GameController: creation, scene start and round control.
#include "main_mode/game_controller.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "main_mode/block.h"
#include "main_mode/board_shape.h"
#include "main_mode/cannon_controller.h"
#include "main_mode/combo_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "main_mode/play_mode.h"
#include "main_mode/round.h"
#include "main_mode/top_game_controller.h"
#include "online/manager.h"
#include "online/round_ticket.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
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
// Creation and scene start

void GameController::OnStart() {
    hud_.Bind(templateColors);
    SetLaneIndex();
    Delay(1e-7f, [this] { InitBattle(); });
    BeginRound(LocalSeed());
    StartEvent();
    ChangeButton(true);
    GameStatistic::BestScore(GameStatistic::BestScore());
    GameStatistic::CurrCoins(GameStatistic::CurrCoins());
    ShowScore(GameStatistic::CurrScore());
    joined_.push_back(GameManager::actionOnResartGame.Join([this] {
        if (PlayMode::mode == PlayMode::kMain) Restart();
    }));
    joined_.push_back(GameManager::actionOnGoHome.Join([this] { GoHome(); }));
    joined_.push_back(GameManager::actionOnGameOver.Join([this] {
        if (PlayMode::mode == PlayMode::kMain) rules_.GiveUp();
    }));
    joined_.push_back(GameManager::actionOnPrePlay.Join([this] {
        if (tapToPlayBtn) tapToPlayBtn->node().SetActive(true);
    }));
    if (CannonController* cannon = CannonController::instance)
        joined_.push_back(cannon->onShot.Join([this] {
            Block* target = powerUps_.blockToDestroy.get();
            powerUps_.UseRocket(target ? &target->node() : nullptr);
        }));
    joined_.push_back(Manager::ActionOnLoginDone.Join([this] {
        GameStatistic::BestScore(GameStatistic::BestScore());
        record_.FetchTicket();
    }));
    joined_.push_back(Manager::ActionOnLogOut.Join([this] { record_.FetchTicket(); }));
    joined_.push_back(scene().onKeyDown.Join([this](Key key) { blockInPlay_.OnKey(key); }));
}

// The lane index doubles as the position in allLanes. Blocks store it as laneId and it is used to
// look the lane up again, so the order of the list must not change afterwards.
void GameController::SetLaneIndex() {
    for (size_t i = 0; i < allLanes.size(); ++i) allLanes[i]->laneIndex = static_cast<int32_t>(i);
}

void GameController::InitBattle() {
    if (check || allLanes.empty() || !layout) return;
    layout->childControlWidth = false;
    blockSize = allLanes[0]->node().RectSize().x;
    check = true;
    const float hO = highOffset();
    const float lanes = static_cast<float>(allLanes.size());
    layout->node().rect().SetOffsets({0, hO}, {0, hO});
    for (Lane* lane : allLanes) {
        lane->node().SetSize({blockSize, blockSize * kTotalLine});
        if (lane->node().ChildCount() > 0) {
            Node& entry = lane->node().Child(0);
            entry.SetSize({blockSize, blockSize});
            entry.SetAnchoredPosition(
                {0, blockSize * (kTotalLine - 1) + blockSize / 2 - blockSize * kTotalLine / 2});
        }
    }
    laneHeight = allLanes[0]->node().RectSize().y;
    defaultSpeed = laneHeight / GameStatistic::timeMove;
    for (Lane* lane : allLanes) lane->settleSpeed = defaultSpeed;
    float h = laneHeight + 64;
    if (backgroundRect) {
        backgroundRect->SetAnchoredPosition({0, hO});
        backgroundRect->SetSize({blockSize * lanes + 64, laneHeight + 64});
        h = backgroundRect->RectSize().y;
    }
    if (topUiContainer) {
        topUiContainer->SetSize({blockSize * lanes + 64, 192});
        topUiContainer->SetAnchoredPosition({0, h / 2 + 96 + hO});
    }
    if (gradientWarning) {
        gradientWarning->SetSize({blockSize * lanes, 192});
        gradientWarning->SetAnchoredPosition({0, h / 2 - 96 - blockSize - 32 + hO});
        gradientWarning->SetActive(false);
    }
    if (botUiContainer) {
        botUiContainer->SetSize({blockSize * lanes + 64, 192});
        botUiContainer->SetAnchoredPosition({0, -h / 2 - 96 + hO});
    }
    layout->childControlWidth = true;
}

void GameController::BeginRound(uint64_t seed, std::string roundId) {
    record_.Begin(seed, std::move(roundId));
    rules_.StartRound(seed);
    startReward = rules_.startReward();
    NextBlock();
}

// A round nobody replays takes its seed from the game's own stream, so a seeded run (the bot's)
// plays the same rounds again.
uint64_t GameController::LocalSeed() const {
    const uint64_t high = Random::NextUInt32();
    return (high << 32) | Random::NextUInt32();
}

void GameController::LogAction(RoundAction::Kind kind, int32_t a, int32_t b) {
    record_.Log(kind, a, b);
}

// Shows the value the rules hold for the next block.
void GameController::NextBlock() {
    if (isDebug) rules_.ForceNext(nextNumberDebug);
    nextBlockValue = rules_.next();
    hud_.ShowNext(nextBlockValue);
}

void GameController::ShowScore(int32_t score) {
    GameStatistic::CurrScore(score);
    hud_.ShowScore(score);
}

void GameController::StartEvent() {
    if (pauseBtn) {
        // There is only something to pause into when the pause panel exists.
        pauseBtn->node().SetActive(pauseAnim != nullptr);
        joined_.push_back(pauseBtn->onClick.Join([this] {
            isGamePause = true;
            if (pauseAnim) pauseAnim->DoShow();
        }));
    }
    auto wire = [this](Button* button, int32_t type, int32_t price) {
        if (!button) return;
        joined_.push_back(
            button->onClick.Join([this, type, price] { powerUps_.OnItemButton(type, price); }));
    };
    wire(rocketBtn, 1, GameStatistic::cannonPrice);
    wire(removeColumnBtn, 2, GameStatistic::hammerColPrice);
    wire(remove3LineBtn, 3, GameStatistic::hammerNumsPrice);
}

// Switches the pointer between two modes. With true the lanes take the pointer and the blocks let
// it through, which is normal steering; with false the blocks take it, so that a power-up can be
// aimed at one. The stored flag gives later spawned blocks the same setting and also holds back
// the keys while blocks are the target.
void GameController::ChangeButton(bool value) {
    ignoreBlockRaycast = value;
    for (Lane* lane : allLanes)
        if (lane->laneImg) lane->laneImg->raycastTarget = value;
    for (Block* block : allBlocks)
        if (block->blockImage) block->blockImage->raycastTarget = !value;
}

void GameController::EnableThenAutoHideCover() {
    if (!cover) return;
    cover->SetEnabled(true);
    Image* c = cover;
    CurrentRound().Delay(kCoverTime, [c] { c->SetEnabled(false); });
}

// Used for a drop, whose chain has no known length. The cover stays up until a later
// EnableThenAutoHideCover starts its timer or ClearBoard removes it.
void GameController::EnableAndDonotHide() {
    if (cover) cover->SetEnabled(true);
}

void GameController::StartHighlight() {
    const std::optional<RoundTicket> ticket = record_.TakeTicket();
    if (ticket && Manager::isLogedIn) {
        BeginRound(ticket->seed, ticket->round);
    } else if (Manager::isLogedIn) {
        Log::Warning("No round from the service yet, this round's score goes unverified");
    }
    CurrentRound().StartRoutine(DoHightLine());
}

// Runs on the round: a restart or a return home during the blink ends it, and that round asks
// for no block.
Routine GameController::DoHightLine() {
    for (int c = 0; c < GameStatistic::timeHighlight; ++c) {
        for (Lane* lane : allLanes) {
            if (c % 2 == 0) {
                lane->DoHightLine();
            } else {
                lane->DoNormal();
            }
        }
        co_await WaitSeconds{kBlinkStep};
    }
    EnableThenAutoHideCover();
    RequestNextBlock();
}

void GameController::RequestNextBlock() {
    if (!isShottingBlock) blockInPlay_.Spawn();
}

// ---------------------------------------------------------------------------------------------
// Round control

Round& GameController::CurrentRound() {
    if (!round_) round_ = &node().AddChild("Round").Add<Round>();
    return *round_;
}

Block* GameController::BlockAt(LaneCell cell) const {
    if (cell.lane < 0 || cell.lane >= static_cast<int32_t>(allLanes.size())) return nullptr;
    const std::vector<Block*>& stack = allLanes[static_cast<size_t>(cell.lane)]->allBlocks;
    if (cell.row < 0 || cell.row >= static_cast<int32_t>(stack.size())) return nullptr;
    return stack[static_cast<size_t>(cell.row)];
}

void GameController::SpawnMergeEffect(Block* block) {
    if (!block || !onMergeParticle.build) return;
    Node& effect = scene().pool().Take(onMergeParticle, node(), block->node().position());
    effect.SetLocalScale(250);
    PlayEffects(effect);
}

// Takes a block out of its lane and the board list before destroying it, so that neither keeps a
// pointer to it. Blocks above are not moved; the caller sees to that where gaps can arise.
void GameController::RemovePlacedBlock(Block* block, bool effect) {
    if (effect) SpawnMergeEffect(block);
    if (block->laneId >= 0 && block->laneId < static_cast<int32_t>(allLanes.size()))
        std::erase(allLanes[static_cast<size_t>(block->laneId)]->allBlocks, block);
    std::erase(allBlocks, block);
    scene().Destroy(block->node());
}

void GameController::EndRound() {
    if (!round_) return;
    scene().Destroy(round_->node());
    round_ = nullptr;
}

void GameController::ClearBoard() {
    // Everything that waits for this round (delayed continuations, the warning, the coin-reward
    // panel, a delayed spawn, an auto-hide of the cover, the blink, a sweep, a revive) is owned
    // by the round and ends with it.
    EndRound();
    for (Block* block : allBlocks) scene().Destroy(block->node());
    for (Lane* lane : allLanes)
        for (Block* block : lane->allBlocks) scene().Destroy(block->node());
    if (Block* current = blockInPlay_.current) scene().Destroy(current->node());
    allBlocks = {};
    for (Lane* lane : allLanes) {
        lane->RestartGame();
        lane->DoNormal();
    }
    ShowScore(0);
    isShottingBlock = false;
    blockInPlay_.current = nullptr;

    // A chain cut short never reaches its end: its counter goes with it (the rules' chain state
    // goes with the next round's start).
    ComboController::Combo(0);
    if (chain_.warning()) chain_.StopWarning();
    if (gradientWarning) gradientWarning->SetActive(false);
    if (achiveCoin) {
        achiveCoin = false;  // no spawn: the new round starts with its own blink
        if (coinReward && coinReward->mainChild && coinReward->mainChild->activeSelf())
            coinReward->DoHide();
    }
    if (cover) cover->SetEnabled(false);

    // Power-ups under way: animations, the rocket and the column sweep stop here.
    powerUps_.Stop();
}

// What a restart and a return home both do: the round ends and the board is as at launch.
void GameController::ResetRound() {
    ClearBoard();
    if (topGame) topGame->DoHide();
    powerUps_.armed = false;
    ChangeButton(true);
    isGamePause = false;
    count = 0;
}

void GameController::Restart() {
    ResetRound();
    BeginRound(LocalSeed());
    record_.FetchTicket();
    if (tapToPlayBtn) tapToPlayBtn->node().SetActive(true);
}

void GameController::GoHome() {
    ResetRound();
    BeginRound(LocalSeed());
    record_.FetchTicket();
    if (homeAnim) homeAnim->DoShow();
}

bool GameController::Covers(const UIAnimation* panel) {
    if (!panel) return false;
    return (panel->mainChild && panel->mainChild->activeSelf()) ||
           (panel->coverImg && panel->coverImg->enabled());
}

bool GameController::isAchivingCoin() {
    return instance && instance->achiveCoin;
}

void GameController::isAchivingCoin(bool value) {
    if (instance) instance->SetAchivingCoin(value);
}

void GameController::SetAchivingCoin(bool value) {
    const bool was = achiveCoin;
    achiveCoin = value;
    // Only a pending reward that is cleared resumes the round; clearing it twice (a claim after
    // the triple, say) must not spawn a second block.
    if (value || !was) return;
    rules_.SettleReward();
    CurrentRound().StartRoutine(ResumeAfterCoinReward());
}

// The next block comes a second after the reward is cleared. The triple clears it with the
// panel still up (and its video over it): then the round waits until the panel is gone, so no
// block comes or falls unseen under it. Runs on the round.
Routine GameController::ResumeAfterCoinReward() {
    EnableThenAutoHideCover();
    co_await WaitSecondsRealtime{1};
    if (Covers(coinReward)) {
        while (Covers(coinReward)) co_await NextFrame{};
        EnableThenAutoHideCover();
    }
    blockInPlay_.Spawn();
}

}  // namespace dl
