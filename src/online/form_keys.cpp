/*
 * Gives a form keyboard control: Tab and BackTab move the focus, Enter presses the confirm button
 * and Escape the close button. Each key passes the check in OnKey first, so of several stacked
 * sibling forms only the front one reacts.
 */
#include "online/form_keys.h"

#include "online/loading_overlay.h"
#include "online/manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"

namespace dl {

namespace {

void Press(Button* button) {
    // A key obeys the button's state: when the button is disabled or hidden, nothing happens.
    if (button && button->interactable && button->node().activeInHierarchy())
        button->onClick.Invoke();
}

}  // namespace

void FormKeys::OnCreate() {
    onKey_ = scene().onKeyDown.Join([this](Key key) { OnKey(key); });
}

bool FormKeys::Shown() const {
    return node().ChildCount() > 0 && node().Child(0).activeInHierarchy();
}

bool FormKeys::Topmost() const {
    const Node* parent = node().parent();
    if (!parent) return true;
    // Later siblings count as lying in front; only those with a FormKeys that is shown block this
    // one.
    for (size_t i = static_cast<size_t>(node().SiblingIndex()) + 1; i < parent->ChildCount(); ++i)
        if (const FormKeys* later = parent->Child(i).Get<FormKeys>(); later && later->Shown())
            return false;
    return true;
}

void FormKeys::MoveFocus(int step) {
    std::vector<InputField*> usable;
    for (InputField* f : fields)
        if (f && f->interactable && f->isActiveAndEnabled()) usable.push_back(f);
    if (usable.empty()) return;
    int at = -1;
    for (size_t i = 0; i < usable.size(); ++i)
        if (usable[i]->focused()) at = static_cast<int>(i);
    const int n = static_cast<int>(usable.size());
    // With nothing focused, Tab starts at the first field and BackTab at the last. Otherwise the
    // focus wraps: of 3 fields, a step of -1 from 0 gives (-1 + 3) % 3 = 2.
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    if (at >= 0) usable[static_cast<size_t>(at)]->Unfocus();
    usable[static_cast<size_t>(next)]->Focus();
}

void FormKeys::OnKey(Key key) {
    if (!Shown() || !Topmost() || Manager::Overlay().shown()) return;
    switch (key) {
        case Key::Tab:
            MoveFocus(1);
            break;
        case Key::BackTab:
            MoveFocus(-1);
            break;
        case Key::Enter:
            Press(confirmFor ? confirmFor() : confirm);
            break;
        case Key::Escape:
            for (InputField* f : fields)
                if (f && f->focused()) f->Unfocus();
            Press(close);
            break;
        default:
            break;
    }
}

}  // namespace dl
