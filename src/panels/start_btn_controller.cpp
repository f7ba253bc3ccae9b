#include "panels/start_btn_controller.h"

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
    if (tapToPlayBtn) onTap_ = tapToPlayBtn->onClick.Join([this] { OnTap(); });
    goHome_ = GameManager::actionOnGoHome.Join([this] { OnGoHome(); });
    // A restarted main-mode round waits behind this button again and starts with the same tap.
    restart_ = GameManager::actionOnResartGame.Join([this] {
        if (PlayMode::mode == PlayMode::kMain) ActiveBtn();
    });
}

void StartBtnController::SetAdvanceSortingOrder(int value) {
    if (advanceCanvas) advanceCanvas->sortingOrder = value;
    if (gameBoardSpr) gameBoardSpr->sortingOrder = value;
}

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
        // The advance mode's start comes with its board.
        default:
            break;
    }
}

void StartBtnController::OnGoHome() {
    ActiveBtn();
    if (classicModeObj) classicModeObj->SetPosition(kAwayPosition);
    SetAdvanceSortingOrder(-1);
}

}  // namespace dl
