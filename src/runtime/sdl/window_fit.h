#pragma once
// Where the first window opens: the size asked for, shrunk (keeping its portrait shape) until
// the window and its frame fit the part of the screen that panels and docks leave free, and
// centred there, so that nothing of the game starts off screen on a small laptop screen.

namespace dl {

struct ScreenBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenBox&) const = default;
};

// The window manager's frame around the window's drawing area: title bar and borders.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The drawing area's place and size for a window asked for at width x height, with the frame
// around it, in the usable area; never larger than asked for.
ScreenBox FitFirstWindow(int width, int height, const ScreenBox& usable, const WindowFrame& frame);

}  // namespace dl
