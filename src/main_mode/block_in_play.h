#pragma once
// The block in play on the main board, from its grow-in to its landing: the lane it is steered
// to by touch or keys, its fall (held while the pause, an armed power-up, a pending coin reward
// or a column sweep holds it), and its landing, which hands the chain the rules work out to the
// board's playback.

#include "platform/core/input.h"
#include "platform/core/live_ref.h"
#include "platform/core/routine.h"

namespace dl {

class Block;
class GameController;
class Lane;

class BlockInPlay {
public:
    explicit BlockInPlay(GameController& board) : board_(board) {}

    // Growing in or falling; null between landing and spawn.
    Block* current = nullptr;

    // The next block grows in over the current lane, unless one is in play already.
    void Spawn();
    // It aims again at the top of its lane, which a power-up may have lowered.
    void ReAim();

    // Lane input: press, slide onto, release.
    void OnLanePointerDown(Lane& lane);
    void OnLanePointerEnter(Lane& lane);
    void OnLanePointerUp();
    // Desktop keys: left and right slide one lane, down and space release, P and Escape pause.
    void OnKey(Key key);

private:
    // Aims a block at the top of the current lane.
    void Aim(Block& block);
    // Moves the block over a lane and aims it at that lane's top.
    void FollowLane(Lane* lane);
    // It falls one step a frame while nothing holds it, and lands on arrival. Runs on the round,
    // so a restart ends it.
    Routine Fall(LiveRef<Block> block);
    // It has arrived: it lands on the current lane, unless that lane is full of another value.
    void Land();

    GameController& board_;
};

}  // namespace dl
