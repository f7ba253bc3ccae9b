/*
 * Records a round as an ordered list of calls and plays it back on fresh rules. Begin must run
 * before the round starts, since it saves the random stream and level that the start uses; the
 * entries then follow in call order, which Replay keeps.
 */
#include "advance_mode/rules/grid_log.h"

namespace dl {

void GridLog::Begin(const GridRules& rules) {
    random_ = rules.random();
    // StartRound draws its first two lines up to the level left from before and only then sets the
    // new one, so Replay needs the old level too.
    levelBefore_ = rules.levelMax();
    entries_.clear();
}

void GridLog::Start(int startLevel, int unlocked, int64_t tick) {
    Entry e;
    e.kind = Kind::Start;
    e.tick = tick;
    e.value = startLevel;
    e.unlocked = unlocked;
    entries_.push_back(e);
}

void GridLog::Select(int handle, bool playing, int64_t tick) {
    Entry e;
    e.kind = Kind::Select;
    e.tick = tick;
    e.value = handle;
    e.playing = playing;
    entries_.push_back(e);
}

void GridLog::Tick(const GridRules::Input& input, bool holding) {
    Entry e;
    e.kind = Kind::Ticks;
    e.tick = input.tick;
    e.value = 1;
    e.playing = input.playing;
    // With nothing held the finger has no effect on the rules, so it is left out and idle ticks
    // can share an entry.
    if (holding) {
        e.pointer = input.pointer;
        e.held = input.held;
    }
    if (!entries_.empty()) {
        Entry& last = entries_.back();
        // A run at tick 40 with value 3 covers 40 to 42: an idle tick 43 extends it, while 44 or a
        // change of playing starts a new entry.
        if (last.kind == Kind::Ticks && !holding && !last.held && last.pointer == Vec2{} &&
            last.playing == e.playing && last.tick + last.value == e.tick) {
            ++last.value;
            return;
        }
    }
    entries_.push_back(e);
}

void GridLog::Continue(int64_t tick) {
    Entry e;
    e.kind = Kind::Continue;
    e.tick = tick;
    entries_.push_back(e);
}

GridRules GridLog::Replay(Vec2 origin) const {
    GridRules rules(origin);
    rules.SetRandom(random_);
    rules.SetLevelMax(levelBefore_);
    for (const Entry& e : entries_) switch (e.kind) {
            case Kind::Start:
                rules.StartRound(e.value, e.unlocked, e.tick);
                break;
            case Kind::Select:
                rules.Select(e.value, e.playing);
                break;
            case Kind::Continue:
                rules.Continue();
                break;
            case Kind::Ticks:
                for (int32_t i = 0; i < e.value; ++i)
                    rules.Tick({e.tick + i, e.pointer, e.held, e.playing});
                break;
        }
    return rules;
}

}  // namespace dl
