#pragma once
// The account screens' own authoring pieces: text fields, the remember check box and link
// buttons; and the drawing order of their canvases.

#include <string>

#include "platform/core/geometry.h"

namespace dl {

class Button;
class InputField;
class Node;
class Scene;
class Toggle;

// Over the round's panels and the menus; the loading overlay over every screen but the ads.
inline constexpr int kOnlineCanvasOrder = 20;
inline constexpr int kLoadingCanvasOrder = 500;

namespace online_parts {

// A framed one-line text field with its placeholder; a password field shows bullets.
InputField& Field(Node& parent, const std::string& name, const std::string& placeholder, Vec2 size,
                  Vec2 at, bool password);
// A check box with its label to the right.
Toggle& Check(Node& parent, const std::string& name, const std::string& label, Vec2 at);
// The round red close button in a card's top right corner.
Button& CloseCorner(Node& card);
// A text that reads as a link and is a button.
Button& LinkButton(Node& parent, const std::string& name, const std::string& text, Vec2 at);

}  // namespace online_parts

// The leaderboard panel and its calendar (app/build_online_leaderboard.cpp).
void BuildLeaderboardScreens(Scene& scene, Node& canvas);

}  // namespace dl
