#pragma once
// What one action did on the main board, as plain steps in the order they happen, for the board
// scene to play as animation and for a replay to compare.

#include <cstdint>
#include <vector>

namespace dl {

struct LaneCell {
    int32_t lane = 0;
    int32_t row = 0;
    bool operator==(const LaneCell&) const = default;
};

// How a chain ends, and what comes next.
enum class ChainEnd {
    NextBlock,    // the next block at once
    Warning,      // a lane is one short of full: a warning, then the next block
    ReviveOffer,  // a lane is full: the revive offer
    CoinReward,   // a milestone: the coin-reward panel, then the next block
};

struct BoardStep {
    enum class Kind {
        Spawn,     // value: the block in play; next: the value after it
        Land,      // at: where the block came to rest; value
        Merge,     // at: the growing block; absorbed flies into it; value: its new value
        Handover,  // at: a block that fell into a gap takes the chain over
        EndChain,  // at: the chain's last block; value: the chain's largest; combo; end
        Remove,    // at: a block a power-up or the revive takes away (rows as before this step)
    };
    Kind kind = Kind::Land;
    LaneCell at;
    int32_t value = 0;
    int32_t next = 0;
    // Merge: the blocks taken in, the one below first; whether the growing block then moves one
    // row down into the place of the one below; the side lanes whose blocks fall into gaps.
    std::vector<LaneCell> absorbed;
    bool movesDown = false;
    std::vector<int32_t> settling;
    int32_t score = 0;  // the round's score after this step
    int32_t combo = 0;  // EndChain: the merge steps of the chain
    int32_t coins = 0;  // EndChain with a milestone: the coins it grants
    ChainEnd end = ChainEnd::NextBlock;
    bool operator==(const BoardStep&) const = default;
};

struct Steps {
    bool ok = true;  // false: the action was refused and changed nothing
    std::vector<BoardStep> steps;
};

}  // namespace dl
