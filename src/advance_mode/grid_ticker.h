#pragma once
// The advance grid's time: its rules step in ticks of 1/60 s whatever the frame rate, and a
// long stall is not made up. Each tick has two halves, as the time line always has: the hand
// (the held block follows the pointer), run in the grid's update, and the clock (the time line,
// falls and rises), run after every behaviour's update of the frame; a frame with more than one
// tick runs the others whole. The clock half is logged before the rules take it.

#include <cstdint>
#include <functional>
#include <vector>

#include "advance_mode/rules/grid_log.h"
#include "advance_mode/rules/grid_rules.h"

namespace dl {

class GridTicker {
public:
    // What the screen does with a half tick's steps.
    using Show = std::function<void(const std::vector<GridRules::Step>&)>;

    GridTicker(GridRules& rules, GridLog& log) : rules_(rules), log_(log) {}

    // A frame's time: the hand half of each tick it completes (and the clock half of each but
    // the last), the pointer as the frame has it.
    void Update(float delta, int64_t frame, Vec2 pointer, bool held, const Show& show);
    // The clock half of the frame's last tick, when it waits. Whether it ran.
    bool RunDueClock(const Show& show);
    // The tick a call made now belongs to: this frame's, or the next if this frame's has run.
    int64_t ActionTick(int64_t frame) const { return tickFrame_ == frame ? tick_ : tick_ + 1; }

private:
    void RunClockHalf(const Show& show);

    GridRules& rules_;
    GridLog& log_;
    int64_t tick_ = 0;
    int64_t tickFrame_ = -1;  // the frame of the last tick
    float tickTime_ = 0;      // time not yet ticked
    bool clockDue_ = false;   // this frame's tick waits for its clock half
    GridRules::Input input_;  // the hand's half of it
    bool holding_ = false;    // a block was held when it began
};

}  // namespace dl
