#include "app/focus_pause.h"

#include "main_mode/game_controller.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"

namespace dl {

void FocusPause::OnStart() {
    focusLost_ = scene().onFocusLost.Join([] {
        // The pause key's own path: only a round with a block in play pauses, and never twice.
        if (GameController* board = GameController::instance) board->OnKey(Key::P);
        // A phone may end a backgrounded app without another word.
        KeyValueStore::Current().Flush();
    });
}

}  // namespace dl
