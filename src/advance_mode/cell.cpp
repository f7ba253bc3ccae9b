/*
 * Links a cell to its four neighbours through the grid's table, indexed by column and then row, so
 * the table must be filled before the cells are linked.
 */
#include "advance_mode/cell.h"

#include "advance_mode/gameplay_control.h"

namespace dl {

void Cell::GetAroundCell(const GameplayControl& grid) {
    const GameplayControl* gc = &grid;
    // Bounds come from the table's real sizes, so a position outside it gives null instead of a
    // bad read.
    auto at = [gc](int cx, int cy) -> Cell* {
        if (cx < 0 || cy < 0 || cx >= static_cast<int>(gc->Cells.size())) return nullptr;
        const auto& column = gc->Cells[static_cast<size_t>(cx)];
        if (cy >= static_cast<int>(column.size())) return nullptr;
        return column[static_cast<size_t>(cy)];
    };
    cellUp = y < gc->boardH - 1 ? at(x, y + 1) : nullptr;
    cellDown = y >= 1 ? at(x, y - 1) : nullptr;
    cellLeft = x >= 1 ? at(x - 1, y) : nullptr;
    cellRight = x < gc->boardW - 1 ? at(x + 1, y) : nullptr;
}

}  // namespace dl
