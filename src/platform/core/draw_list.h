#pragma once
// What one frame shows: drawables in the order they are painted (ascending sorting order,
// then hierarchy order). The runtime turns it into pixels; the rules never see pixels.

#include <string>
#include <vector>

#include "platform/core/geometry.h"

namespace dl {

class Node;
class Text;

struct DrawItem {
    enum class Kind { Image, Text, Sprite, Quad };
    Kind kind = Kind::Image;
    const Node* node = nullptr;
    Affine world;  // node units to world units
    Rect local;    // the area to paint, in node units
    Color color;
    std::string sprite;  // asset path or empty for a plain rounded rectangle
    float cornerRadius = 0;
    float fillAmount = 1;
    bool preserveAspect = false;
    const Text* text = nullptr;  // for Kind::Text
    int sortingOrder = 0;
    bool clipped = false;
    Rect clip;  // world-space box that the item is cut to
};

// Components that paint more than one item (particles, trails) implement this.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void AppendDrawItems(std::vector<DrawItem>& out, int sortingOrder) const = 0;
};

}  // namespace dl
