#include "advance_mode/gameplay_control.h"

#include <algorithm>
#include <cmath>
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
#include "platform/core/box_collider_2d.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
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
    scoreChange_ = AdvanceGameStatistic::actionOnScoreChange.Join([this] {
        if (tScore) tScore->text = std::to_string(AdvanceGameStatistic::CurrScore());
    });
    if (pauseBtn)
        pause_ = pauseBtn->onClick.Join([this] {
            // The hidden advance screen lies under the other mode's screen: only its own
            // running game pauses.
            if (IsAdvance() && DragAndMergeManager::state == GameState::PLAYING) Pause();
        });
    // P and Escape press the pause button on the desktop, as in the main mode.
    keys_ = scene().onKeyDown.Join([this](Key key) {
        if ((key == Key::P || key == Key::Escape) && pauseBtn && !InputField::AnyFocused())
            pauseBtn->onClick.Invoke();
    });
    if (tBest) tBest->text = std::to_string(AdvanceGameStatistic::BestScore());
    bestChange_ = AdvanceGameStatistic::actionOnBestScoreChange.Join([this] {
        if (tBest) tBest->text = std::to_string(AdvanceGameStatistic::BestScore());
    });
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
    ClearLevel();
    DragAndMergeManager::OpenWindow(WindowName::WINDOW_GAME);
    StartNewGame();
    DragAndMergeManager::state = GameState::PLAYING;
    SetAdvanceSortingOrder(0);
    SetBlSprOrder(4);
    SetCellOrder(2);
}

// The revive offer was declined or ran out: the round is over and its record is kept.
void GameplayControl::OnGameOver() {
    if (PopupContinue* popup = PopupContinue::instance) popup->Close();
}

Vec2 GameplayControl::CellCentre(int x, int y) const {
    const Vec2 b = board ? board->position() : Vec2{0, 0};
    return {b.x - static_cast<float>(boardW / 2) + 0.5f + static_cast<float>(x),
            b.y - static_cast<float>(boardH / 2) + 0.5f + static_cast<float>(y)};
}

void GameplayControl::CreateBoard() {
    maxBoardX = minBoardX = maxBoardY = minBoardY = 0;
    Cells.assign(static_cast<size_t>(boardW), std::vector<Cell*>(static_cast<size_t>(boardH)));
    if (!board || !prefapsDatabase.cellPrefap.build) return;
    for (int x = 0; x < boardW; ++x)
        for (int y = 0; y < boardH; ++y) {
            const Vec2 centre = CellCentre(x, y);
            Node& n = scene().pool().Take(prefapsDatabase.cellPrefap, *board, centre);
            if (auto* r = n.Get<SpriteRenderer>()) cellRenderers.push_back(r);
            n.SetName("Cell_" + std::to_string(x) + "_" + std::to_string(y));
            Cell* c = n.Get<Cell>();
            if (!c) c = &n.Add<Cell>();
            c->x = x;
            c->y = y;
            Cells[static_cast<size_t>(x)][static_cast<size_t>(y)] = c;
            maxBoardX = std::max(maxBoardX, centre.x);
            minBoardX = std::min(minBoardX, centre.x);
            maxBoardY = std::max(maxBoardY, centre.y);
            minBoardY = std::min(minBoardY, centre.y);
        }
    for (auto& column : Cells)
        for (Cell* c : column) c->GetAroundCell();
}

void GameplayControl::ShowWinCount() {
    if (tWinCount)
        tWinCount->text = "x " + std::to_string(DragAndMergeManager::dataSave.get().winCount);
}

void GameplayControl::StartNewGame() {
    ShowWinCount();
    Score(0);
    linesAdded_ = 0;
    merges_ = 0;
    DragAndMergeManager::heart = 2;
    DragAndMergeManager::state = GameState::PLAYING;
    if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance)
        if (audio->AS_MUSIC && !audio->AS_MUSIC->IsPlaying()) audio->PlayMusic(AudioClipType::BGM);
    AddNewLine();
    AddNewLine();
    if (DragAndMergeManager::dataSave.get().levelMax < 5) {
        levelMax = kStartLevel;
    } else {
        // No start level chosen yet: the default start, so that new blocks always have IDs.
        levelMax = DragAndMergeManager::startFromLevel > 0
                       ? DragAndMergeManager::startFromLevel.get()
                       : kStartLevel;
    }
    StartTimeLine(kTimeLineBase - static_cast<float>(levelMax));
}

