#pragma once
// Lets the panels that greet the player at launch come in one after the other, so that only one
// of them is in front at a time.

#include <deque>
#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/single_instance.h"

namespace dl {

class UIAnimation;

// The consent screen, the other-games page and the home rate strip would all slide in at scene
// start, over each other and under the intro splash. Each puts its show in line here instead;
// the line waits while it is held (the splash holds it while it covers the screen) and while
// the panel shown last is still up, then shows the next one.
class PanelQueue : public Behaviour, public SingleInstance<PanelQueue> {
public:
    // The turns at launch, first to last, whatever order the screens start in.
    static constexpr int kConsentTurn = 0;
    static constexpr int kOtherGamesTurn = 1;
    static constexpr int kAccountNoticeTurn = 2;  // "activate your account", after a login
    static constexpr int kHomeStripTurn = 3;

    // Puts panel's show in line at its turn (after those of the same turn already in line).
    // blocks: the next one waits until this panel is hidden again (a strip that stays on the
    // home screen does not block). Without a queue in the scene the show runs at once.
    static void ShowInTurn(UIAnimation& panel, int turn, std::function<void()> show,
                           bool blocks = true);

    void Hold();
    void Release();
    bool idle() const { return entries_.empty() && !front_; }

protected:
    void OnUpdate() override;

private:
    struct Entry {
        UIAnimation* panel;
        int turn;
        std::function<void()> show;
        bool blocks;
    };
    static bool IsUp(const UIAnimation& panel);

    std::deque<Entry> entries_;
    UIAnimation* front_ = nullptr;  // the blocking panel shown last, while it is up
    int holds_ = 0;
};

}  // namespace dl
