/*
 * Edits one line of UTF-8 text and draws it with a caret and a selection. Focus subscribes to the
 * scene's typed text, compositions, keys and presses, which arrive in Type, Compose and Press
 * until Release drops the subscriptions. Typing, deleting, cutting and pasting meet in Replace,
 * which swaps the selected bytes and hands over to Edited for the redraw and the change event.
 * Redraw writes Displayed into the label, and PlaceCaret measures strings built the same way, so
 * the caret matches what is drawn.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/viewport.h"
#include "platform/services/system_services.h"
#include "platform/ui/text.h"
#include "platform/ui/text_metrics.h"

namespace dl {

namespace {

// The caret stands a little after the last glyph, not on its edge.
constexpr float kCaretGap = 3;

// UTF-8 continuation bytes have the form 10xxxxxx: in "é" (0xC3 0xA9) only the second byte
// matches.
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
        // The cut falls on the first byte of the character after the last one kept, so that one
        // stays whole. For "aéb" and limit 2 it happens at byte 3, after both bytes of "é".
        if (count == limit) return s.substr(0, i);
        ++count;
    }
    return s;
}

// Typed text without control characters (a pasted line break must not enter a one-line field),
// and without a character cut off at its end.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
    // start walks back over the trailing continuation bytes, which leaves the last lead byte at
    // start - 1.
    size_t start = out.size();
    while (start > 0 && Continuation(static_cast<unsigned char>(out[start - 1]))) --start;
    if (start > 0) {
        const unsigned char lead = static_cast<unsigned char>(out[start - 1]);
        // The lead byte tells how long its character is. 0xE2 needs 3 bytes; if only 2 are there,
        // the whole piece is dropped.
        const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (out.size() - (start - 1) < need) out.resize(start - 1);
    }
    return out;
}

std::string Bullets(size_t n) {
    std::string out;
    for (; n > 0; --n) out += "\u2022";
    return out;
}

}  // namespace

// Bytes past the end are clamped. A password gives one bullet per character, not per byte, so
// widths measured from this agree with the label.
std::string InputField::Shown(size_t bytes) const {
    const std::string part = text_.substr(0, std::min(bytes, text_.size()));
    return password ? Bullets(CountCharacters(part)) : part;
}

// The composition is only spliced in at the caret for display; it is not part of text_.
std::string InputField::Displayed() const {
    const std::string pending = password ? Bullets(CountCharacters(composition_)) : composition_;
    return Shown(caret_) + pending +
           (password ? Bullets(CountCharacters(text_.substr(caret_))) : text_.substr(caret_));
}

// Turns the byte offset into characters: in "éa" a caret_ of 2 is reported as 1.
int InputField::caretPosition() const {
    return static_cast<int>(CountCharacters(text_.substr(0, caret_)));
}

int InputField::selectionAnchor() const {
    return static_cast<int>(CountCharacters(text_.substr(0, anchor_)));
}

std::string InputField::SelectedText() const {
    const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    return text_.substr(from, to - from);
}

void InputField::SetText(const std::string& text) {
    const std::string old = text_;
    SetTextWithoutNotify(text);
    // Compared after cleaning and cutting, so a text that ends up the same as before raises
    // nothing.
    if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    text_ = Printable(text);
    if (characterLimit > 0) text_ = Cut(text_, static_cast<size_t>(characterLimit));
    // Both offsets must move with the content, as the old ones could lie past the end of a shorter
    // text.
    caret_ = anchor_ = text_.size();
    composition_.clear();
    Redraw();
}

void InputField::Redraw() {
    if (textComponent) textComponent->text = Displayed();
    // The placeholder goes as soon as a composition starts, even though text_ is still empty.
    if (placeholder) placeholder->SetEnabled(text_.empty() && composition_.empty());
    PlaceCaret();
}

// The caret and the selection sit where the drawn text has them; a text wider than its rect
// slides left so the caret stays in view.
void InputField::PlaceCaret() {
    if (!textComponent) return;
    Node& label = textComponent->node();
    if (!label.hasRect()) return;
    const TextMetrics& metrics = TextMetrics::Current();
    const float size = textComponent->fontSize;
    const float width = label.RectSize().x;
    const std::string pending = password ? Bullets(CountCharacters(composition_)) : composition_;
    const float caretAt = metrics.Width(Shown(caret_) + pending, size);
    Vec2 at = label.anchoredPosition();
    // The label is authored at x = 0; it slides left by as much as the caret would overrun.
    at.x = -std::max(0.f, caretAt - width);
    label.SetAnchoredPosition({at.x, at.y});
    // The x where the text begins, seen from the centre. With a label 200 wide and caretAt 250,
    // at.x is -50 and left is -150, so the caret lands at 103: the right edge at 100 plus the gap.
    const float left = at.x - width / 2;
    if (caret) {
        caret->SetActive(focused_ && blink_ < kCaretBlink);
        caret->SetAnchoredPosition({left + caretAt + kCaretGap, at.y});
    }
    if (selection) {
        const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
        const bool any = focused_ && from != to;
        selection->SetActive(any);
        if (any) {
            // The picture is placed by its centre: with x0 = 20 and x1 = 60 it becomes 40 wide and
            // sits at left + 40.
            const float x0 = metrics.Width(Shown(from), size), x1 = metrics.Width(Shown(to), size);
            selection->SetSize({x1 - x0, selection->rect().sizeDelta.y});
            selection->SetAnchoredPosition({left + (x0 + x1) / 2, at.y});
        }
    }
}

void InputField::OnEnable() {
    Redraw();
}

void InputField::OnUpdate() {
    if (!focused_) return;
    const bool was = blink_ < kCaretBlink;
    // Unscaled time keeps the caret blinking when game time is slowed or stopped.
    blink_ += Time::unscaledDeltaTime();
    if (blink_ >= 2 * kCaretBlink) blink_ = 0;
    // The node is touched only when the blink changes phase, not every frame.
    if (caret && (blink_ < kCaretBlink) != was) caret->SetActive(blink_ < kCaretBlink);
}

void InputField::Focus() {
    // A second Focus would subscribe again and overwrite the stored ids, leaving the first
    // subscriptions impossible to remove, and would count the field twice.
    if (focused_ || !interactable || !isActiveAndEnabled()) return;
    focused_ = true;
    ++focusedCount_;
    lastFocused_ = this;
    blink_ = 0;
    caret_ = anchor_ = text_.size();
    Scene& s = scene();
    textSubscription_ = s.onTextInput.Subscribe([this](const std::string& typed) { Type(typed); });
    compositionSubscription_ =
        s.onTextComposition.Subscribe([this](const std::string& text) { Compose(text); });
    keySubscription_ = s.onKeyDown.Subscribe([this](Key key) { Press(key); });
    // A press anywhere else ends the edit.
    downSubscription_ = s.pointer().onDown.Subscribe([this](Node* target) {
        // A press on the field or on a node inside it keeps the focus; a press that hits nothing
        // (null target) ends the edit.
        if (target != &node() && !(target && target->IsDescendantOf(node()))) Unfocus();
    });
    Redraw();
}

void InputField::Release(bool endEdit) {
    // Keeps focusedCount_ balanced when several endings follow each other, such as a disable and
    // then a destroy.
    if (!focused_) return;
    focused_ = false;
    --focusedCount_;
    // Another field may have taken the focus since, and its entry must stay.
    if (lastFocused_ == this) lastFocused_ = nullptr;
    composition_.clear();
    anchor_ = caret_;
    Scene& s = scene();
    s.onTextInput.Unsubscribe(textSubscription_);
    s.onTextComposition.Unsubscribe(compositionSubscription_);
    s.onKeyDown.Unsubscribe(keySubscription_);
    s.pointer().onDown.Unsubscribe(downSubscription_);
    Redraw();
    // Raised last, when the field has already let go of focus and subscriptions, so a handler sees
    // a finished edit and may focus a field again.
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

void InputField::Edited(const std::string& old) {
    // Restarting the blink keeps the caret visible right after an edit.
    blink_ = 0;
    Redraw();
    if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::Replace(const std::string& with) {
    const std::string old = text_;
    const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    std::string add = Printable(with);
    if (characterLimit > 0) {
        // Selected characters are about to go, so they free room under the limit. With limit 5 and
        // "ll" selected in "hello", keep is 3, and pasting "xyz" adds only "xy", giving "hexyo".
        const size_t keep = CountCharacters(text_) - CountCharacters(text_.substr(from, to - from));
        const size_t limit = static_cast<size_t>(characterLimit);
        // The test comes before the subtraction because limit - keep is unsigned and would wrap if
        // the text is already over the limit.
        add = keep >= limit ? std::string() : Cut(add, limit - keep);
    }
    text_ = text_.substr(0, from) + add + text_.substr(to);
    caret_ = anchor_ = from + add.size();
    Edited(old);
}

void InputField::Type(const std::string& typed) {
    if (!focused_ || !interactable) return;
    composition_.clear();
    // Without this return, input made only of control characters would delete the selection.
    if (Printable(typed).empty()) return;
    Replace(typed);
}

void InputField::Compose(const std::string& text) {
    if (!focused_ || !interactable) return;
    // Each call replaces the pending text as a whole, and an empty one removes it. The content
    // stays as it was, so onValueChanged is not raised.
    composition_ = Printable(text);
    Redraw();
}

// Returns the neighbouring character start, stopping at 0 and at the end of the text. In "aé" a
// step back from 3 gives 1, skipping the second byte of "é".
size_t InputField::Step(size_t at, int dir) const {
    if (dir < 0) {
        if (at == 0) return 0;
        --at;
        while (at > 0 && Continuation(static_cast<unsigned char>(text_[at]))) --at;
        return at;
    }
    if (at >= text_.size()) return text_.size();
    ++at;
    while (at < text_.size() && Continuation(static_cast<unsigned char>(text_[at]))) ++at;
    return at;
}

void InputField::Press(Key key) {
    if (!focused_) return;
    const bool selected = caret_ != anchor_;
    // Moves the caret. Keeping the anchor grows or shrinks the selection; otherwise the anchor
    // follows and the selection collapses.
    auto move = [this](size_t to, bool keepAnchor) {
        caret_ = to;
        if (!keepAnchor) anchor_ = to;
        blink_ = 0;
        Redraw();
    };
    switch (key) {
        case Key::Enter:
            Unfocus();
            return;
        case Key::Left:
            // With a selection, Left and Right only collapse it to its near edge and do not step
            // further.
            return move(selected ? std::min(caret_, anchor_) : Step(caret_, -1), false);
        case Key::Right:
            return move(selected ? std::max(caret_, anchor_) : Step(caret_, 1), false);
        case Key::Home:
            return move(0, false);
        case Key::End:
            return move(text_.size(), false);
        case Key::SelectLeft:
            return move(Step(caret_, -1), true);
        case Key::SelectRight:
            return move(Step(caret_, 1), true);
        case Key::SelectHome:
            return move(0, true);
        case Key::SelectEnd:
            return move(text_.size(), true);
        case Key::SelectAll:
            // The anchor goes to the start first, then the move takes the caret to the end and
            // keeps that anchor.
            anchor_ = 0;
            return move(text_.size(), true);
        default:
            break;
    }
    // The keys above still work when the field is not interactable; deleting and the clipboard do
    // not.
    if (!interactable) return;
    switch (key) {
        case Key::Backspace:
            // With nothing selected, the character before the caret becomes the selection, which
            // Replace then removes. At the start Step returns 0, so nothing changes.
            if (!selected) anchor_ = Step(caret_, -1);
            Replace("");
            break;
        case Key::Delete:
            if (!selected) anchor_ = Step(caret_, 1);
            Replace("");
            break;
        case Key::Copy:
        case Key::Cut:
            // A password never leaves its field.
            if (password || !selected) return;
            SystemServices::SetClipboardText(SelectedText());
            // The clipboard is filled first, because Replace drops the selection it is read from.
            if (key == Key::Cut) Replace("");
            break;
        case Key::Paste:
            // Pasted text passes through Printable and the character limit like typed text.
            Replace(SystemServices::ClipboardText());
            break;
        default:
            break;
    }
}

void InputField::OnPointerDown(const PointerEvent&) {
    pressed_ = interactable && isActiveAndEnabled();
}

void InputField::OnPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (!wasPressed || !e.hit || (e.hit != &node() && !e.hit->IsDescendantOf(node()))) return;
    Focus();
    // Focus puts the caret at the end, so the click position is applied after it, and only if the
    // focus was accepted.
    if (focused_) PlaceCaretAt(e.worldPosition);
}

// A click puts the caret between the two characters nearest to it.
void InputField::PlaceCaretAt(Vec2 world) {
    if (!textComponent || !textComponent->node().hasRect()) return;
    const Node& label = textComponent->node();
    // The click's distance from the label's left edge, in canvas units. PlaceCaret's slide is part
    // of the label's position, so a long, shifted text is hit correctly.
    const float x =
        (world.x - label.position().x) * Viewport::kCanvasUnitsPerWorld + label.RectSize().x / 2;
    const TextMetrics& metrics = TextMetrics::Current();
    size_t best = 0;
    // The search starts with the caret before the first character, where the text width is 0.
    float bestDistance = std::abs(x);
    for (size_t at = 0; at < text_.size();) {
        at = Step(at, 1);
        const float d = std::abs(metrics.Width(Shown(at), textComponent->fontSize) - x);
        // With boundaries at 0, 10 and 20, a click at 14 has distances 14, 4 and 6 and lands after
        // the first character. On a tie the earlier boundary stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    caret_ = anchor_ = best;
    blink_ = 0;
    Redraw();
}

}  // namespace dl
