#pragma once
// Stacks the active children of a rect from its top down, centred across, and can fit its height to
// them.

#include "platform/core/behaviour.h"

namespace dl {

// Lays out after the updates of each frame (late update), so rows added during a frame are in
// place when it is drawn. Each child is anchored to the top centre of this rect. With
// fitHeight, this rect's height becomes the stack's (padding included), which is what a
// scroll view's content needs; it applies to a rect that is not stretched vertically. Give
// the rect a top pivot so that it grows downwards.
class VerticalLayoutGroup : public Behaviour {
public:
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    bool fitHeight = true;

    void Layout();

protected:
    void OnLateUpdate() override { Layout(); }
};

}  // namespace dl
