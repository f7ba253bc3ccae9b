#pragma once
// One advance round as the calls that made it: its random stream at the start, the start, the
// touches, the continues and the ticks with what the finger did. Runs of ticks in which nothing
// was held are kept as one entry. Replaying the log on fresh rules gives the same round.

#include <cstdint>
#include <vector>

#include "advance_mode/rules/grid_rules.h"
#include "platform/core/pcg32.h"

namespace dl {

class GridLog {
public:
    enum class Kind : uint8_t { Start, Select, Ticks, Continue };
    struct Entry {
        Kind kind = Kind::Ticks;
        int64_t tick = 0;   // the tick it happened on (the first of a run)
        int32_t value = 0;  // the start level, the touched block, or the ticks of a run
        int32_t unlocked = 0;
        Vec2 pointer;
        bool held = false;
        bool playing = true;
    };

    // A new round: the rules' stream and level as they stand before the start.
    void Begin(const GridRules& rules);
    void Start(int startLevel, int unlocked, int64_t tick);
    void Select(int handle, bool playing, int64_t tick);
    // `holding`: a block was held when the tick began; the finger matters only then.
    void Tick(const GridRules::Input& input, bool holding);
    void Continue(int64_t tick);

    const std::vector<Entry>& entries() const { return entries_; }
    // The round again, on rules at the grid's origin.
    GridRules Replay(Vec2 origin) const;

private:
    Pcg32 random_;
    int levelBefore_ = GridRules::kStartLevel;
    std::vector<Entry> entries_;
};

}  // namespace dl
