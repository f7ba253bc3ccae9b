// The browser's window surface: our painter draws into a surface of its own order (red in the
// high byte), and what it painted is converted into SDL's surface (kept whole, for screen
// captures) box by box; only those boxes go to the canvas. SDL's emscripten back end would copy
// the whole surface on every update instead (at 1080 x 1920, 8 MB a frame and an alpha fix of
// every pixel). Replaces runtime/sdl/window_surface.cpp.
#include "runtime/sdl/window_surface.h"

#include <SDL.h>
#include <emscripten.h>

// Copies the box (x, y, w, h) of SDL's surface (width x height, rows of pitch bytes, in the
// canvas's byte order) into the page's image of it, opaque, and puts that part on the canvas.
EM_JS(void, doublane_show_box,
      (int width, int height, const void* pixels, int pitch, int x, int y, int w, int h), {
          const shown = Module.doublaneShown || (Module.doublaneShown = {});
          if (shown.canvas != Module.canvas) {
              shown.canvas = Module.canvas;
              shown.context = Module.canvas.getContext('2d');
              shown.image = null;
          }
          if (!shown.image || shown.image.width != width || shown.image.height != height) {
              shown.image = shown.context.createImageData(width, height);
              shown.pixels = new Uint32Array(shown.image.data.buffer);
          }
          const to = shown.pixels;
          for (let row = y; row < y + h; ++row) {
              const from = ((pixels + row * pitch) >> 2) + x;
              const at = row * width + x;
              to.set(HEAPU32.subarray(from, from + w), at);
              // The canvas shows alpha; the window's pixels are all opaque.
              for (let i = at; i < at + w; ++i) to[i] |= 0xff000000;
          }
          shown.context.putImageData(shown.image, 0, 0, x, y, w, h);
      });

namespace dl {

namespace {

SDL_Surface* painted = nullptr;  // ours, the size of SDL's

}  // namespace

SDL_Surface* WindowSurface::Of(SDL_Window* window) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return nullptr;
    if (!painted || painted->w != shown->w || painted->h != shown->h) {
        if (painted) SDL_FreeSurface(painted);
        painted = SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, SDL_PIXELFORMAT_RGB888);
        if (painted) SDL_SetSurfaceBlendMode(painted, SDL_BLENDMODE_NONE);
    }
    return painted;
}

void WindowSurface::Show(SDL_Window* window, const SDL_Rect* boxes, int count) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown || !painted || shown->w != painted->w || shown->h != painted->h ||
        shown->format->BytesPerPixel != 4) {
        SDL_UpdateWindowSurface(window);
        return;
    }
    const SDL_Rect whole{0, 0, shown->w, shown->h};
    if (count == 0) {
        boxes = &whole;
        count = 1;
    }
    for (int i = 0; i < count; ++i) {
        SDL_Rect box = boxes[i];
        SDL_BlitSurface(painted, &box, shown, &box);
        doublane_show_box(shown->w, shown->h, shown->pixels, shown->pitch, boxes[i].x, boxes[i].y,
                          boxes[i].w, boxes[i].h);
    }
}

}  // namespace dl
