#pragma once
// How an on/off switch's button face looks in either state, so that off never looks like on.

#include <string>

#include "platform/core/geometry.h"

namespace dl {

class Image;

struct SwitchFace {
    Image* face = nullptr;  // the button's own image
    std::string onSprite, offSprite;
    Color offTint = Color::White();  // the off face's colour (a plain face tinted grey)

    void Draw(bool on) const;
};

}  // namespace dl
