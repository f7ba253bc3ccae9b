#pragma once
// The small helpers every scene builder authors its nodes with: rects, pictures, labels, panel
// roots and cards, and the game's buttons.

#include <string>

#include "app/palette.h"
#include "platform/core/geometry.h"
#include "platform/ui/text.h"

namespace dl {
class Button;
class Image;
class Node;
}  // namespace dl

namespace dl::kit {

// A user-interface node of a size at an anchored position.
Node& Box(Node& parent, const std::string& name, Vec2 size, Vec2 at = {0, 0});

// A picture that lets touches through. An empty sprite draws a plain rect in the tint.
Image& Picture(Node& parent, const std::string& name, const std::string& sprite, Vec2 size,
               Vec2 at = {0, 0}, Color tint = Color::White());

// A plain label in one colour.
Text& Label(Node& parent, const std::string& name, const std::string& text, float fontSize,
            palette::Rgba colour, Vec2 box, Vec2 at, TextAlign align = TextAlign::Center);

// Smallest font size of a wrapping text, in canvas units: 17 pixels on the default window.
inline constexpr float kLeastLegible = 34;

// The label breaks into lines as wide as its box and shrinks only while they stand taller than
// it, to no less than least: for notices and hints, whose texts vary.
Text& Wrapping(Text& label, float least = kLeastLegible);

// A label with the game's dark outline around it, light unless told otherwise.
Text& OutlinedLabel(Node& parent, const std::string& name, const std::string& text, float fontSize,
                    Vec2 box, Vec2 at, palette::Rgba colour = palette::textLight,
                    float outline = 3);

// A full-screen panel root. Its own image is the cover that takes the touches meant for what
// lies below; its first child is the content that slides.
Node& PanelRoot(Node& parent, const std::string& name, palette::Rgba cover = palette::dimCover);

// A full-screen panel root with a clear cover that lets the touches through.
Node& ClearPanelRoot(Node& parent, const std::string& name);

// A panel's card: the root's child "Content" on the panel sprite.
Node& Card(Node& root, Vec2 size, Vec2 at = {0, 0});

// The ribbon across the top of a card, with the title on it.
void Ribbon(Node& card, const std::string& title);

// A round button: its sprite with the icon a little above the middle. iconImage, when given,
// receives the icon's image.
Button& RoundButton(Node& parent, const std::string& name, const std::string& sprite,
                    const std::string& icon, float size, Vec2 at, Image** iconImage = nullptr);

// A wide button with a shine strip swept across it (clipped to the button) and an outlined
// label of fontScale times its height. label, when given, receives the label.
Button& WideButton(Node& parent, const std::string& name, const std::string& sprite,
                   const std::string& text, Vec2 size, Vec2 at, Text** label = nullptr,
                   float fontScale = 0.4f);

// A wide button as above with an icon on its left and its label beside it.
Button& IconButton(Node& parent, const std::string& name, const std::string& sprite,
                   const std::string& icon, const std::string& text, Vec2 size, Vec2 at,
                   Text** label = nullptr);

// A wide button without the shine: its sprite and its outlined label.
Button& PlainWideButton(Node& parent, const std::string& name, const std::string& sprite,
                        const std::string& text, Vec2 size, Vec2 at);

}  // namespace dl::kit
