#pragma once
// Keys the game listens to (the desktop keyboard).

namespace dl {

// The editing keys come with their modifiers folded in (Shift+Tab is BackTab, Shift+Left is
// SelectLeft, Ctrl+V is Paste), so a text field needs no modifier state.
enum class Key {
    Left,
    Right,
    Up,
    Down,
    Space,
    Enter,
    Escape,
    Backspace,
    Tab,
    P,
    BackTab,
    Home,
    End,
    Delete,
    SelectLeft,
    SelectRight,
    SelectHome,
    SelectEnd,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Other
};

}  // namespace dl
