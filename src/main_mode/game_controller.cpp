/*
 * Runs a round of a falling-block merge game on a board of lanes. SpawnBlock puts a block at the
 * top, the pointer and key handlers choose its lane and drop it, OnBlockMoveDone places it, and
 * GetBlockNeighboor repeats merge steps through tweens until nothing matches. EndOfChain then
 * picks a coin reward, a warning, the revive chance or the next spawn. Much of the delayed work is
 * bound to a round lifetime that ClearBoard replaces, so a restart or a return home drops it. Paid
 * items freeze the block in play until they are used.
 */
#include "main_mode/game_controller.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "feedback/audio_manager.h"
#include "feedback/button_base.h"
#include "feedback/screen_base.h"
#include "feedback/ui_animation.h"
#include "main_mode/bezier_curve.h"
#include "main_mode/block.h"
#include "main_mode/cannon_controller.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/combo_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "main_mode/play_mode.h"
#include "main_mode/rocket.h"
#include "main_mode/score_notice.h"
#include "main_mode/top_game_controller.h"
#include "online/manager.h"
#include "platform/ui/input_field.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/layout_group.h"
#include "platform/core/node.h"
#include "platform/ui/particle_effect.h"
#include "platform/services/random.h"
#include "platform/core/scene.h"
#include "platform/services/system_services.h"
#include "platform/ui/text.h"

