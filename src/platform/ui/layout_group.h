#pragma once
// Lays the active children of a rect side by side, centred, left to right.

#include <vector>

#include "platform/core/component.h"

namespace dl {

class Node;

class HorizontalLayoutGroup : public Component {
public:
    HorizontalLayoutGroup() : Component(Kind::Layout) {}

    float spacing = 0;
    float paddingLeft = 0;
    float paddingRight = 0;
    bool childControlWidth = true;    // children get equal widths filling the rect
    bool childControlHeight = false;  // children get the rect's height
    bool childForceExpandWidth = true;

    // Positions (and, where controlled, sizes) the children; the scene calls it every frame.
    void Layout();

private:
    std::vector<Node*> kids_;  // room for the children laid out, kept from call to call
};

}  // namespace dl
