/*
 * Turns SDL events into pointer, wheel, key and text input queued on a Scene. Mouse and touch
 * share one pointer: last_ is its canvas position, and mouseHeld_ or fingerHeld_ tells which of
 * them presses it. Motion is only remembered until Flush queues it, so a burst of moves becomes
 * one; presses, releases, keys and text flush first, so that the scene gets them after the move
 * that came before. SetScreen supplies the scale and viewport that positions are computed with,
 * and so belongs before the first pointer event.
 */
#include "runtime/sdl/sdl_input.h"

#include "platform/core/scene.h"
#include "platform/ui/input_field.h"

namespace dl {

void SdlInput::SetScreen(const Viewport& viewport, float pixelsPerPointX, float pixelsPerPointY) {
    viewport_ = viewport;
    scaleX_ = pixelsPerPointX;
    scaleY_ = pixelsPerPointY;
}

Key SdlInput::MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone's back button
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_p:
            return Key::P;
        default:
            return Key::Other;
    }
}

// Tries the modified meanings first and leaves the rest to the plain mapping. Ctrl and the GUI key
// (Command on a Mac) count alike, and take precedence over Shift for the keys in the first switch.
Key SdlInput::MapKey(SDL_Keycode key, Uint16 modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool command = (modifiers & (KMOD_CTRL | KMOD_GUI)) != 0;
    if (command) {
        switch (key) {
            case SDLK_a:
                return Key::SelectAll;
            case SDLK_c:
            case SDLK_INSERT:
                return Key::Copy;
            case SDLK_x:
                return Key::Cut;
            case SDLK_v:
                return Key::Paste;
            default:
                break;
        }
    }
    // Also reached with Ctrl held when the key has no command of its own: Ctrl+Left is still Left,
    // and Ctrl+Shift+Left is SelectLeft.
    switch (key) {
        case SDLK_TAB:
            return shift ? Key::BackTab : Key::Tab;
        case SDLK_LEFT:
            return shift ? Key::SelectLeft : Key::Left;
        case SDLK_RIGHT:
            return shift ? Key::SelectRight : Key::Right;
        case SDLK_HOME:
            return shift ? Key::SelectHome : Key::Home;
        case SDLK_END:
            return shift ? Key::SelectEnd : Key::End;
        case SDLK_DELETE:
            return shift ? Key::Cut : Key::Delete;
        case SDLK_INSERT:
            return shift ? Key::Paste : Key::Other;
        default:
            return MapKey(key);
    }
}

void SdlInput::Move(Vec2 canvas) {
    last_ = canvas;
    movePending_ = true;
}

// Queues at most one move, to the newest position, however many motions came in since the last
// flush.
void SdlInput::Flush(Scene& scene) {
    if (!movePending_) return;
    movePending_ = false;
    scene.QueuePointerMove(last_);
}

// Ends a press without waiting for SDL's own release, lifting the pointer where it was last seen.
// Should that release still arrive, Handle ignores it, because nothing is marked as held any more.
void SdlInput::Release(Scene& scene) {
    if (!held()) return;
    Flush(scene);
    mouseHeld_ = fingerHeld_ = false;
    scene.QueuePointerUp(last_);
}

bool SdlInput::Handle(const SDL_Event& e, Scene& scene) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // SDL can also report touches as mouse events under this id; taking them as well would
            // handle a touch twice. A real mouse is ignored while a finger holds the pointer.
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerHeld_) return false;
            Move(PixelToCanvas(e.motion.x * scaleX_, e.motion.y * scaleY_));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                fingerHeld_)
                return false;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseHeld_) return false;  // a second down or a stray up
            // Has to come before last_ changes, or the pending move would be queued with the
            // button's position instead of its own.
            Flush(scene);
            last_ = PixelToCanvas(e.button.x * scaleX_, e.button.y * scaleY_);
            mouseHeld_ = down;
            if (down)
                scene.QueuePointerDown(last_);
            else
                scene.QueuePointerUp(last_);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return false;
            // A flipped wheel reports its steps with the sign reversed, so -1 becomes 1 here.
            const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            // last_ is up to date even when its move is still pending, so the wheel acts at the
            // newest position.
            scene.QueueWheel(last_, static_cast<float>(steps));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are fractions of the window.
            const Vec2 at =
                PixelToCanvas(e.tfinger.x * static_cast<float>(viewport_.pixelWidth()),
                              e.tfinger.y * static_cast<float>(viewport_.pixelHeight()));
            if (e.type == SDL_FINGERDOWN) {
                // A held mouse button keeps a finger out in the same way.
                if (held()) return false;  // only the first finger is the pointer
                Flush(scene);
                fingerHeld_ = true;
                finger_ = e.tfinger.fingerId;
                last_ = at;
                scene.QueuePointerDown(at);
                return true;
            }
            // Another finger moving or lifting must not drag or end the first one's press.
            if (!fingerHeld_ || e.tfinger.fingerId != finger_) return false;
            if (e.type == SDL_FINGERMOTION) {
                Move(at);
                return true;
            }
            Flush(scene);
            fingerHeld_ = false;
            last_ = at;
            scene.QueuePointerUp(at);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key key = MapKey(e.key.keysym.sym, e.key.keysym.mod);
            if (key == Key::Other) return false;
            // Held keys repeat only where repeating is what a player expects (editing text).
            const bool editing =
                key == Key::Backspace || key == Key::Delete || key == Key::SelectLeft ||
                key == Key::SelectRight ||
                ((key == Key::Left || key == Key::Right) && InputField::AnyFocused());
            // Holding Space therefore gives a single press, while Backspace and Delete repeat
            // wherever they are held, and plain Left and Right only while a text field has the
            // focus.
            if (e.key.repeat && !editing) return false;
            Flush(scene);
            scene.QueueKey(key, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_TEXTINPUT:
            Flush(scene);
            scene.QueueText(e.text.text);
            return true;
        case SDL_TEXTEDITING:
            // An input method's composition in progress: shown in the field, not yet typed.
            Flush(scene);
            scene.QueueComposition(e.edit.text);
            return true;
        default:
            return false;
    }
}

}  // namespace dl
