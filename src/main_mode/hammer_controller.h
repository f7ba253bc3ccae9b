#pragma once
// A hammer item: its strike animation ends by clearing a column or every block of one number.

#include "main_mode/item.h"

namespace dl {

class HammerController : public Item {
public:
    // Called by the event at the end of the hammer animation.
    void OnHammerDone();
};

}  // namespace dl
