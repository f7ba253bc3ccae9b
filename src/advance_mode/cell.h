#pragma once
// One cell of the advance grid: its column and row, its four neighbours and the block in it.

#include "platform/core/component.h"

namespace dl {

class BlockGame1;
class GameplayControl;

class Cell : public Component {
public:
    Cell* cellUp = nullptr;
    Cell* cellDown = nullptr;
    Cell* cellLeft = nullptr;
    Cell* cellRight = nullptr;
    int x = 0;  // column, 0 left
    int y = 0;  // row, 0 bottom
    BlockGame1* block = nullptr;

    // Fills the neighbours from the grid of GameplayControl.
    void GetAroundCell(const GameplayControl& grid);
};

}  // namespace dl
