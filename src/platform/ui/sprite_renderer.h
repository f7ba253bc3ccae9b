#pragma once
// A world-space picture centred on its node, with its own sorting order.

#include <string>

#include "platform/core/component.h"
#include "platform/core/geometry.h"

namespace dl {

class SpriteRenderer : public Component {
public:
    std::string sprite;  // asset path; empty: a plain rounded square
    Color color = Color::White();
    Vec2 size{1, 1};  // world units
    float cornerRadius = 0;
    int sortingOrder = 0;

    SpriteRenderer() = default;
    SpriteRenderer(std::string s, Vec2 sz, Color c = Color::White())
        : sprite(std::move(s)), color(c), size(sz) {}
};

}  // namespace dl
