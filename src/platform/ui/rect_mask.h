#pragma once
// The children of a node with this part are painted and hit only inside its rect; painted only
// inside its rounded shape too, where it has rounded corners like the face it masks.

#include "platform/core/component.h"
#include "platform/core/geometry.h"

namespace dl {

class RectMask : public Component {
public:
    // The radii of the rect's rounded corners along x and y, in the node's units (a stretched
    // sprite's corners are ellipses); zero: square corners. Hits are taken in the whole rect.
    Vec2 cornerRadius{0, 0};
};

}  // namespace dl
