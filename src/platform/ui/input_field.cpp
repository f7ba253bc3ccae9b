#include "platform/ui/input_field.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

size_t CountCharacters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += Continuation(c) ? 0 : 1;
    return n;
}

// The first `limit` characters of s (UTF-8), never splitting one.
std::string Cut(const std::string& s, size_t limit) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (Continuation(static_cast<unsigned char>(s[i]))) continue;
        if (count == limit) return s.substr(0, i);
        ++count;
    }
    return s;
}

// Typed text without control characters (a pasted line break must not enter a one-line field).
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
    return out;
}

}  // namespace

std::string InputField::Displayed() const {
    if (!password) return text_;
    std::string bullets;
    for (size_t i = CountCharacters(text_); i > 0; --i) bullets += "\u2022";
    return bullets;
}

void InputField::SetText(const std::string& text) {
    const std::string old = text_;
    SetTextWithoutNotify(text);
    if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    text_ = characterLimit > 0 ? Cut(text, static_cast<size_t>(characterLimit)) : text;
    Redraw();
}

void InputField::Redraw() {
    if (textComponent) textComponent->text = Displayed();
    if (placeholder) placeholder->SetEnabled(text_.empty());
}

void InputField::OnEnable() {
    Redraw();
}

void InputField::Focus() {
    if (focused_ || !interactable || !isActiveAndEnabled()) return;
    focused_ = true;
    ++focusedCount_;
    Scene& s = scene();
    textSubscription_ = s.onTextInput.Join([this](const std::string& typed) { Type(typed); });
    keySubscription_ = s.onKeyDown.Join([this](Key key) { Press(key); });
    // A press anywhere else ends the edit.
    downSubscription_ = s.pointer().onDown.Join([this](Node* target) {
        if (target != &node()) Unfocus();
    });
}

void InputField::Release(bool endEdit) {
    if (!focused_) return;
    focused_ = false;
    --focusedCount_;
    textSubscription_.Reset();
    keySubscription_.Reset();
    downSubscription_.Reset();
    if (endEdit) onEndEdit.Invoke(text_);
}

void InputField::Unfocus() {
    Release(true);
}

// A field that is hidden or goes away stops listening without reporting an edit.
void InputField::OnDisable() {
    Release(false);
}
void InputField::OnDestroy() {
    Release(false);
}

void InputField::Type(const std::string& typed) {
    if (!focused_ || !interactable) return;
    std::string add = Printable(typed);
    if (add.empty()) return;
    if (characterLimit > 0) {
        const size_t have = CountCharacters(text_);
        const size_t limit = static_cast<size_t>(characterLimit);
        if (have >= limit) return;
        add = Cut(add, limit - have);
    }
    SetText(text_ + add);
}

void InputField::Press(Key key) {
    if (!focused_) return;
    if (key == Key::Enter) {
        Unfocus();
    } else if (key == Key::Backspace && !text_.empty() && interactable) {
        size_t end = text_.size() - 1;
        while (end > 0 && Continuation(static_cast<unsigned char>(text_[end]))) --end;
        SetText(text_.substr(0, end));
    }
}

void InputField::OnPointerDown(const PointerEvent&) {
    pressed_ = interactable && isActiveAndEnabled();
}

void InputField::OnPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && e.hit && (e.hit == &node() || e.hit->IsDescendantOf(node()))) Focus();
}

}  // namespace dl