namespace dl {

namespace {
constexpr int32_t kTotalLine = GameStatistic::TotalLine;
// Both the index of the top row and the stack height at which a lane counts as full. With a
// TotalLine of 8 the rows run from 0 to 7: seven blocks fill rows 0 to 6, and row 7 is left as the
// entry row.
constexpr size_t kFullLane = static_cast<size_t>(kTotalLine - 1);
// One block short of full, which is six in the same example.
constexpr size_t kWarningLane = static_cast<size_t>(kTotalLine - 2);

// Walks the node and its descendants with an explicit stack, so an effect built from several
// nested emitters starts as a whole.
void PlayEffects(Node& effect) {
    std::vector<Node*> stack{&effect};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (ParticleEffect* p : n->GetAll<ParticleEffect>()) p->Play();
        for (const auto& c : n->children()) stack.push_back(c.get());
    }
}

// Subscribes the handler and stores the matching unsubscribe call in out. The stored call holds
// the event by reference, so the event has to be alive when that call runs.
template <typename... Args>
void Track(std::vector<std::function<void()>>& out, Event<Args...>& event,
           typename Event<Args...>::Handler handler) {
    const auto id = event.Subscribe(std::move(handler));
    out.push_back([&event, id] { event.Unsubscribe(id); });
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and scene start

void GameController::OnCreate() {
    instance = this;
    InstallInputHooks();
}

void GameController::OnDestroy() {
    // The handlers capture this, and several of the events are static and outlive the controller.
    // A handler left behind would run on a destroyed object.
    for (auto& unsubscribe : unsubscribe_) unsubscribe();
    unsubscribe_.clear();
    // Cleared only if it still points here, so that a controller created in the meantime keeps its
    // place.
    if (instance == this) instance = nullptr;
}

// Gives the button and screen code its way into the game through plain function hooks. The hooks
// capture nothing and look up the static instance at call time, so after the controller is gone
// the pointer hooks do nothing.
void GameController::InstallInputHooks() {
    ButtonBase::isLane = [](Node& n) { return n.Get<Lane>() != nullptr; };
    ButtonBase::isPlacedBlock = [](Node& n) { return n.Get<Block>() != nullptr; };
    ButtonBase::hasCurrentSpawning = [] { return currentSpawning != nullptr; };
    ButtonBase::preUseItem = [] { return preUseItem; };
    ButtonBase::onLaneDown = [](Node& n) {
        if (instance)
            if (Lane* lane = n.Get<Lane>()) instance->OnLanePointerDown(*lane);
    };
    ButtonBase::onLaneEnter = [](Node& n) {
        if (instance)
            if (Lane* lane = n.Get<Lane>()) instance->OnLanePointerEnter(*lane);
    };
    ButtonBase::onLaneUp = [](Node&) {
        if (instance) instance->OnLanePointerUp();
    };
    ButtonBase::onBlockUp = [](Node& n) {
        if (instance)
            if (Block* block = n.Get<Block>()) instance->OnBlockAimed(*block);
    };
    ScreenBase::isAchivingCoin = [] { return isAchivingCoin(); };
    ScreenBase::clearCoinReward = [] { isAchivingCoin(false); };
}

void GameController::OnStart() {
    SetLaneIndex();
    // Deferred, while the calls below run at once; that works because they do not need the block
    // size or lane height that InitBattle measures.
    Delay(1e-7f, [this] { InitBattle(); });
    NextBlock();
    StartEvent();
    ChangeButton(true);
    // The flag is set from the spawn until the block's chain ends or reaches a step without a
    // downward move, so a request made while it is set is ignored and no second block is asked
    // for.
    Track(unsubscribe_, onSpawnBlockAction, [this] {
        if (!isShottingBlock) SpawnBlock();
    });
    Track(unsubscribe_, onTriggerVibration,
          [] { SystemServices::Vibrate(static_cast<int>(GameStatistic::timeVibration)); });
    Track(unsubscribe_, GameStatistic::actionOnBestScoreChange, [this] {
        if (bestScoreTxt) bestScoreTxt->text = std::to_string(GameStatistic::BestScore());
    });
    Track(unsubscribe_, GameStatistic::actionOnScoreChange, [this] {
        if (scoreTxt) scoreTxt->text = "Score: " + std::to_string(GameStatistic::CurrScore());
    });
    Track(unsubscribe_, GameStatistic::actionOnCoinsChange, [this] {
        if (coinsTxt) coinsTxt->text = std::to_string(GameStatistic::CurrCoins());
    });
    // The values are written back to themselves only after the handlers above are in place, so
    // that the change events reach the labels and the labels start with the stored numbers.
    GameStatistic::BestScore(GameStatistic::BestScore());
    GameStatistic::CurrCoins(GameStatistic::CurrCoins());
    GameStatistic::CurrScore(GameStatistic::CurrScore());
    Track(unsubscribe_, GameManager::actionOnResartGame, [this] {
        if (PlayMode::mode == PlayMode::kMain) Restart();
    });
    Track(unsubscribe_, GameManager::actionOnGoHome, [this] { GoHome(); });
    Track(unsubscribe_, GameManager::actionOnPrePlay, [this] {
        if (tapToPlayBtn) tapToPlayBtn->node().SetActive(true);
    });
    Track(unsubscribe_, actionOnCannonShot, [this] { OnCannoDone(); });
    if (CannonController* cannon = CannonController::instance)
        Track(unsubscribe_, cannon->onShot, [this] {
            Block* target = blockToDestroy.get();
            UseRocket(target ? &target->node() : nullptr);
        });
    Track(unsubscribe_, Manager::ActionOnLoginDone,
          [] { GameStatistic::BestScore(GameStatistic::BestScore()); });
    Track(unsubscribe_, scene().onKeyDown, [this](Key key) { OnKey(key); });
}

// The lane index doubles as the position in allLanes. Blocks store it as laneId and it is used to
// look the lane up again, so the order of the list must not change afterwards.
void GameController::SetLaneIndex() {
    for (size_t i = 0; i < allLanes.size(); ++i) allLanes[i]->laneIndex = static_cast<int32_t>(i);
}

void GameController::InitBattle() {
    // The check flag lets the layout run only once. Before the lanes or the layout exist the call
    // leaves the flag unset, so a later call can still do the work.
    if (check || allLanes.empty() || !layout) return;
    // The layout group gives up control of the lane widths while sizes are set by hand, and takes
    // it back at the end.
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
            // Puts the entry cell's centre in the top row, measured from the lane's centre. With 8
            // rows of 100 this is 700 + 50 - 400 = 350, half a block below the lane's upper edge
            // at 400.
            entry.SetAnchoredPosition(
                {0, blockSize * (kTotalLine - 1) + blockSize / 2 - blockSize * kTotalLine / 2});
        }
    }
    laneHeight = allLanes[0]->node().RectSize().y;
    // Chosen so that a move over the full lane height takes timeMove; TimeBlockMove gets this
    // speed for the merge and slide moves.
    defaultSpeed = laneHeight / GameStatistic::timeMove;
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

// Chooses the value of the block after the one being spawned and shows it in the preview. The
// random branch shifts 1 by the draw, so a draw of 3 gives 8. Merging works on exponents, so
// values have to be powers of two.
void GameController::NextBlock() {
    nextBlockValue = isDebug ? nextNumberDebug : (int32_t{1} << Random::Range(1, 5));
    if (nextBlockTxt) nextBlockTxt->text = std::to_string(nextBlockValue);
    if (nextBlockImg) nextBlockImg->color = Block::PaletteColor(templateColors, nextBlockValue);
}

void GameController::StartEvent() {
    if (pauseBtn) {
        // There is only something to pause into when the pause panel exists.
        pauseBtn->node().SetActive(pauseAnim != nullptr);
        // Clicks are not put on the unsubscribe list. The captured watch does that duty: once the
        // controller is gone it has expired, and the click returns before touching any member.
        pauseBtn->onClick.Subscribe([this, alive = Watch()] {
            if (alive.expired()) return;
            isGamePause = true;
            if (pauseAnim) pauseAnim->DoShow();
        });
    }
    if (cannonPriceTxt) cannonPriceTxt->text = std::to_string(GameStatistic::cannonPrice);
    if (hammerColTxt) hammerColTxt->text = std::to_string(GameStatistic::hammerColPrice);
    if (hammerNumsTxt) hammerNumsTxt->text = std::to_string(GameStatistic::hammerNumsPrice);
    auto wire = [this](Button* button, int32_t type, int32_t price) {
        if (!button) return;
        button->onClick.Subscribe([this, type, price, alive = Watch()] {
            if (!alive.expired()) OnItemButton(type, price);
        });
    };
    wire(rocketBtn, 1, GameStatistic::cannonPrice);
    wire(removeColumnBtn, 2, GameStatistic::hammerColPrice);
    wire(remove3LineBtn, 3, GameStatistic::hammerNumsPrice);
    Track(unsubscribe_, actionOnBlockMoveDone, [this] { OnBlockMoveDone(); });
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

// Blocks input for kCoverTime and then lets it through again. The timer belongs to the round, so
// ClearBoard, which drops the timer, must switch the cover off itself.
void GameController::EnableThenAutoHideCover() {
    if (!cover) return;
    cover->SetEnabled(true);
    Image* c = cover;
    scene().delayed().After(RoundWatch(), kCoverTime, [c] { c->SetEnabled(false); });
}

// Used for a drop, whose chain has no known length. The cover stays up until a later
// EnableThenAutoHideCover starts its timer or ClearBoard removes it.
void GameController::EnableAndDonotHide() {
    if (cover) cover->SetEnabled(true);
}

// Blinks the lanes and then asks for a block. Even steps light the lanes up and odd steps put them
// back, so a timeHighlight of 4 gives two blinks. The round's watch is taken before the first
// wait, because one taken after a restart would belong to the new round and never look expired.
Routine GameController::DoHightLine() {
    const LifetimeWatch round = RoundWatch();
    for (int c = 0; c < GameStatistic::timeHighlight; ++c) {
        for (Lane* lane : allLanes) {
            if (c % 2 == 0) {
                lane->DoHightLine();
            } else {
                lane->DoNormal();
            }
        }
        co_await WaitSeconds{kBlinkStep};
        // A restart or a return home during the blink ends it: that round asks for no block.
        if (round.expired()) co_return;
    }
    EnableThenAutoHideCover();
    onSpawnBlockAction.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Round control

void GameController::ClearBoard() {
    // Everything that waits for this round (delayed continuations, the warning, the coin-reward
    // panel, a delayed spawn, an auto-hide of the cover) is bound to its lifetime.
    round_ = Lifetime{};
    // Blocks are reached through three routes: the board list, the lane stacks and the block in
    // play, which joins the first two only when it lands. The pointers to them are cleared further
    // down, after the last use.
    for (Block* block : allBlocks) scene().Destroy(block->node());
    for (Lane* lane : allLanes)
        for (Block* block : lane->allBlocks) scene().Destroy(block->node());
    if (currentSpawning) scene().Destroy(currentSpawning->node());
    allBlocks = {};
    for (Lane* lane : allLanes) {
        lane->RestartGame();
        lane->DoNormal();
    }
    GameStatistic::CurrScore(0);
    isShottingBlock = false;
    currentSpawning = nullptr;

    // A chain cut short never reaches its end: its counter and state go with it.
    ComboController::Combo(0);
    specialCase = false;
    specialBlock = nullptr;
    chainSteps_ = 0;
    roundMerges_ = 0;
    roundLongestChain_ = 0;
    if (warning_) {
        warning_ = false;
        AudioManager::SoundAlertLoop(false);
    }
    if (gradientWarning) gradientWarning->SetActive(false);
    if (achiveCoin) {
        achiveCoin = false;  // no spawn: the new round starts with its own blink
        if (coinReward && coinReward->mainChild && coinReward->mainChild->activeSelf())
            coinReward->DoHide();
    }
    if (cover) cover->SetEnabled(false);

    // Power-ups under way: animations, the rocket and the column sweep stop here.
    // An item caught mid-animation puts itself away without its end event.
    for (Animator* anim : {cannonAnim, hammerCol, hammerNum}) {
        // An item that is not playing, or is already in its hide state, is left alone.
        if (!anim || !anim->isPlaying() || anim->currentState() == kItemHideState) continue;
        if (anim->HasState(kItemHideState)) {
            anim->Play(kItemHideState);
        } else {
            anim->Stop();
        }
    }
    // The rocket is stopped before it goes back to the pool, so that it is not still moving when
    // it is taken out again.
    if (rk) {
        if (Rocket* rocket = rk->Get<Rocket>()) rocket->isMoving = false;
        scene().pool().Return(*rk);
        rk = nullptr;
    }
    if (sweep_) {
        // The tween is killed before its node is returned; otherwise it would go on scaling or
        // moving a node that the pool may already have handed out for another effect.
        scene().tweens().KillTarget(sweep_);
        scene().pool().Return(*sweep_);
        sweep_ = nullptr;
    }
    isSweeping = false;
}

// Clears the board and puts the counters back for a new round, then shows the tap-to-play button.
// No block is spawned here. ClearBoard must come first, since it ends the old round's timers
// before the new state is set.
void GameController::Restart() {
    ClearBoard();
    NextBlock();
    if (topGame) topGame->DoHide();
    preUseItem = false;
    ChangeButton(true);
    isGamePause = false;
    count = 0;
    startReward = GameStatistic::startReward;
    if (tapToPlayBtn) tapToPlayBtn->node().SetActive(true);
}

// Resets the same state as Restart but leads to the home screen. The next block's value is kept,
// and the tap-to-play button is left as it is.
void GameController::GoHome() {
    ClearBoard();
    if (topGame) topGame->DoHide();
    preUseItem = false;
    ChangeButton(true);
    isGamePause = false;
    count = 0;
    startReward = GameStatistic::startReward;
    if (homeAnim) homeAnim->DoShow();
}

bool GameController::isAchivingCoin() {
    return instance && instance->achiveCoin;
}

void GameController::isAchivingCoin(bool value) {
    GameController* self = instance;
    if (!self) return;
    const bool was = self->achiveCoin;
    // Stored before the early return, so that setting the flag to true only marks a reward as
    // pending. EndOfChain does this, and the round then stands still until the flag is cleared.
    self->achiveCoin = value;
    // Only a pending reward that is cleared resumes the round; clearing it twice (a claim after
    // the triple, say) must not spawn a second block.
    if (value || !was) return;
    self->scene().delayed().After(self->RoundWatch(), 1, [self] { self->SpawnBlock(); });
    self->EnableThenAutoHideCover();
}

// ---------------------------------------------------------------------------------------------
// The block in play

void GameController::SpawnBlock() {
    // A block already in play wins over a new request. Several paths ask for a spawn, some of them
    // after a delay, so this check keeps the board to one falling block.
    if (currentSpawning || allLanes.empty()) return;
    isShottingBlock = true;
    // The lane carries over from the last block, so the new one appears where the player left off.
    currentLane = std::clamp(currentLane, 0, static_cast<int32_t>(allLanes.size()) - 1);
    Lane* lane = allLanes[static_cast<size_t>(currentLane)];

    Node& n = scene().Instantiate(blockTemplate, node());
    n.SetName(std::to_string(count));
    ++count;
    n.SetActive(true);
    Block* block = n.Get<Block>();
    if (!block) {
        scene().Destroy(n);
        // A template without a Block gives nothing to play. The flag is taken back so that later
        // spawn requests are not refused.
        isShottingBlock = false;
        return;
    }
    block->laneId = lane->laneIndex;
    block->value = nextBlockValue;
    if (block->numTxt) block->numTxt->text = std::to_string(block->value);
    n.MakeRect({blockSize, blockSize});
    block->SetColor();
    currentSpawning = block;

    // Builds the list of resting heights, one for each row, counted from the lane's centre. With a
    // block size of 100 and a lane height of 800, t0 is 50 - 400 = -350, and the rows lie at -350,
    // -250 and so on up to 350 in row 7. The block itself starts in that top row, shifted by
    // highOffset.
    const float t0 = blockSize / 2 - laneHeight / 2;
    block->targetList.clear();
    for (int i = 0; i < kTotalLine; ++i)
        block->targetList.push_back(t0 + blockSize * static_cast<float>(i));
    n.SetAnchoredPosition({0, t0 + blockSize * (kTotalLine - 1) + highOffset()});
    // The x comes from the lane in world space, since the block hangs under the controller's node
    // and not under the lane until it lands.
    n.SetPosition({lane->node().position().x, n.position().y});

    n.SetLocalScale(0);
    scene().tweens().Scale(n, 1, kGrowInTime).SetEase(Ease::OutBack).OnComplete([this, block] {
        // Read when the grow-in ends and not at the spawn, because the player may have changed
        // lanes by then. The number of blocks in the lane is the row of the first free place; the
        // cap keeps the index inside targetList.
        const size_t filled =
            std::min(allLanes[static_cast<size_t>(currentLane)]->allBlocks.size(), kFullLane);
        block->targetAnchor = {block->rectTransform->anchoredPosition().x,
                               block->targetList[filled] + highOffset()};
        block->check = true;
    });
    if (block->blockImage) block->blockImage->raycastTarget = !ignoreBlockRaycast;
    // Gives a drop a lane to work with even if no lane has been touched yet, as when the first
    // input is a key.
    if (!CurerentLane) CurerentLane = lane;
    AudioManager::OnSpawnBlock();
    // Comes after nextBlockValue has been used, so the preview moves on to the following block.
    NextBlock();
}

void GameController::UpdateBlockPosWhileDrag(Lane* lane) {
    Block* block = currentSpawning;
    // A dropped block, or one frozen by an armed power-up, no longer follows the pointer.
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
    // Goes by the anchor heights: with a block size of 100 and the top block at -150, the falling
    // block must be above -50. Without this test a block moved sideways could end up inside a
    // stack.
    return falling && falling->GetAnchorY() > top->GetAnchorY() + blockSize;
}

// A dropped block keeps the lane it was dropped in: its landing goes by the current lane.
bool DroppedInPlay() {
    return GameController::currentSpawning && GameController::currentSpawning->checkTarget;
}
}  // namespace

// A press may pick any lane the block can clear, however far away it is. Both lane fields are set
// together because later code reads the pointer in some places and the index in others.
void GameController::OnLanePointerDown(Lane& lane) {
    if (DroppedInPlay() || !ClearsLane(currentSpawning, lane, blockSize)) return;
    CurerentLane = &lane;
    currentLane = lane.laneIndex;
    UpdateBlockPosWhileDrag(&lane);
}

void GameController::OnLanePointerEnter(Lane& lane) {
    if (DroppedInPlay() || !ClearsLane(currentSpawning, lane, blockSize)) return;
    // While dragging, the block goes only to a directly adjacent lane, so it cannot jump over a
    // tall stack between two low ones. From lane 1, entering lane 2 counts and entering lane 3 is
    // ignored.
    if (std::abs(currentLane - lane.laneIndex) != 1) return;
    CurerentLane = &lane;
    currentLane = lane.laneIndex;
    UpdateBlockPosWhileDrag(&lane);
}

// Drops the block in play into the chosen lane. A lane with room accepts any block. A full lane
// accepts only a block equal to its top one, since the two merge and the stack does not stay too
// high; with another value the block keeps falling at its old speed and can still be steered.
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
        // The pause button's click, while a block is in play and the button can be pressed.
        if (pauseBtn && pauseAnim && pauseBtn->interactable &&
            pauseBtn->node().activeInHierarchy() && currentSpawning && !isGamePause &&
            !isAchivingCoin())
            pauseBtn->onClick.Invoke();
        return;
    }
    // Keys steer the block in play by the rules of the pointer, and like the pointer they are
    // held back by the cover, an armed power-up, the pause and a pending coin reward.
    if (!currentSpawning || preUseItem || isGamePause || isAchivingCoin() || !ignoreBlockRaycast)
        return;
    if (cover && cover->enabled()) return;
    // The neighbouring lane is passed to the pointer handler, so the clearance test and the ban on
    // moving a dropped block hold for keys as well.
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
    Block* main = falling;
    // Cleared before the chain starts. Input then has no block to steer, and SpawnBlock is free to
    // make the next one when the chain ends.
    currentSpawning = nullptr;
    Lane* lane = allLanes[static_cast<size_t>(currentLane)];
    // The row is the stack height before the push: on three blocks the new one gets id 3. Taken
    // after the push it would be one too high.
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
    GetBlockNeighboor(main);
}

