#pragma once
// Hands the advance board's drawing-order requests to the tap-to-play button, which keeps the
// order of the advance canvas and of the grid picture.

#include "advance_mode/advance_screen_order.h"

namespace dl {

class StartButtonOrder : public AdvanceScreenOrder {
public:
    void SetAdvanceSortingOrder(int value) override;
};

}  // namespace dl
