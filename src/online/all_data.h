#pragma once
// The answer of the item download: the player's items under "data".

#include "online/user_item_data.h"

namespace dl {

struct AllData {
    UserItemData data;
};

}  // namespace dl