// ---------------------------------------------------------------------------------------------
// Merge resolution

void GameController::GetBlockNeighboor(Block* main) {
    // Works out one merge step for a block: it takes in equal blocks below and beside it, and when
    // they arrive CompleteMergeStep calls this method again. For example, a 2 landing on a lane of
    // 4 and 2 becomes 4, moves down one row, meets the 4 and becomes 8; the third call finds
    // nothing and ends the chain with a combo count of 2.
    if (!main || main->laneId < 0 || main->laneId >= static_cast<int32_t>(allLanes.size())) return;
    auto step = std::make_shared<MergeStep>();
    step->currLane = allLanes[static_cast<size_t>(main->laneId)];
    step->mainBlock = main;
    Lane* currLane = step->currLane;
    std::vector<Block*> merged;
    // Counts the blocks taken in. It is also the number of doublings the main block gets.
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
            // Only a block taken from below leaves a gap under the main block. One taken from the
            // side leaves its gap in the other lane.
            step->ableToMoveDown = true;
        }
        for (Lane* n : currLane->laneNeighboor) {
            if (n->allBlocks.size() <= row) continue;
            if (n->allBlocks[row]->value == main->value && k < room) {
                merged.push_back(n->allBlocks[row]);
                n->blocksToRemove.push_back(n->allBlocks[row]);
                // Remembers what rested on the block taken from the side. That block is about to
                // fall into a new row, where it may have equal neighbours of its own.
                if (n->allBlocks.size() > row + 1) specialBlock = n->allBlocks[row + 1];
                ++k;
            }
            n->checkToResetPos = true;
        }
    }

    // The main block is done, but the chain may go on with the remembered block. The flag is set
    // only after a finished merge step, so a plain landing never jumps elsewhere. It is cleared
    // before the recursive call, so a special block without a match goes on to the end of the
    // chain and does not come back here.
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
    // The absorbed blocks set off together towards the main block, and their tweens share one step
    // object. The first to arrive finishes the step.
    for (Block* absorbed : merged) {
        const float duration =
            GameStatistic::TimeBlockMove(0, absorbed->node().RectSize().y, defaultSpeed);
        scene()
            .tweens()
            .Move(absorbed->node(), target, duration)
            .OnComplete([this, step, absorbed] { OnAbsorbedArrived(step, absorbed); });
    }

    // Every absorbed block doubles the value once more. An 8 that takes in two blocks has exponent
    // 3 + 2 and becomes 32, not the sum of 24. With nothing absorbed the value stays the same.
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
        // The level passed for the merge sound rises with the chain and stays at 3 from the third
        // step on.
        AudioManager::OnMergeBlock(static_cast<float>(std::min(ComboController::Combo(), 3)));
        SpawnMergeEffect(main);
        ++chainSteps_;
        ++roundMerges_;
    }
    if (main->numTxt) main->numTxt->text = Block::Label(main->value);
    main->SetColor();
    // After a merge the chain goes on from the tween callbacks, so it must not be ended here.
    if (k > 0) return;
    EndOfChain(main);
}

