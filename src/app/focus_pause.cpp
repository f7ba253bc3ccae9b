#include "app/focus_pause.h"

#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "main_mode/game_controller.h"
#include "menus/mode_selection_controller.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"

namespace dl {

void FocusPause::OnStart() {
    focusLost_ = scene().onFocusLost.Join([] {
        // The pause key's own path in each mode: only a running round pauses, and never twice.
        if (ModeSelectionController::mode == PlayMode::kAdvance) {
            if (GameplayControl* grid = GameplayControl::instance;
                grid && DragAndMergeManager::state == GameState::PLAYING)
                grid->Pause();
        } else if (GameController* board = GameController::instance; board && !board->isGamePause) {
            board->blockInPlay().OnKey(Key::P);  // the key also resumes, so only while not paused
        }
        // A phone may end a backgrounded app without another word.
        KeyValueStore::Current().Flush();
    });
}

}  // namespace dl
