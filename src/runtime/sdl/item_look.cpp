#include "runtime/sdl/item_look.h"

#include <algorithm>
#include <cmath>

namespace dl {

namespace {

bool SameAffine(const Affine& a, const Affine& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.xMin == b.xMin && a.yMin == b.yMin && a.width == b.width && a.height == b.height;
}

}  // namespace

bool ItemLook::SameDrawing(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && SameAffine(a.world, b.world) && SameRect(a.local, b.local) &&
           a.color == b.color && a.sprite == b.sprite && a.cornerRadius == b.cornerRadius &&
           a.fillAmount == b.fillAmount && a.preserveAspect == b.preserveAspect &&
           a.sortingOrder == b.sortingOrder && a.clipped == b.clipped &&
           (!a.clipped || SameRect(a.clip, b.clip)) && a.roundCorner == b.roundCorner &&
           (a.roundCorner == Vec2{0, 0} || SameRect(a.roundClip, b.roundClip));
}

Rect ItemLook::PixelBounds(const DrawItem& item, const Viewport& viewport) {
    // Without copying the item into a look: this runs for every item of every painted frame.
    static const std::string kNoText;
    const Text* t = item.text;
    return PixelBounds(item, t ? t->text : kNoText, t ? t->fontSize : 0, t ? t->outlineWidth : 0,
                       t ? t->align : TextAlign::Center, t && (t->shrinkToFit || t->wrap),
                       viewport);
}

Rect ItemLook::PixelBounds(const DrawItem& item, const std::string& text, float fontSize,
                           float outlineWidth, TextAlign align, bool shrinkToFit,
                           const Viewport& viewport) {
    Rect local = item.local;
    if (item.kind == DrawItem::Kind::Text) {
        // Glyphs and outline may stand out of a low rect: a line is at most 1.25 em high (the
        // font's ascent and descent make 1.17 em), a tenth of an em more for a rendering of
        // another size drawn scaled. Sideways a rendering may stand out by an em and its
        // outline; an unshrunk line out of a narrow rect by at most 1.1 em a character (no glyph
        // of the font is wider) on the side it grows to.
        const float spill = fontSize + 2 * outlineWidth;
        size_t lines = 1;
        float wide = local.width;
        size_t longest = 0, run = 0;
        for (const char c : text) {
            if (c == '\n') {
                run = 0;
                ++lines;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                longest = std::max(longest, ++run);
            }
        }
        if (!shrinkToFit) wide = std::max(wide, static_cast<float>(longest) * fontSize * 1.1f);
        const float high = static_cast<float>(lines) * 1.25f * fontSize + 2 * outlineWidth;
        const float rise = std::max(0.f, (high - local.height) / 2) + 0.1f * fontSize;
        float x0 = local.xMin;
        if (align == TextAlign::Center) x0 = local.xMin + (local.width - wide) / 2;
        if (align == TextAlign::Right) x0 = local.xMin + local.width - wide;
        local = {x0 - spill, local.yMin - rise, wide + 2 * spill, local.height + 2 * rise};
    }
    const Vec2 corners[4] = {{local.xMin, local.yMin},
                             {local.xMin + local.width, local.yMin},
                             {local.xMin, local.yMin + local.height},
                             {local.xMin + local.width, local.yMin + local.height}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& c : corners) {
        const Vec2 p = viewport.WorldToScreen(item.world.Apply(c));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (item.clipped) {
        // Nothing is painted outside the clip (y up in the world, y down on the screen).
        const Vec2 topLeft =
            viewport.WorldToScreen({item.clip.xMin, item.clip.yMin + item.clip.height});
        const Vec2 bottomRight =
            viewport.WorldToScreen({item.clip.xMin + item.clip.width, item.clip.yMin});
        x0 = std::max(x0, std::floor(topLeft.x) - 1);
        y0 = std::max(y0, std::floor(topLeft.y) - 1);
        x1 = std::min(x1, std::ceil(bottomRight.x) + 1);
        y1 = std::min(y1, std::ceil(bottomRight.y) + 1);
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    }
    // Room for rounding and smoothed edges.
    return {std::floor(x0) - 2, std::floor(y0) - 2, std::ceil(x1) - std::floor(x0) + 4,
            std::ceil(y1) - std::floor(y0) + 4};
}

}  // namespace dl
