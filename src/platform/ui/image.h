#pragma once
// A user-interface picture filling its node's rect: a sprite (SVG asset name) tinted by a
// colour, or a rounded rectangle in that colour when no sprite is set. It can take pointer
// hits (raycast target).

#include <string>

#include "platform/core/component.h"
#include "platform/core/geometry.h"

namespace dl {

class Image : public Component {
public:
    Color color = Color::White();
    std::string sprite;      // asset path below assets/, e.g. "ui/panel.svg"; empty: a plain shape
    float cornerRadius = 0;  // for plain shapes, in the node's units
    bool raycastTarget = true;  // takes pointer hits while enabled and active
    float fillAmount = 1;       // 0..1: draws only the left part (horizontal fill from the left)
    bool preserveAspect = false;

    Image() = default;
    explicit Image(Color c, std::string spriteName = {}, float radius = 0)
        : color(c), sprite(std::move(spriteName)), cornerRadius(radius) {}
};

}  // namespace dl
