#pragma once
// The main board's revive: when a lane is full the revive offer opens; paid with coins or a
// video, the offer slides out, the top three rows clear and the next block comes; declined, the
// round is over.

#include <cstdint>

#include "platform/core/routine.h"

namespace dl {

class GameController;

class ReviveFlow {
public:
    explicit ReviveFlow(GameController& board) : board_(board) {}

    // The revive clearance, paid with coins (their number) or, with none, by a video.
    void Remove3Line(int32_t paidCoins = 0);
    // The offer is declined or ran out.
    void OnCancelChance();

private:
    Routine ReviveClearance();

    GameController& board_;
};

}  // namespace dl
