/*
 * Handles the three ways out of the pause. Each one sets the time scale back to 1 and hides the
 * popup; Continue leaves the blocks as they are, while Replay and GotoMenu clear the grid.
 */
#include "advance_mode/popup_pause.h"

#include <string>

#include "advance_mode/drag_and_merge_audio_manager.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "platform/core/time.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace dl {

namespace {
void PlayOther() {
    if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance)
        audio->PlaySound(AudioClipType::OTHER);
}
}  // namespace

void PopupPause::OnCreate() {
    if (continueButton) continue_ = continueButton->onClick.Join([this] { Continue(); });
    if (replayButton) replay_ = replayButton->onClick.Join([this] { Replay(); });
    if (menuButton) menu_ = menuButton->onClick.Join([this] { GotoMenu(); });
}

void PopupPause::OnEnable() {
    // Read at each enabling, so the popup shows the score as it stands at this pause.
    if (GameplayControl* gc = grid)
        if (tScore) tScore->text = std::to_string(gc->Score());
}

void PopupPause::Continue() {
    PlayOther();
    Time::SetTimeScale(1);
    Log::Debug("Continue");
    DragAndMergeManager::HidePopup(PopupName::POPUP_PAUSE);
    // The ticker compares this state with PLAYING at each clock half, and the time line counts
    // down only while they match.
    DragAndMergeManager::state = GameState::PLAYING;
}

void PopupPause::Replay() {
    PlayOther();
    Time::SetTimeScale(1);
    if (GameplayControl* gc = grid) {
        // The rules' StartRound adds its lines to whatever blocks are there, so the clearing has
        // to come before the new game.
        gc->ClearLevel();
        gc->StartNewGame();
    }
    DragAndMergeManager::HidePopup(PopupName::POPUP_PAUSE);
}

void PopupPause::GotoMenu() {
    PlayOther();
    Time::SetTimeScale(1);
    if (GameplayControl* gc = grid) {
        gc->ClearLevel();
        gc->SetCellOrder(-1);  // the empty grid stays behind the menu
    }
    DragAndMergeManager::HidePopup(PopupName::POPUP_PAUSE);
    DragAndMergeManager::state = GameState::MENU;
    DragAndMergeManager::ShowPopup(PopupName::POPUP_MENU);
    DragAndMergeManager::OpenWindow(WindowName::WINDOW_MENU);
}

}  // namespace dl
