/*
 * Turns uneven frame times into whole rule ticks. Leftover time carries over, and a tick's clock
 * half waits for RunDueClock or, failing that, for the next tick to begin.
 */
#include "advance_mode/grid_ticker.h"

#include <algorithm>

#include "advance_mode/drag_and_merge_manager.h"

namespace dl {

void GridTicker::Update(float delta, int64_t frame, Vec2 pointer, bool held, const Show& show) {
    tickTime_ = std::min(tickTime_ + delta, 4 * GridRules::kTickSeconds);
    while (tickTime_ + 1e-6f >= GridRules::kTickSeconds) {
        tickTime_ -= GridRules::kTickSeconds;
        if (clockDue_) RunClockHalf(show);
        // Read before TickHand, which drops the selection on release; the log still needs that
        // last tick's pointer.
        holding_ = rules_.selected() != 0;
        input_.tick = ++tick_;
        input_.pointer = pointer;
        input_.held = held;
        tickFrame_ = frame;
        show(rules_.TickHand(input_));
        clockDue_ = true;
    }
}

bool GridTicker::RunDueClock(const Show& show) {
    if (!clockDue_) return false;
    RunClockHalf(show);
    return true;
}

void GridTicker::RunClockHalf(const Show& show) {
    clockDue_ = false;
    input_.playing = DragAndMergeManager::state == GameState::PLAYING;
    log_.Tick(input_, holding_);
    show(rules_.TickClock(input_.playing));
}

}  // namespace dl