// Runs for each absorbed block, because each has to be removed, but lets only the first arrival
// complete the step. With two blocks taken in, a second completion would start the next search
// twice.
void GameController::OnAbsorbedArrived(const std::shared_ptr<MergeStep>& step, Block* absorbed) {
    std::erase(allBlocks, absorbed);
    scene().Destroy(absorbed->node());
    if (step->doesMergedComplet) return;
    step->doesMergedComplet = true;
    CompleteMergeStep(step);
}

void GameController::CompleteMergeStep(const std::shared_ptr<MergeStep>& step) {
    Lane* currLane = step->currLane;
    // The order matters: matched blocks leave the stacks first, then the side lanes are
    // renumbered, and only then are their blocks moved. Moving them earlier would go by rows that
    // still count the removed blocks.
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
    // With the main block gone there is nothing to go on with, so the chain stops without reaching
    // its end.
    if (!main) return;
    // Nothing was taken from below, so the main block stays in its row. The next search waits for
    // as long as a fall of one block takes, which gives the side lanes time to settle.
    if (!step->ableToMoveDown) {
        isShottingBlock = false;
        // Bound to the main block: a block cleared by a restart takes its chain with it.
        scene().delayed().After(
            main->Watch(), GameStatistic::TimeBlockMove(0, blockSize, defaultSpeed), [this, main] {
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

// Slides a block along y only, at the default speed, and calls actionOnDone at the end. The x is
// read afresh for each update, so a change made to it meanwhile is kept. The tween is tied to the
// block's watch as well as its node, so it goes by the life of the block.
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

// Reached once a search finds nothing more, which includes a landing without any merge. It closes
// the chain's counters and then chooses how the round goes on; the branches exclude one another,
// so a block is asked for at most once.
void GameController::EndOfChain(Block* main) {
    isShottingBlock = false;
    roundLongestChain_ = std::max(roundLongestChain_, chainSteps_);
    chainSteps_ = 0;
    // Raised for landings without a merge too; the combo controller then finds a count too low for
    // a banner.
    ComboController::OnCombo.Invoke();
    // The best score may have grown: keep it if the app is closed now.
    KeyValueStore::Current().Flush();

    const int32_t value = main->value;
    auto laneWith = [this](size_t blocks) {
        return std::any_of(allLanes.begin(), allLanes.end(),
                           [blocks](Lane* l) { return l->allBlocks.size() == blocks; });
    };
    // The threshold is an exponent and moves past the value just reached, so a size is rewarded
    // once in a round. With startReward at 7, a 128 earns the reward and raises it to 8, so the
    // next one needs a 256.
    if (startReward <= Block::Exponent(value)) {
        startReward = Block::Exponent(value) + 1;
        // Set now and not when the panel opens, so that input is already held back during the
        // pause before it.
        isAchivingCoin(true);
        scene().delayed().After(RoundWatch(), kChainEndPause, [this, value] {
            CoinRewardController::DoShow(value);
            if (coinReward) coinReward->DoShow();
        });
    } else if (laneWith(kWarningLane)) {
        DoWarning();
    } else if (laneWith(kFullLane)) {
        scene().delayed().After(RoundWatch(), kChainEndPause,
                                [] { GameManager::actionOnReviveChance.Invoke(); });
    } else if (!isAchivingCoin()) {
        EnableThenAutoHideCover();
        onSpawnBlockAction.Invoke();
    }
}

// Shows the warning and plays its sound for kWarningTime, and only then asks for the next block.
// The warning_ flag records that the sound loop is running; the timer is dropped with the round,
// so ClearBoard uses the flag to know that it must stop the loop itself.
void GameController::DoWarning() {
    if (gradientWarning) gradientWarning->SetActive(true);
    AudioManager::SoundAlertLoop(true);
    warning_ = true;
    scene().delayed().After(RoundWatch(), kWarningTime, [this] {
        if (gradientWarning) gradientWarning->SetActive(false);
        AudioManager::SoundAlertLoop(false);
        warning_ = false;
        EnableThenAutoHideCover();
        onSpawnBlockAction.Invoke();
    });
}

// ---------------------------------------------------------------------------------------------
// Power-ups and the revive

void GameController::OnItemButton(int32_t type, int32_t price) {
    if (allBlocks.empty()) return;
    // Tested before the other conditions, so a player short of coins hears the sound even when the
    // item could not be armed at that moment.
    if (GameStatistic::CurrCoins() < price) {
        AudioManager::MoreCoinsSound();
        return;
    }
    if (preUseItem) return;
    // Only while a block is in play and not yet dropped: an armed power-up freezes that block,
    // and a chain under way or a dropped block (which holds the cover) must not be frozen.
    if (!currentSpawning || currentSpawning->checkTarget || isSweeping) return;
    // The price is taken after the last refusal, so a press that is turned down costs nothing.
    // With 150 coins, an item for 100 leaves 50.
    GameStatistic::CurrCoins(GameStatistic::CurrCoins() - price);
    itemType = type;
    preUseItem = true;
    ChangeButton(false);
    // Item types count from 1, the index passed here from 0.
    if (topGame) topGame->DoShow(type - 1);
}

// Only notes the target and starts the item's animation; nothing is removed here. The cannon keeps
// a block, the column hammer a lane index and the number hammer a value, and the methods below do
// the removal later.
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

// Ends the aiming mode: the lanes take the pointer again and the block in play can be steered.
void GameController::Disarm() {
    ChangeButton(true);
    preUseItem = false;
    if (topGame) topGame->DoHide();
}

// A power-up may have lowered the stack under the falling block, whose target was worked out from
// the old height. If the lane went from five blocks to two, the target moves from row 5 to row 2;
// otherwise the block would stop in mid-air.
void GameController::ReAimFallingBlock() {
    Block* falling = currentSpawning;
    if (!falling) return;
    const size_t filled =
        std::min(allLanes[static_cast<size_t>(currentLane)]->allBlocks.size(), kFullLane);
    falling->targetAnchor = {falling->rectTransform->anchoredPosition().x,
                             falling->targetList[filled] + highOffset()};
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

void GameController::UseRocket(Node* tf) {
    if (!tf || !rocketEffect.build) return;
    AudioManager::CannonSound(true);
    // Without a cannon node the rocket starts from the controller's own position.
    const Vec2 from = topCannon ? topCannon->position() : node().position();
    rk = &scene().pool().Take(rocketEffect, node(), from);
    rk->SetActive(true);
    PlayEffects(*rk);
    rk->SetLocalScale(Vec2{200, 200});
    Rocket* rocket = rk->Get<Rocket>();
    BezierCurve* curve = BezierCurve::instance;
    if (!rocket || !curve) return;
    curve->DrawQuadraticCurve(topCannon ? *topCannon : *rk, leftPos ? *leftPos : *rk, *tf);
    // Only the first numPoints positions belong to the path, and a negative count gives an empty
    // one.
    rocket->movementPath.assign(curve->positions.begin(),
                                curve->positions.begin() + std::max(0, curve->numPoints));
    rocket->posIndex = 0;
    rocket->isMoving = true;
}

void GameController::OnCannoDone() {
    AudioManager::CannonSound(false);
    Disarm();
    // The target may have vanished since it was aimed at; then only the clean-up below is left to
    // do.
    if (Block* target = blockToDestroy.get()) {
        SpawnMergeEffect(target);
        if (target->laneId >= 0 && target->laneId < static_cast<int32_t>(allLanes.size())) {
            Lane* lane = allLanes[static_cast<size_t>(target->laneId)];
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
    // Comes before isSweeping is set, so a bad index cannot leave the flag standing and lock the
    // items.
    if (colToDestroy < 0 || colToDestroy >= static_cast<int32_t>(allLanes.size())) return;
    Lane* lane = allLanes[static_cast<size_t>(colToDestroy)];
    // The block in play waits while the sweep runs, so that nothing lands in the lane being
    // cleared and a chain never starts on blocks about to vanish.
    isSweeping = true;
    const LifetimeWatch round = RoundWatch();
    // Shared by the path with the sweep effect and the path without one. It loops over a copy of
    // the stack and empties the real one afterwards.
    auto clear = [this, lane, round] {
        if (round.expired()) return;
        for (Block* block : std::vector<Block*>(lane->allBlocks)) {
            SpawnMergeEffect(block);
            std::erase(allBlocks, block);
            scene().Destroy(block->node());
        }
        lane->allBlocks = {};
        isSweeping = false;
        ReAimFallingBlock();
    };
    if (!hamerColParticles.build) {
        clear();
        return;
    }
    Node& fx = scene().pool().Take(hamerColParticles, lane->node(), lane->node().position());
    sweep_ = &fx;
    PlayEffects(fx);
    fx.SetActive(true);
    fx.SetLocalPosition({0, -laneHeight / 2});
    fx.SetLocalScale(0);
    Node* effect = &fx;
    Tweens& tweens = scene().tweens();
    // Three tweens in a row, a quarter of a second each: the effect grows at the lane's bottom,
    // travels to the top and shrinks. The blocks go after the second, at half a second. The
    // callbacks test the round first, because ClearBoard has by then returned the effect to the
    // pool and a second return would follow.
    tweens.Scale(fx, 1, 0.25f).OnComplete([this, effect, clear, round] {
        if (round.expired()) return;
        scene()
            .tweens()
            .MoveY(*effect, laneHeight / 2, 0.25f, Space::Local)
            .OnComplete([this, effect, clear, round] {
                if (round.expired()) return;
                clear();
                scene().tweens().Scale(*effect, 0, 0.25f).OnComplete([this, effect, round] {
                    if (round.expired()) return;
                    scene().pool().Return(*effect);
                    // The block in play is released before the effect has shrunk, so a new sweep
                    // may already have stored its own node here; that one must not be cleared.
                    if (sweep_ == effect) sweep_ = nullptr;
                });
            });
    });
}

void GameController::DestroyNumber(int32_t numToDestroy) {
    AudioManager::CannonSound(false);
    Disarm();
    // The matches are collected first because RemovePlacedBlock erases from allBlocks, which would
    // upset a loop running over it.
    std::vector<Block*> hit;
    for (Block* block : allBlocks)
        if (block->value == numToDestroy) hit.push_back(block);
    for (Block* block : hit) RemovePlacedBlock(block, true);
    // A value can sit anywhere in a stack, so gaps may appear in several lanes. The rows are
    // renumbered before the blocks are moved to them.
    for (Lane* lane : allLanes) lane->ResetIndex();
    for (Lane* lane : allLanes) lane->ResetPos();
    ReAimFallingBlock();
}

// Continues the round after a revive by clearing the upper rows. The work waits for the revive
// panel to hide if there is one, and the round's watch stops it if the board was cleared in the
// meantime.
void GameController::Remove3Line() {
    const LifetimeWatch round = RoundWatch();
    auto clear = [this, round] {
        if (round.expired()) return;
        AudioManager::CannonSound(false);
        Disarm();
        int32_t h = -1;
        // The highest occupied row over all lanes, or -1 on an empty board, where nothing is then
        // hit.
        for (Block* block : allBlocks) h = std::max(h, block->id);
        std::vector<Block*> hit;
        for (Block* block : allBlocks)
            if (h < 3 || block->id >= h - 2) hit.push_back(block);
        // With the highest row at 6, rows 4, 5 and 6 go; with it at 2, the whole board goes. What
        // is removed is always the upper end of a stack, so no gap is left and no lane needs
        // renumbering.
        for (Block* block : hit) RemovePlacedBlock(block, true);
        ReAimFallingBlock();
        scene().delayed().After(RoundWatch(), 1, [this] {
            SpawnBlock();
            EnableThenAutoHideCover();
        });
    };
    if (reviveChange) {
        reviveChange->DoHide(clear);
    } else {
        clear();
    }
}

void GameController::OnCancelChance() {
    GameManager::actionOnGameOver.Invoke();
    if (reviveChange) reviveChange->DoHide();
}

// Static members keep their values when the controller is gone. Clearing the events drops handlers
// that captured old objects, and clearing the flags keeps a new game from starting out frozen or
// refusing to spawn.
void GameController::ResetStatics() {
    instance = nullptr;
    onSpawnBlockAction.Clear();
    onTriggerVibration.Clear();
    isShottingBlock = false;
    currentSpawning = nullptr;
    blockSize = laneHeight = defaultSpeed = 0;
    isGamePause = false;
    preUseItem = false;
    isSweeping = false;
    actionOnBlockMoveDone.Clear();
    blockToDestroy = nullptr;
    colToDestroy = 0;
    numberToDestroy = 0;
    actionOnCannonShot.Clear();
}

}  // namespace dl
