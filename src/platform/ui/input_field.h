#pragma once
// A one-line text entry: a click focuses it; while focused it takes the scene's typed text,
// Backspace deletes the last character and Enter ends the edit. Its Text shows the content
// (bullets for a password) and the placeholder shows while it is empty. The content is
// never written to the log.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/input.h"
#include "platform/core/pointer_handler.h"

namespace dl {

class Text;

class InputField : public Behaviour, public PointerHandler {
public:
    Text* textComponent = nullptr;  // shows the content
    Text* placeholder = nullptr;    // enabled only while the content is empty
    bool password = false;          // show one bullet per character
    int characterLimit = 0;         // in characters; 0: no limit
    bool interactable = true;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the limit; raises onValueChanged when the content changes.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool focused() const { return focused_; }
    // True while any field takes the typed text: keys that are also characters (P pauses the
    // game) mean typing then, not a command.
    static bool AnyFocused() { return focusedCount_ > 0; }
    void Focus();
    // Ends the edit: raises onEndEdit with the content.
    void Unfocus();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    // What the text component shows for a content (bullets for a password).
    std::string Displayed() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Type(const std::string& typed);
    void Press(Key key);
    void Release(bool endEdit);
    void Redraw();

    static inline int focusedCount_ = 0;  // fields focused now, in any scene

    std::string text_;
    bool focused_ = false;
    bool pressed_ = false;
    Subscription keySubscription_;
    Subscription textSubscription_;
    Subscription downSubscription_;
};

}  // namespace dl
