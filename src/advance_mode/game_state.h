#pragma once
// The advance mode's enumerations, stored as ints: its game state, its windows and popups by
// name, and the kinds of its sound clips.

namespace dl {

enum class GameState { MENU = 0, PLAYING = 1, PAUSING = 2, CONTINUE = 3, LOSE = 4, WIN = 5 };

enum class WindowName { WINDOW_MENU = 0, WINDOW_GAME = 1 };

enum class PopupName {
    POPUP_PAUSE = 0,
    POPUP_LOSE = 1,
    POPUP_WIN = 2,
    POPUP_CONTINUE = 3,
    POPUP_MENU = 4
};

enum class AudioClipType { BGM = 0, DEATH = 1, FIREWORK = 2, OTHER = 3, SYNTHESIS = 4, TROPHY = 5 };

}  // namespace dl