void GameplayControl::StartTimeLine(float seconds) {
    // One time line per game: a start over a running one replaces it.
    StopRoutine(timeLine_);
    timeLine_ = StartRoutine(TimeLineCounter(seconds));
}

bool GameplayControl::timeLineRunning() const {
    return timeLine_ != 0 && scene().routines().Running(timeLine_);
}

void GameplayControl::AddNewLine() {
    for (const BlockGame1* b : listAllBlocks)
        if (b->cell && b->cell->y + 1 == boardH) {
            Lose();
            SetAdvanceSortingOrder(-100);
            SetCellOrder(-100);
            SetBlSprOrder(-100);
            if (GameManager::actionOnReviveChance.HasSubscribers())
                GameManager::actionOnReviveChance.Invoke();
            return;
        }
    if (!board || !prefapsDatabase.blockPrefap.build) return;
    const Vec2 b = board->position();
    const float y = b.y - static_cast<float>(boardH / 2) - 0.5f;
    for (int x = 0; x < boardW; ++x) {
        const Vec2 at{b.x - static_cast<float>(boardW / 2) + 0.5f + static_cast<float>(x), y};
        Node& n = scene().pool().Take(prefapsDatabase.blockPrefap, *board, at);
        BlockGame1* block = n.Get<BlockGame1>();
        if (!block) continue;
        block->ID(Random::Range(1, std::max(levelMax, 2)));
        if (block->render && std::find(blockRenderers.begin(), blockRenderers.end(),
                                       block->render) == blockRenderers.end())
            blockRenderers.push_back(block->render);
        listAllBlocks.push_back(block);
        AllBlocksDict.emplace(&n, block);
    }
    ++linesAdded_;
    SetBlSprOrder(4);
    MoveAllUp();
}

void GameplayControl::MoveAllUp() {
    std::stable_sort(listAllBlocks.begin(), listAllBlocks.end(),
                     [](const BlockGame1* a, const BlockGame1* b) {
                         return a->node().position().y > b->node().position().y;
                     });
    const std::vector<BlockGame1*> order = listAllBlocks;
    for (BlockGame1* b : order) b->MoveUp();
}

void GameplayControl::AllBlocksMoveDown() {
    std::vector<BlockGame1*> order;
    for (BlockGame1* b : listAllBlocks)
        if (b->cell) order.push_back(b);
    std::stable_sort(order.begin(), order.end(), [](const BlockGame1* a, const BlockGame1* b) {
        return a->cell->y < b->cell->y;
    });
    for (BlockGame1* b : order) {
        if (blockSelected) {
            const auto& links = blockSelected->listAllBlocksAttachTo;
            if (b == blockSelected || std::find(links.begin(), links.end(), b) != links.end())
                continue;
        }
        // A block on its way somewhere finishes that movement first; a fall looks again at
        // every row, so it goes on falling by itself.
        if (b->isMoving) continue;
        b->MoveDown(true);
    }
}

void GameplayControl::ReturnBlock(BlockGame1& block) {
    scene().tweens().KillTarget(&block.node());
    scene().pool().Return(block.node());
}

void GameplayControl::ClearLevel() {
    for (auto& column : Cells)
        for (Cell* c : column)
            if (c) c->block = nullptr;
    const std::vector<BlockGame1*> blocks = listAllBlocks;
    for (BlockGame1* b : blocks) {
        UnAttach(b);
        b->isMoving = false;
        b->cell = nullptr;
        ReturnBlock(*b);
    }
    listAllBlocks.clear();
    // A selection cannot outlive its block: a pooled block would take a cell on its drop.
    blockSelected = nullptr;
    StopAllRoutines();
    timeLine_ = 0;
}

Routine GameplayControl::TimeLineCounter(float time) {
    auto playing = [] { return DragAndMergeManager::state == GameState::PLAYING; };
    while (!playing()) co_await WaitSeconds{kWaitStep};
    const float full = time;
    float remaining = time;
    while (remaining > 0) {
        while (!playing()) co_await WaitSeconds{kWaitStep};
        remaining -= Time::deltaTime();
        if (iTimelineProgress) iTimelineProgress->fillAmount = std::max(0.f, remaining / full);
        co_await NextFrame{};
    }
    while (blockSelected) co_await WaitSeconds{kWaitStep};
    bool moving = true;
    while (moving) {
        moving = std::any_of(listAllBlocks.begin(), listAllBlocks.end(),
                             [](const BlockGame1* b) { return b->isMoving; });
        co_await WaitSeconds{kWaitStep};
    }
    co_await WaitSeconds{kWaitStep};
    AddNewLine();
    // The next line comes sooner as merges raise the level.
    StartTimeLine(kTimeLineBase - static_cast<float>(levelMax));
}

