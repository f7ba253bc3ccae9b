#pragma once
// A one-line text entry: a click focuses it; while focused it takes the scene's typed text
// (UTF-8) and shows an input method's composition at the caret. It keeps a caret and a
// selection (arrows, Home, End, with Shift to select, Ctrl+A), deletes with Backspace and
// Delete, copies, cuts and pastes through the system clipboard (never out of a password field),
// and Enter ends the edit. Its Text shows the content (bullets for a password) and the
// placeholder shows while it is empty. The content is never written to the log.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/input.h"
#include "platform/core/pointer_handler.h"

namespace dl {

class Node;
class Text;

class InputField : public Behaviour, public PointerHandler {
public:
    Text* textComponent = nullptr;  // shows the content, left-aligned in its rect
    Text* placeholder = nullptr;    // enabled only while the content is empty
    // Optional: a thin picture placed at the caret while focused, and one stretched over the
    // selection; both siblings of the text node, with centred anchors like it.
    Node* caret = nullptr;
    Node* selection = nullptr;
    bool password = false;   // show one bullet per character
    int characterLimit = 0;  // in characters; 0: no limit
    bool interactable = true;
    static constexpr float kCaretBlink = 0.5f;  // seconds on, then off
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the limit; raises onValueChanged when the content changes. The caret goes to the
    // end.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool focused() const { return focused_; }
    // True while any field takes the typed text: keys that are also characters (P pauses the
    // game) mean typing then, not a command.
    static bool AnyFocused() { return focusedCount_ > 0; }
    // The field focused last, while it is focused (an input method places its window by it).
    static const InputField* Focused() { return lastFocused_; }
    void Focus();
    // Ends the edit: raises onEndEdit with the content.
    void Unfocus();

    // Caret and selection in characters from the start; the selection runs between the anchor
    // and the caret.
    int caretPosition() const;
    int selectionAnchor() const;
    std::string SelectedText() const;
    const std::string& composition() const { return composition_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    // What the text component shows for a content (bullets for a password), with a pending
    // composition at the caret.
    std::string Displayed() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void Type(const std::string& typed);
    void Compose(const std::string& text);
    void Press(Key key);
    void Release(bool endEdit);
    void Redraw();
    void PlaceCaret();
    void PlaceCaretAt(Vec2 world);
    void Replace(const std::string& with);  // the selection (or nothing, at the caret)
    void Edited(const std::string& old);
    size_t Step(size_t at, int dir) const;  // one character on, in bytes
    std::string Shown(size_t bytes) const;  // what the first bytes of the content look like

    static inline int focusedCount_ = 0;  // fields focused now, in any scene
    static inline const InputField* lastFocused_ = nullptr;

    std::string text_;
    size_t caret_ = 0;  // byte offsets into text_, always at character starts
    size_t anchor_ = 0;
    std::string composition_;
    float blink_ = 0;
    bool focused_ = false;
    bool pressed_ = false;
    Event<Key>::Id keySubscription_ = 0;
    Event<const std::string&>::Id textSubscription_ = 0;
    Event<const std::string&>::Id compositionSubscription_ = 0;
    Event<Node*>::Id downSubscription_ = 0;
};

}  // namespace dl
