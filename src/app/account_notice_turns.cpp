/*
 * Queues an account notice in the shared panel queue under the account notice turn.
 */
#include "app/account_notice_turns.h"

#include "menus/panel_queue.h"

namespace dl {

void AccountNoticeTurns::ShowInTurn(UIAnimation& panel, std::function<void()> show) {
    PanelQueue::ShowInTurn(panel, PanelQueue::kAccountNoticeTurn, std::move(show));
}

}  // namespace dl
