#pragma once
// Plays a landing's chain on the board: the rules have worked it out as steps, and each step is
// shown once the animation of the one before has completed (the blocks taken in fly into the
// growing one, the score notice rises, the lanes settle), up to the chain's end, which opens
// the coin reward, plays the warning, offers the revive or asks for the next block.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "main_mode/rules/board_step.h"
#include "platform/core/live_ref.h"
#include "platform/core/routine.h"

namespace dl {

class Block;
class GameController;
class Lane;

class ChainPlayback {
public:
    explicit ChainPlayback(GameController& board) : board_(board) {}

    // Plays the chain's steps from `index` on.
    void Play(std::shared_ptr<std::vector<BoardStep>> chain, size_t index);
    // The warning of a lane one short of full is showing.
    bool warning() const { return warning_; }
    // A restart or a return home stops the warning's sound and gradient.
    void StopWarning();

private:
    // What one merge step's callbacks share.
    struct MergeStep {
        bool doesMergedComplet = false;
        Lane* currLane = nullptr;
        bool ableToMoveDown = false;
        LiveRef<Block> mainBlock;
        std::shared_ptr<std::vector<BoardStep>> chain;  // the landing's steps
        size_t index = 0;                               // this step's place among them
    };

    void OnAbsorbedArrived(const std::shared_ptr<MergeStep>& step, Block* absorbed);
    void CompleteMergeStep(const std::shared_ptr<MergeStep>& step);
    void MoveDown(Block* blockToMove, float start, float end, std::function<void()> actionOnDone);
    void EndOfChain(const BoardStep& end);
    void DoWarning();
    // A chain's end opens the coin-reward panel or the revive offer a moment later, and never
    // under the pause panel: a pause meanwhile holds it back until the player has resumed.
    Routine OpenAfterChainEnd(std::function<void()> open);

    GameController& board_;
    bool warning_ = false;
};

}  // namespace dl
