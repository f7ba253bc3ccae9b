#pragma once
// The pixels our software painter draws a window into, and showing what it drew: the boxes
// given, or all of it. On the desktop that is the window's own surface. The browser build has
// its own (runtime/web): SDL's surface there has red and blue the other way round, which our
// painter does not draw, and SDL would copy all of it to the page on every update.

struct SDL_Window;
struct SDL_Rect;
struct SDL_Surface;

namespace dl {

class WindowSurface {
public:
    // Valid until the window's size changes; then this gives the new one.
    static SDL_Surface* Of(SDL_Window* window);
    // count 0: the whole surface.
    static void Show(SDL_Window* window, const SDL_Rect* boxes, int count);
};

}  // namespace dl
