#pragma once
// A user-interface label drawn with the game's font inside its node's rect.

#include <string>

#include "platform/core/component.h"
#include "platform/core/geometry.h"

namespace dl {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    float fontSize = 48;  // in the node's units (canvas units on the canvas)
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    Color outlineColor = Color{0, 0, 0, 0.6f};
    float outlineWidth = 0;  // 0: no outline
    bool raycastTarget = false;
    bool shrinkToFit = true;  // scale down a line that is wider than the rect
    // Break the text at spaces into lines as wide as the rect, and scale it down only while the
    // lines are taller than the rect, to no less than minFontSize (0: no limit).
    bool wrap = false;
    float minFontSize = 0;

    Text() = default;
    Text(std::string t, float size, Color c = Color::White())
        : text(std::move(t)), fontSize(size), color(c) {}
};

}  // namespace dl
