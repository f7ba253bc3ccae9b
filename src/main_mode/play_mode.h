#pragma once
// The mode chosen for the play screen: 0 the lane-merge main mode, 1 the rising-grid advance mode.

#include "platform/core/class_wide.h"

namespace dl {

// The mode selection writes it; the boards and the play-screen panels read it. It lives here,
// below the menus, so that the boards can read it without knowing the menu screens.
class PlayMode {
public:
    static constexpr int kMain = 0;
    static constexpr int kAdvance = 1;
    static inline ClassWide<int> mode{kMain};
};

}  // namespace dl
