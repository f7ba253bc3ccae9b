#pragma once
// The player's server-kept coins and power-up stock.

namespace dl {

struct UserItemData {
    int destroy1Blocks = 0;
    int remove1Columns = 0;
    int remove3Line = 0;
    int coin = 0;
};

}  // namespace dl
