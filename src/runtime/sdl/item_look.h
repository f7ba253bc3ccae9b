#pragma once
// What a draw item looks like on screen, as far as every back end and the change detector
// agree: the pixel box its paint can reach, and whether two items paint alike.

#include <string>

#include "platform/core/draw_list.h"
#include "platform/core/viewport.h"
#include "platform/ui/text.h"

namespace dl {

class ItemLook {
public:
    // A pixel box (y down) that holds everything the item can paint (texts get room for glyphs
    // that stand out of their rect), cut to its clip.
    static Rect PixelBounds(const DrawItem& item, const Viewport& viewport);
    // The same for an item whose text fields are given apart (a copy kept from an earlier frame).
    static Rect PixelBounds(const DrawItem& item, const std::string& text, float fontSize,
                            float outlineWidth, TextAlign align, bool shrinkToFit,
                            const Viewport& viewport);
    // Whether two items draw the same, but for a text's own fields (its string, size...).
    static bool SameDrawing(const DrawItem& a, const DrawItem& b);
};

}  // namespace dl
