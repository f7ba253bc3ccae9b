/*
 * Passes straight through to SDL's window surface; Show needs a count of 0 to update everything,
 * whatever boxes holds.
 */
#include "runtime/sdl/window_surface.h"

#include <SDL.h>

namespace dl {

SDL_Surface* WindowSurface::Of(SDL_Window* window) {
    return SDL_GetWindowSurface(window);
}

void WindowSurface::Show(SDL_Window* window, const SDL_Rect* boxes, int count) {
    if (count == 0)
        SDL_UpdateWindowSurface(window);
    else
        SDL_UpdateWindowSurfaceRects(window, boxes, count);
}

}  // namespace dl
