/*
 * Settles a lost advance game either way. PlayOn spends a heart, puts the game window and the
 * playing state back, then empties two rows and runs the gravity pass; NoThank goes through Close,
 * which hands over to the lose popup. Both routes hide the continue popup themselves.
 */
#include "advance_mode/popup_continue.h"

#include <vector>

#include "advance_mode/block_game1.h"
#include "advance_mode/cell.h"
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
    GameplayControl* gc = GameplayControl::instance;
    if (!gc) return;
    // A copy is walked because the loop erases from listAllBlocks, which would invalidate an
    // iterator over the live list.
    const std::vector<BlockGame1*> blocks = gc->listAllBlocks;
    for (BlockGame1* b : blocks) {
        if (!b->cell || (b->cell->y != kClearedRowLow && b->cell->y != kClearedRowHigh)) continue;
        // The cell lets go first, while b->cell still leads to it; the block's own side is dropped
        // after that.
        b->cell->block = nullptr;
        b->isMoving = false;
        b->cell = nullptr;
        gc->UnAttach(b);
        gc->ReturnBlock(*b);
        std::erase(gc->listAllBlocks, b);
    }
    // One gravity pass is enough, once both rows are empty.
    gc->AllBlocksMoveDown();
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