void GameplayControl::Lose() {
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
    if (tScore) tScore->text = std::to_string(value);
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

// ---- Drag ----

void GameplayControl::OnUpdate() {
    // Behind the other screens the advance screen answers no touch.
    if (pauseBtn)
        if (Image* face = pauseBtn->node().Get<Image>())
            face->raycastTarget = mainCanvas && mainCanvas->sortingOrder >= 0;
    if (!blockSelected) return;
    MoveBlockSelected();
    BlockGame1* dragged = blockSelected;
    if (!dragged) return;
    Cell* nearest = dragged->GetNearestCell();
    if (nearest && nearest != dragged->cell && !nearest->block) {
        dragged->Occupy(nearest);
        for (BlockGame1* linked : dragged->listAllBlocksAttachTo) linked->ReSnap();
        AllBlocksMoveDown();
    }
    // A press that ends, or one that is gone without a release, drops the block.
    const auto& pointer = scene().pointer();
    if (!pointer.releasedThisFrame() && pointer.held()) return;
    Cell* target = dragged->GetNearestCell();
    blockSelected = nullptr;
    if (!target) {
        dragged->isMoving = false;
        return;
    }
    dragged->Occupy(target);
    scene()
        .tweens()
        .Move(dragged->node(), target->node().position(), BlockGame1::kStepTime)
        .OnComplete([dragged] { dragged->MoveDown(false); });
}

void GameplayControl::MoveBlockSelected() {
    BlockGame1* b = blockSelected;
    Vec2 target = scene().pointer().worldPosition();
    const Vec2 p = b->node().position();
    maxX = maxBoardX;
    minX = minBoardX;
    maxY = maxBoardY;
    minY = minBoardY;
    if (p.x <= maxBoardX)
        if (BoxCollider2D* c = b->RightCol()) maxX = std::min(maxX, c->node().position().x - 1);
    if (p.x >= minBoardX)
        if (BoxCollider2D* c = b->LeftCol()) minX = std::max(minX, c->node().position().x + 1);
    if (p.y <= maxBoardY)
        if (BoxCollider2D* c = b->UpCol()) maxY = std::min(maxY, c->node().position().y - 1);
    if (p.y >= minBoardY)
        if (BoxCollider2D* c = b->DownCol()) minY = std::max(minY, c->node().position().y + 1);
    target.x = std::max(minX, std::min(maxX, target.x));
    target.y = std::max(minY, std::min(maxY, target.y));
    mousePos = target;
    const Vec2 delta = target - p;
    const float step = kDragSpeed * Time::deltaTime();
    const float length = delta.Length();
    b->node().SetPosition(length <= step || length == 0 ? target : p + delta * (step / length));
}

// ---- Links ----

void GameplayControl::Attach2Block(BlockGame1* bl1, BlockGame1* bl2) {
    if (!bl1 || !bl2) return;
    bl1->listAllBlocksAttachTo.push_back(bl2);
    bl2->listAllBlocksAttachTo.push_back(bl1);
    if (!prefapsDatabase.linePrefap.build) return;
    const Vec2 mid = (bl1->node().position() + bl2->node().position()) * 0.5f;
    Node& line = scene().pool().Take(prefapsDatabase.linePrefap, bl1->node(), mid);
    bl1->listLine.push_back(&line);
}

void GameplayControl::UnAttach(BlockGame1* bl) {
    if (!bl) return;
    auto release = [this](BlockGame1& b) {
        if (board && b.node().parent() != board) b.node().SetParent(*board);
        for (Node* line : b.listLine) scene().pool().Return(*line);
        b.listLine.clear();
    };
    for (BlockGame1* linked : bl->listAllBlocksAttachTo) {
        linked->listAllBlocksAttachTo.clear();
        release(*linked);
    }
    release(*bl);
    bl->listAllBlocksAttachTo.clear();
}

}  // namespace dl
