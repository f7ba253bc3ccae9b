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
    // Where a mask with rounded corners cut it: the item is also cut to this world box with its
    // corners rounded by these radii (world units; zero: no such cut).
    Rect roundClip;
    Vec2 roundCorner{0, 0};

    // Every field back to its default (a field added above goes here too), keeping the room of
    // the sprite's name for the next one: a draw list reuses its items from frame to frame.
    void Reset() {
        kind = Kind::Image;
        node = nullptr;
        world = {};
        local = {};
        color = {};
        sprite.clear();
        cornerRadius = 0;
        fillAmount = 1;
        preserveAspect = false;
        text = nullptr;
        sortingOrder = 0;
        clipped = false;
        clip = {};
        roundClip = {};
        roundCorner = {0, 0};
    }
    bool RoundCut() const { return clipped && roundCorner.x > 0 && roundCorner.y > 0; }
};

// Components that paint more than one item (particles, trails) implement this.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void AppendDrawItems(std::vector<DrawItem>& out, int sortingOrder) const = 0;
};

}  // namespace dl
