#include "advance_mode/gameplay_control.h"

#include <algorithm>
#include <string>

#include "advance_mode/advance_game_statistic.h"
#include "advance_mode/advance_screen_order.h"
#include "advance_mode/block_game1.h"
#include "advance_mode/cell.h"
#include "advance_mode/drag_and_merge_audio_manager.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/popup_continue.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_manager.h"
#include "main_mode/play_mode.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/sprite_renderer.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

bool IsAdvance() {
    return PlayMode::mode == PlayMode::kAdvance;
}

void PlaySound(AudioClipType type) {
    if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance)
        audio->PlaySound(type);
}

}  // namespace

void GameplayControl::OnCreate() {
    Time::SetTargetFrameRate(60);
    AllBlocksDict.clear();
    listAllBlocks.clear();
    rules_.Seed(seed);
}

void GameplayControl::OnEnable() {
    StartRoutine(Clock());
}

void GameplayControl::OnStart() {
    // The advance music belongs to the advance screen: it starts with the screen when the game
    // opens on the advance mode, else with the first advance game.
    if (IsAdvance())
        if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance)
            audio->PlayMusic(AudioClipType::BGM);
    goHome_ = GameManager::actionOnGoHome.Join([this] {
        if (IsAdvance()) GoHome();
    });
    restart_ = GameManager::actionOnResartGame.Join([this] {
        if (IsAdvance()) OnRestart();
    });
    gameOver_ = GameManager::actionOnGameOver.Join([this] {
        if (IsAdvance()) OnGameOver();
    });
    if (pauseBtn)
        pause_ = pauseBtn->onClick.Join([this] {
            // The hidden advance screen lies under the other mode's screen: only its own
            // running game pauses.
            if (IsAdvance() && DragAndMergeManager::state == GameState::PLAYING) Pause();
        });
    // P and Escape press the pause button on the desktop, as in the main mode; in the pause,
    // P presses Resume (Escape does so as the pause panel's own key).
    keys_ = scene().onKeyDown.Join([this](Key key) {
        if ((key != Key::P && key != Key::Escape) || InputField::AnyFocused()) return;
        if (key == Key::P && IsAdvance() && DragAndMergeManager::state == GameState::PAUSING) {
            if (resumeBtn && resumeBtn->interactable && resumeBtn->node().activeInHierarchy())
                resumeBtn->onClick.Invoke();
            return;
        }
        if (pauseBtn) pauseBtn->onClick.Invoke();
    });
    hud_.Bind();
}

// The retry of the game-over panel and the restart of the pause panel.
void GameplayControl::OnRestart() {
    // After a round that is over for good the lose popup holds its record: it comes to the
    // front, and its buttons start the next game (at once, or from the start-level menu).
    if (DragAndMergeManager::IsPopupShown(PopupName::POPUP_LOSE)) {
        SetAdvanceSortingOrder(0);
        SetBlSprOrder(4);
        SetCellOrder(-1);  // the empty grid stays behind the popup until the next game
        return;
    }
    // Clearing comes first because it returns the old blocks and stops the old time line; after
    // StartNewGame it would wipe the two fresh rows.
    ClearLevel();
    DragAndMergeManager::OpenWindow(WindowName::WINDOW_GAME);
    StartNewGame();
    DragAndMergeManager::state = GameState::PLAYING;
    // Brings back the drawing orders that a full board set to -100 or GoHome to -1. Blocks at 4
    // are drawn over cells at 2.
    SetAdvanceSortingOrder(0);
    SetBlSprOrder(4);
    SetCellOrder(2);
}

// The revive offer was declined or ran out: the round is over and its record is kept.
void GameplayControl::OnGameOver() {
    if (PopupContinue* popup = PopupContinue::instance) popup->Close();
}

Vec2 GameplayControl::CellCentre(int x, int y) const {
    return rules_.CellCentre(x, y);
}

