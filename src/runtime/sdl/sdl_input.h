#pragma once
// Turns SDL input events into the scene's input: mouse and touch as the one primary pointer
// (in canvas units), the game's keys, and typed text.

#include <SDL_events.h>

#include "platform/core/geometry.h"
#include "platform/core/input.h"
#include "platform/core/viewport.h"

namespace dl {

class Scene;

// Mouse events that SDL makes up from touches are ignored (the touch itself is used), and only
// the first finger down is the pointer until it lifts. Pointer moves are merged: the latest
// position reaches the scene before the next press, release or Flush.
class SdlInput {
public:
    // The drawing area in pixels and how many pixels one window coordinate is (HiDPI).
    void SetScreen(const Viewport& viewport, float pixelsPerPointX, float pixelsPerPointY);

    // Queues what the event means to the game; false when it is not input the game takes.
    bool Handle(const SDL_Event& event, Scene& scene);
    void Flush(Scene& scene);
    // The window lost focus: a press in progress ends where the pointer last was.
    void Release(Scene& scene);
    bool held() const { return mouseHeld_ || fingerHeld_; }

    static Key MapKey(SDL_Keycode key);  // Key::Other for keys the game does not use
    // With the modifiers held: Shift+Tab, Shift+arrows, Home and End select; Ctrl (or the
    // command key) with A, C, X, V selects all, copies, cuts and pastes.
    static Key MapKey(SDL_Keycode key, Uint16 modifiers);
    Vec2 PixelToCanvas(float x, float y) const { return viewport_.ScreenToCanvas({x, y}); }

private:
    void Move(Vec2 canvas);

    Viewport viewport_;
    float scaleX_ = 1, scaleY_ = 1;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    SDL_FingerID finger_ = 0;
    Vec2 last_{0, 0};
    bool movePending_ = false;
};

}  // namespace dl
