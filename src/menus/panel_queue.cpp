/*
 * Keeps the waiting shows sorted by turn and runs them from the front until a blocking one takes
 * the screen. ShowInTurn fills the line; OnUpdate drains it once no hold, full-screen ad or
 * visible front panel stands in the way.
 */
#include "menus/panel_queue.h"

#include <algorithm>

#include "ad_networks/ad_presenter.h"
#include "feedback/ui_animation.h"
#include "platform/core/node.h"
#include "platform/ui/image.h"

namespace dl {

void PanelQueue::ShowInTurn(UIAnimation& panel, int turn, std::function<void()> show, bool blocks) {
    if (!instance) {
        show();
        return;
    }
    std::deque<Entry>& line = instance->entries_;
    // Finds the first entry with a greater turn, so equal turns keep their order of arrival: turn
    // 1 put into 0, 1, 3 lands just before the 3.
    auto at =
        std::find_if(line.begin(), line.end(), [turn](const Entry& e) { return e.turn > turn; });
    line.insert(at, {&panel, turn, std::move(show), blocks});
}

void PanelQueue::Hold() {
    ++holds_;
}

void PanelQueue::Release() {
    // A Release without a matching Hold is ignored, so the count never drops below zero.
    if (holds_ > 0) --holds_;
}

bool PanelQueue::IsUp(const UIAnimation& panel) {
    return (panel.mainChild && panel.mainChild->activeSelf()) ||
           (panel.coverImg && panel.coverImg->enabled());
}

void PanelQueue::OnUpdate() {
    if (holds_ > 0) return;
    // Nothing slides in under a full-screen ad (the one the other-games page brings).
    if (const AdPresenter* ad = AdPresenter::Current(); ad && ad->IsShowingFullScreen()) return;
    if (front_ && IsUp(*front_)) return;
    front_ = nullptr;
    while (!entries_.empty()) {
        // Moved out of the line before it runs, so a show that itself calls ShowInTurn cannot
        // disturb this entry.
        Entry next = std::move(entries_.front());
        entries_.pop_front();
        next.show();
        if (next.blocks) {
            // The next update tests this panel with IsUp; one that its show left hidden does not
            // hold up the line.
            front_ = next.panel;
            return;
        }
    }
}

}  // namespace dl