void GameplayControl::CreateBoard() {
    rules_ = GridRules(board ? board->position() : Vec2{0, 0});
    rules_.Seed(seed);
    maxBoardX = rules_.maxBoardX();
    minBoardX = rules_.minBoardX();
    maxBoardY = rules_.maxBoardY();
    minBoardY = rules_.minBoardY();
    Cells.assign(static_cast<size_t>(boardW), std::vector<Cell*>(static_cast<size_t>(boardH)));
    if (!board || !prefapsDatabase.cellPrefap.build) return;
    for (int x = 0; x < boardW; ++x)
        for (int y = 0; y < boardH; ++y) {
            Node& n = scene().pool().Take(prefapsDatabase.cellPrefap, *board, CellCentre(x, y));
            if (auto* r = n.Get<SpriteRenderer>()) cellRenderers.push_back(r);
            n.SetName("Cell_" + std::to_string(x) + "_" + std::to_string(y));
            Cell* c = n.Get<Cell>();
            if (!c) c = &n.Add<Cell>();
            c->x = x;
            c->y = y;
            Cells[static_cast<size_t>(x)][static_cast<size_t>(y)] = c;
        }
    for (auto& column : Cells)
        for (Cell* c : column) c->GetAroundCell(*this);
}

int64_t GameplayControl::ActionTick() const {
    return ticker_.ActionTick(Time::frameCount());
}

void GameplayControl::StartNewGame() {
    hud_.ShowWinCount(DragAndMergeManager::dataSave.get().winCount);
    DragAndMergeManager::state = GameState::PLAYING;
    if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance)
        if (audio->AS_MUSIC && !audio->AS_MUSIC->IsPlaying()) audio->PlayMusic(AudioClipType::BGM);
    const int level = DragAndMergeManager::startFromLevel;
    const int unlocked = DragAndMergeManager::dataSave.get().levelMax;
    const int64_t tick = ActionTick();
    log_.Begin(rules_);
    log_.Start(level, unlocked, tick);
    const std::vector<GridRules::Step> steps = rules_.StartRound(level, unlocked, tick);
    DragAndMergeManager::heart = rules_.heart();
    Score(0);
    Sync();
    Play(steps);
}

void GameplayControl::AddNewLine() {
    const std::vector<GridRules::Step> steps = rules_.AddNewLine();
    Sync();
    Play(steps);
}

void GameplayControl::AllBlocksMoveDown() {
    rules_.AllBlocksMoveDown();
    Sync();
}

void GameplayControl::Select(BlockGame1& block) {
    const bool playing = DragAndMergeManager::state == GameState::PLAYING;
    log_.Select(block.handle, playing, ActionTick());
    if (rules_.Select(block.handle, playing)) Sync();
}

void GameplayControl::ContinueRound() {
    log_.Continue(ActionTick());
    rules_.Continue();
    Sync();
}

BlockGame1& GameplayControl::Put(int x, int y, int id) {
    const int handle = rules_.Put(x, y, id);
    Sync();
    return *views_.at(handle);
}

void GameplayControl::ClearLevel() {
    rules_.Clear();
    Sync();
}

void GameplayControl::Sync() {
    listAllBlocks.clear();
    std::map<int, BlockGame1*> shown;
    for (const GridRules::Block& b : rules_.blocks()) {
        BlockGame1* view = nullptr;
        if (auto it = views_.find(b.handle); it != views_.end()) {
            view = it->second;
            views_.erase(it);
        } else if (board && prefapsDatabase.blockPrefap.build) {
            Node& n = scene().pool().Take(prefapsDatabase.blockPrefap, *board, b.position);
            view = n.Get<BlockGame1>();
            if (!view) continue;
            view->handle = b.handle;
            if (view->render && std::find(blockRenderers.begin(), blockRenderers.end(),
                                          view->render) == blockRenderers.end())
                blockRenderers.push_back(view->render);
            AllBlocksDict.emplace(&n, view);
        }
        if (!view) continue;
        if (view->ID() != b.id) view->ID(b.id);
        if (view->node().position() != b.position) view->node().SetPosition(b.position);
        view->isMoving = b.moving;
        view->cell =
            b.HasCell() ? Cells.at(static_cast<size_t>(b.x)).at(static_cast<size_t>(b.y)) : nullptr;
        shown.emplace(b.handle, view);
        listAllBlocks.push_back(view);
    }
    // What the rules no longer hold goes back to the pool.
    for (auto& [handle, view] : views_) scene().pool().Return(view->node());
    views_ = std::move(shown);
    for (auto& column : Cells)
        for (Cell* c : column) {
            if (!c) continue;
            const int handle = rules_.BlockAt(c->x, c->y);
            auto it = views_.find(handle);
            c->block = it == views_.end() ? nullptr : it->second;
        }
    auto held = views_.find(rules_.selected());
    blockSelected = held == views_.end() ? nullptr : held->second;
}

