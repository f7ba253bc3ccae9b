#pragma once
// What the advance board needs from the play screen above it: the drawing order of its canvas
// and grid picture (the tap-to-play button keeps them). The scene builder wires it.

namespace dl {

class AdvanceScreenOrder {
public:
    virtual ~AdvanceScreenOrder() = default;
    virtual void SetAdvanceSortingOrder(int value) = 0;
};

}  // namespace dl
