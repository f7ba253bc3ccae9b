#pragma once
// Keys the game listens to (the desktop keyboard).

namespace dl {

enum class Key { Left, Right, Up, Down, Space, Enter, Escape, Backspace, Tab, P, Other };

}  // namespace dl
