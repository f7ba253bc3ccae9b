#pragma once
// Keeps one panel in front: only its cover dims what lies behind, and it gets the Escape and
// Enter keys.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/input.h"

namespace dl {

class Button;
class Image;
class Node;

// The scene builder registers every panel root (its image is the cover, its first child the
// content that slides). Where panels stand over each other (the rating panel over the settings,
// an ad over a round panel), the covers below the front one are made clear while it is up, so
// everything behind the front panel is dimmed by exactly one cover; they keep taking the
// touches. Escape taps the front panel's way out, Enter its default button; both only while
// the panel rests in view, and a panel without such a button ignores the key. The keys act
// after the frame's other key handlers, so the board's own P/Escape pause never sees a panel
// the same key has just closed.
//
// Tab (and Shift+Tab) moves the keyboard's focus over the front panel's buttons, shown by the
// focus ring around the focused one; Enter then presses the focused button instead of the
// default. The focus is dropped when another panel comes to the front.
class FrontPanel : public Behaviour {
public:
    struct Entry {
        Node* root = nullptr;
        Button* escape = nullptr;     // Escape: close, back, decline, resume
        Button* enter = nullptr;      // Enter: the panel's default button
        Button* enterElse = nullptr;  // Enter while the default is out of view (a last page)
        bool dims = true;             // a see-through cover (opaque screens are left as they are)
        Image* cover = nullptr;       // found at start
        Color authored;               // the cover's colour as authored
        int index = 0;                // position in the drawing order of the tree
    };

    void Register(Node& root, Button* escape, Button* enter, bool dims = true,
                  Button* enterElse = nullptr);

    // The topmost panel that is up (its cover on), or null.
    const Entry* Top() const;
    // The topmost panel at rest in view, or null while the top one still slides.
    const Entry* Resting() const;

    // Taps a button as the keyboard does: only an interactable button in view, with the click.
    static bool Press(Button* button);

    static constexpr float kFocusMargin = 28;  // canvas units the ring stands out on all sides

    Node* focusRing = nullptr;  // authored: drawn over everything, sized to the focused button
    Button* focused() const { return focused_; }

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    static bool IsUp(const Entry& e);
    static bool Usable(const Button* button);
    void MoveFocus(const Entry& front, int step);
    void DrawFocus();
    static int CanvasOrder(const Node& node);
    bool Above(const Entry& a, const Entry& b) const;

    std::vector<Entry> entries_;
    std::vector<Key> keys_;  // keys of this frame, handled in the late update
    Subscription keyDown_;
    const Entry* focusPanel_ = nullptr;  // the panel the focus belongs to
    Button* focused_ = nullptr;
};

}  // namespace dl
