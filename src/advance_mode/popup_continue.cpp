#include "advance_mode/popup_continue.h"

#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "platform/core/node.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"

namespace dl {

void PopupContinue::OnCreate() {
    if (playOnButton) playOn_ = playOnButton->onClick.Join([this] { PlayOn(); });
    if (noThankButton) noThank_ = noThankButton->onClick.Join([this] { NoThank(); });
}

void PopupContinue::Continue() {
    DragAndMergeManager::heart = DragAndMergeManager::heart - 1;
    DragAndMergeManager::HidePopup(PopupName::POPUP_CONTINUE);
    DragAndMergeManager::state = GameState::PLAYING;
    // The last heart's loss opened the menu window; the game goes on in the game window.
    DragAndMergeManager::OpenWindow(WindowName::WINDOW_GAME);
    // A heart less, rows 4 and 5 emptied, and the blocks above fall into the gap.
    if (GameplayControl* gc = grid) gc->ContinueRound();
}

void PopupContinue::PlayOn() {
    Continue();
}

void PopupContinue::NoThank() {
    Close();
}

void PopupContinue::Close() {
    node().SetActive(false);
    Log::Debug("Open Lose Popup");
    DragAndMergeManager::HidePopup(PopupName::POPUP_CONTINUE);
    DragAndMergeManager::OpenWindow(WindowName::WINDOW_MENU);
    DragAndMergeManager::ShowPopup(PopupName::POPUP_LOSE);
}

}  // namespace dl
