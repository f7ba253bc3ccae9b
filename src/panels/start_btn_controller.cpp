#include "panels/start_btn_controller.h"

#include "advance_mode/gameplay_control.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/play_mode.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_renderer.h"

namespace dl {

void StartBtnController::OnCreate() {
    tapToPlayBtn = node().Get<Button>();
}

void StartBtnController::OnDestroy() {}

void StartBtnController::OnStart() {
    SetAdvanceSortingOrder(-1);
    // A game that opens on the advance mode shows no lane board behind its tap-to-play.
    if (PlayMode::mode == PlayMode::kAdvance && classicModeObj)
        classicModeObj->SetPosition(kAwayPosition);
    if (tapToPlayBtn) onTap_ = tapToPlayBtn->onClick.Join([this] { OnTap(); });
    if (homeBtn) onHome_ = homeBtn->onClick.Join([this] { OnHome(); });
    goHome_ = GameManager::actionOnGoHome.Join([this] { OnGoHome(); });
    prePlay_ = GameManager::actionOnPrePlay.Join([this] { OnPrePlay(); });
    // A restarted main-mode round waits behind this button again and starts with the same tap.
    restart_ = GameManager::actionOnResartGame.Join([this] {
        if (PlayMode::mode == PlayMode::kMain) ActiveBtn();
    });
}

void StartBtnController::SetAdvanceSortingOrder(int value) {
    if (advanceCanvas) advanceCanvas->sortingOrder = value;
    if (gameBoardSpr) gameBoardSpr->sortingOrder = value;
}

// Dims the button without deactivating its node, because StartRoutine refuses an inactive node and
// OnTap calls it right after. With raycastTarget off, the image no longer keeps presses from
// colliders beneath it.
void StartBtnController::InactiveBtn() {
    if (mainImg) {
        mainImg->color = inactiveColor;
        mainImg->raycastTarget = false;
    }
    if (subImg) subImg->node().SetActive(false);
    if (tapToPlayBtn) tapToPlayBtn->interactable = false;
}

void StartBtnController::ActiveBtn() {
    if (mainImg) {
        mainImg->color = activeColor;
        mainImg->raycastTarget = true;
    }
    if (subImg) subImg->node().SetActive(true);
    if (tapToPlayBtn) tapToPlayBtn->interactable = true;
}

void StartBtnController::OnTap() {
    switch (PlayMode::mode) {
        case PlayMode::kMain: {
            InactiveBtn();
            if (classicModeObj) classicModeObj->SetPosition({0, 0});
            GameController* board =
                classicModeObj ? classicModeObj->Get<GameController>() : GameController::instance;
            if (board) board->StartHighlight();
            break;
        }
        case PlayMode::kAdvance: {
            GameplayControl* grid =
                advanceModeObj ? advanceModeObj->Get<GameplayControl>() : GameplayControl::instance;
            if (!grid) break;
            InactiveBtn();
            // The main board and its touch targets leave the screen to the grid.
            if (classicModeObj) classicModeObj->SetPosition(kAwayPosition);
            SetAdvanceSortingOrder(0);
            // The advance board is built once per run of the app.
            if (isBoardCreated == 0) {
                isBoardCreated = 1;
                grid->CreateBoard();
            }
            grid->SetCellOrder(1);
            Delay(0.5f, [grid] {
                grid->StartNewGame();
                grid->SetCellOrder(3);
            });
            break;
        }
        default:
            break;
    }
}

void StartBtnController::OnHome() {
    if (!tapToPlayBtn || !tapToPlayBtn->interactable) return;  // a round is under way
    GameManager::actionOnGoHome.Invoke();
}

void StartBtnController::OnPrePlay() {
    // Behind the waiting screen stands the chosen game: the lanes, or the advance grid with its
    // bar (the main board and its touch targets leave the screen to it).
    if (PlayMode::mode == PlayMode::kAdvance) {
        if (classicModeObj) classicModeObj->SetPosition(kAwayPosition);
        SetAdvanceSortingOrder(0);
    } else if (PlayMode::mode == PlayMode::kMain) {
        if (classicModeObj) classicModeObj->SetPosition({0, 0});
        SetAdvanceSortingOrder(-1);
    }
}

void StartBtnController::OnGoHome() {
    ActiveBtn();
    if (classicModeObj) classicModeObj->SetPosition(kAwayPosition);
    SetAdvanceSortingOrder(-1);
}

}  // namespace dl
