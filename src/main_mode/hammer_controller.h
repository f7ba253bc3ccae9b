#pragma once
// A hammer item: its strike animation ends by clearing a column or every block of one number.

#include <optional>

#include "main_mode/item.h"
#include "platform/core/geometry.h"

namespace dl {

class GameController;

class HammerController : public Item {
public:
    // The board it strikes, wired by the scene's builder.
    GameController* board = nullptr;

    // Called by the event at the end of the hammer animation.
    void OnHammerDone();

    // Where the column hammer strikes, in world units: over the top of the chosen lane's stack
    // (or low in an empty lane). None while no lane is chosen.
    std::optional<Vec2> ColumnStrikePoint() const;
};

}  // namespace dl
