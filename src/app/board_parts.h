#pragma once
// Small helpers the board's builders use to author pictures, labels and buttons.

#include <string>

#include "app/palette.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/text.h"

namespace dl::board_parts {

// A user-interface node of a size at an anchored position.
inline Node& Rect(Node& parent, const std::string& name, Vec2 size, Vec2 at = {0, 0}) {
    Node& n = parent.AddChild(name);
    n.MakeRect(size);
    n.SetAnchoredPosition(at);
    return n;
}

// A picture that lets touches through.
inline Image& Picture(Node& parent, const std::string& name, const std::string& sprite, Vec2 size,
                      Vec2 at = {0, 0}, Color color = Color::White()) {
    Image& image = Rect(parent, name, size, at).Add<Image>(color, sprite);
    image.raycastTarget = false;
    return image;
}

// A label in the game's font, light with a dark outline unless told otherwise.
inline Text& Label(Node& parent, const std::string& name, const std::string& text, float fontSize,
                   Vec2 size, Vec2 at = {0, 0}, palette::Rgba colour = palette::textLight,
                   float outline = 3) {
    Text& t = Rect(parent, name, size, at).Add<Text>(text, fontSize, palette::ToColor(colour));
    t.outlineColor = palette::ToColor(palette::textOutline);
    t.outlineWidth = outline;
    return t;
}

}  // namespace dl::board_parts
