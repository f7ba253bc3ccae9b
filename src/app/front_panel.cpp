/*
 * Works out which registered panel is in front, lets its cover alone dim the screen and gives it
 * the keyboard. Panels are registered first; the start then numbers them in tree order and notes
 * their covers' colours, which later comparisons and dimming rely on. Key presses are just queued
 * as they arrive. Each late update sets the covers, works off the queue against the panel in front
 * and finally places the focus ring.
 */
#include "app/front_panel.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "feedback/audio_manager.h"
#include "menus/intro_img.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace dl {

// Call it before OnStart, which fills in the index, cover and authored colour of the entries
// present then. A button may be null: its key then does nothing.
void FrontPanel::Register(Node& root, Button* escape, Button* enter, bool dims, Button* enterElse) {
    Entry e;
    e.root = &root;
    e.escape = escape;
    e.enter = enter;
    e.enterElse = enterElse;
    e.dims = dims;
    entries_.push_back(e);
}

void FrontPanel::OnStart() {
    // Drawing order within one canvas is the order of the tree.
    int next = 0;
    // Numbers the nodes depth first, parents before children, so a later number is drawn on top.
    // The numbers are taken once and don't follow nodes moved later.
    std::function<void(Node&)> walk = [&](Node& n) {
        for (Entry& e : entries_)
            if (e.root == &n) e.index = next;
        ++next;
        for (size_t i = 0; i < n.ChildCount(); ++i) walk(n.Child(i));
    };
    walk(scene().root());
    for (Entry& e : entries_) {
        e.cover = e.root->Get<Image>();
        if (e.cover) e.authored = e.cover->color;
    }
    keyDown_ = scene().onKeyDown.Join([this](Key key) {
        if (key == Key::Escape || key == Key::Enter || key == Key::Tab || key == Key::BackTab)
            keys_.push_back(key);
    });
    if (focusRing) focusRing->SetActive(false);
}

// The nearest canvas counts, starting at the node itself, so a panel on a nested canvas is ranked
// by that canvas's order.
int FrontPanel::CanvasOrder(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (const Canvas* canvas = n->Get<Canvas>()) return canvas->sortingOrder;
    return 0;
}

// The canvas order decides first and the tree index breaks ties: order 5 with index 10 stands
// above order 0 with index 90.
bool FrontPanel::Above(const Entry& a, const Entry& b) const {
    const int oa = CanvasOrder(*a.root), ob = CanvasOrder(*b.root);
    return oa != ob ? oa > ob : a.index > b.index;
}

// Up: its cover is on and it stands in view (the loading overlay is never hidden, only moved
// far away).
bool FrontPanel::IsUp(const Entry& e) {
    // The cheap test first: a hidden panel's cover is off.
    if (!e.cover || !e.cover->enabled() || !e.root->activeInHierarchy()) return false;
    const Vec2 at = e.root->position();
    return std::abs(at.x) < 50 && std::abs(at.y) < 50;
}

const FrontPanel::Entry* FrontPanel::Top() const {
    const Entry* top = nullptr;
    for (const Entry& e : entries_)
        if (IsUp(e) && (!top || Above(e, *top))) top = &e;
    return top;
}

// The front panel once its content has stopped sliding, within 0.05 of x = 0. While it slides the
// result is null, so keys don't fall through to a panel below.
const FrontPanel::Entry* FrontPanel::Resting() const {
    // Nothing under the splash takes a key.
    if (IntroImg::instance) return nullptr;
    const Entry* top = Top();
    if (!top || top->root->ChildCount() == 0) return nullptr;
    const Node& content = top->root->Child(0);
    if (!content.activeInHierarchy() || std::abs(content.position().x) > 0.05f) return nullptr;
    return top;
}

bool FrontPanel::Usable(const Button* button) {
    return button && button->interactable && button->node().activeInHierarchy();
}

bool FrontPanel::Press(Button* button) {
    if (!Usable(button)) return false;
    AudioManager::OnButtonClick();
    button->onClick.Invoke();
    return true;
}

void FrontPanel::OnLateUpdate() {
    // The front panel's cover dims; the see-through covers below it go clear.
    const Entry* frontDim = nullptr;
    for (const Entry& e : entries_)
        if (e.dims && IsUp(e) && (!frontDim || Above(e, *frontDim))) frontDim = &e;
    for (Entry& e : entries_) {
        if (!e.dims || !e.cover) continue;
        // Computed afresh from the authored colour each frame, so nothing adds up. Just the alpha
        // changes; the cover stays enabled, which IsUp needs to go on counting the panel as up.
        const bool clear = frontDim && &e != frontDim && IsUp(e);
        e.cover->color = clear ? e.authored.WithAlpha(0) : e.authored;
    }

    // The queue is emptied before any button is pressed, so keys that arrive during a handler wait
    // for the next frame.
    std::vector<Key> keys = std::move(keys_);
    keys_.clear();
    for (Key key : keys) {
        // Asked again for each key, since the press before it may have closed or opened a panel.
        const Entry* front = Resting();
        if (front != focusPanel_) focused_ = nullptr;
        // Panels without keys of their own here (the account forms) handle them themselves.
        if (!front || (!front->escape && !front->enter)) continue;
        if (key == Key::Tab || key == Key::BackTab) {
            MoveFocus(*front, key == Key::Tab ? 1 : -1);
        } else if (key == Key::Enter) {
            // Enter takes the focused button first, then the panel's enter button, then enterElse,
            // which Press ignores if it is null or unusable.
            Press(Usable(focused_)       ? focused_
                  : Usable(front->enter) ? front->enter
                                         : front->enterElse);
        } else {
            Press(front->escape);
        }
    }
    DrawFocus();
}

// The next (or previous) usable button of the panel, in the order of the tree, round in a ring.
void FrontPanel::MoveFocus(const Entry& front, int step) {
    // Collected anew on each step, so buttons hidden or disabled since the last one drop out of
    // the ring.
    std::vector<Button*> buttons;
    std::function<void(Node&)> walk = [&](Node& n) {
        if (Button* b = n.Get<Button>(); Usable(b)) buttons.push_back(b);
        for (size_t i = 0; i < n.ChildCount(); ++i) walk(n.Child(i));
    };
    if (front.root->ChildCount() > 0) walk(front.root->Child(0));
    if (buttons.empty()) return;
    const auto at = std::find(buttons.begin(), buttons.end(), focused_);
    const int n = static_cast<int>(buttons.size());
    // Without a focused button in the list, Tab starts at the first and BackTab at the last.
    // Adding n keeps the index from going negative: with three buttons, a step back from 0 gives
    // (0 - 1 + 3) % 3 = 2.
    int next = at == buttons.end() ? (step > 0 ? 0 : n - 1)
                                   : (static_cast<int>(at - buttons.begin()) + step + n) % n;
    focusPanel_ = &front;
    focused_ = buttons[static_cast<size_t>(next)];
}

void FrontPanel::DrawFocus() {
    if (!focusRing) return;
    // The focus is dropped, not just hidden, once its panel is no longer the resting one or its
    // button can't be used.
    if (focused_ && (Resting() != focusPanel_ || !Usable(focused_))) focused_ = nullptr;
    focusRing->SetActive(focused_ != nullptr);
    if (!focused_) return;
    const Node& target = focused_->node();
    focusRing->SetPosition(target.position());
    focusRing->SetSize(target.RectSize() + Vec2{kFocusMargin, kFocusMargin});
}

}  // namespace dl