void GameplayControl::Play(const std::vector<GridRules::Step>& steps) {
    for (const GridRules::Step& step : steps) switch (step.kind) {
            case GridRules::StepKind::LineAdded:
                SetBlSprOrder(4);
                break;
            case GridRules::StepKind::Merged:
                PlaySound(AudioClipType::SYNTHESIS);
                if (board && prefapsDatabase.mergeEffect.build)
                    scene().pool().Take(prefapsDatabase.mergeEffect, *board, step.at);
                Score(rules_.score());
                break;
            case GridRules::StepKind::Lost:
                Lose();
                SetAdvanceSortingOrder(-100);
                SetCellOrder(-100);
                SetBlSprOrder(-100);
                if (GameManager::actionOnReviveChance.HasSubscribers())
                    GameManager::actionOnReviveChance.Invoke();
                break;
        }
}

void GameplayControl::Lose() {
    // Outside PLAYING nothing happens, so a second call cannot turn a pending CONTINUE into LOSE.
    // The hearts are only read here, not lowered.
    if (DragAndMergeManager::state != GameState::PLAYING) return;
    Log::Debug("Lose");
    if (DragAndMergeManager::heart <= 0) {
        DragAndMergeManager::state = GameState::LOSE;
        DragAndMergeManager::OpenWindow(WindowName::WINDOW_MENU);
    } else {
        DragAndMergeManager::state = GameState::CONTINUE;
    }
}

void GameplayControl::Pause() {
    if (pauseLayer) pauseLayer->sortingOrder = pauseLayerOrder;
    if (pauseAnim) pauseAnim->DoShow();
    PlaySound(AudioClipType::OTHER);
    // The time line watches this state, so PAUSING is what holds the countdown.
    if (DragAndMergeManager::state == GameState::PLAYING)
        DragAndMergeManager::state = GameState::PAUSING;
}

void GameplayControl::GoHome() {
    PlaySound(AudioClipType::OTHER);
    Time::SetTimeScale(1);
    ClearLevel();
    DragAndMergeManager::state = GameState::MENU;
    // Home leaves no record open and no grid drawn over the other screens.
    DragAndMergeManager::HidePopup(PopupName::POPUP_LOSE);
    DragAndMergeManager::HidePopup(PopupName::POPUP_MENU);
    DragAndMergeManager::OpenWindow(WindowName::WINDOW_GAME);
    SetCellOrder(-1);
    SetBlSprOrder(-1);
    if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance) audio->StopMusic();
}

int GameplayControl::Score() const {
    return AdvanceGameStatistic::CurrScore();
}

void GameplayControl::Score(int value) {
    AdvanceGameStatistic::CurrScore(value);
    hud_.ShowScore(value);
}

void GameplayControl::SetCellOrder(int order) {
    for (SpriteRenderer* r : cellRenderers) r->sortingOrder = order;
}

void GameplayControl::SetBlSprOrder(int order) {
    for (SpriteRenderer* r : blockRenderers) r->sortingOrder = order;
}

void GameplayControl::SetAdvanceSortingOrder(int order) {
    if (screenOrder) screenOrder->SetAdvanceSortingOrder(order);
}

// ---- The tick ----

void GameplayControl::OnUpdate() {
    // Behind the other screens the advance screen answers no touch.
    if (pauseBtn)
        if (Image* face = pauseBtn->node().Get<Image>())
            face->raycastTarget = mainCanvas && mainCanvas->sortingOrder >= 0;
    // Each tick's hand runs here, its clock with the engine's routines after the updates.
    const auto& pointer = scene().pointer();
    // A press that ends, or one that is gone without a release, drops the block.
    ticker_.Update(Time::deltaTime(), Time::frameCount(), pointer.worldPosition(),
                   pointer.held() && !pointer.releasedThisFrame(), show_);
}

Routine GameplayControl::Clock() {
    for (;;) {
        if (ticker_.RunDueClock(show_)) {
            if (rules_.timeLineRunning()) hud_.ShowTimeLine(rules_.TimeLineFraction());
        }
        hud_.ShowHearts(DragAndMergeManager::heart);
        co_await NextFrame{};
    }
}

}  // namespace dl
