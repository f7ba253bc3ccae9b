/*
 * Assembles interface nodes in layers: a bare rect first, then an image or text component on it,
 * then cards, ribbons and buttons made of those parts. Panel roots stretch over their parent
 * instead of taking a fixed size. No state is kept here: nodes go under the parent passed in, and
 * the references handed back point at what was just added. Child names matter, since one button
 * builder finds another's parts by name.
 */
#include "app/authoring_kit.h"

#include "feedback/button_base.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"

namespace dl::kit {

Node& Box(Node& parent, const std::string& name, Vec2 size, Vec2 at) {
    Node& n = parent.AddChild(name);
    n.MakeRect(size);
    n.SetAnchoredPosition(at);
    return n;
}

Image& Picture(Node& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec2 at,
               Color tint) {
    Image& image = Box(parent, name, size, at).Add<Image>(tint, sprite);
    // Off so that an icon, ribbon or shine laid over a button's face leaves the press to the image
    // beneath.
    image.raycastTarget = false;
    return image;
}

Text& Label(Node& parent, const std::string& name, const std::string& text, float fontSize,
            palette::Rgba colour, Vec2 box, Vec2 at, TextAlign align) {
    Text& t = Box(parent, name, box, at).Add<Text>(text, fontSize, palette::ToColor(colour));
    t.align = align;
    return t;
}

Text& OutlinedLabel(Node& parent, const std::string& name, const std::string& text, float fontSize,
                    Vec2 box, Vec2 at, palette::Rgba colour, float outline) {
    Text& t = Label(parent, name, text, fontSize, colour, box, at);
    t.outlineColor = palette::ToColor(palette::textOutline);
    t.outlineWidth = outline;
    return t;
}

// Changes the label it is given and returns the same one, so it can enclose a Label or
// OutlinedLabel call.
Text& Wrapping(Text& label, float least) {
    label.wrap = true;
    label.minFontSize = least;
    return label;
}

Node& PanelRoot(Node& parent, const std::string& name, palette::Rgba cover) {
    Node& root = parent.AddChild(name);
    root.MakeRect({0, 0}).rect().Stretch();
    root.Add<Image>(palette::ToColor(cover));
    return root;
}

Node& ClearPanelRoot(Node& parent, const std::string& name) {
    Node& root = parent.AddChild(name);
    root.MakeRect({0, 0}).rect().Stretch();
    root.Add<Image>(Color::Clear()).raycastTarget = false;
    return root;
}

Node& Card(Node& root, Vec2 size, Vec2 at) {
    Node& card = Box(root, "Content", size, at);
    card.Add<Image>(Color::White(), "ui/panel.svg");
    return card;
}

void Ribbon(Node& card, const std::string& title) {
    // Positions count from the card's centre, so half its height is the top edge: on a card 1000
    // high the ribbon's middle sits at 490, across that edge.
    const float top = card.RectSize().y / 2;
    Node& ribbon = Picture(card, "Ribbon", "ui/panel_ribbon.svg", {760, 170}, {0, top - 10}).node();
    // Inside the band with room at both ends: a long title shrinks rather than touch them.
    OutlinedLabel(ribbon, "Title", title, 72, {500, 110}, {0, 10});
}

Button& RoundButton(Node& parent, const std::string& name, const std::string& sprite,
                    const std::string& icon, float size, Vec2 at, Image** iconImage) {
    Node& n = Box(parent, name, {size, size}, at);
    n.Add<Image>(Color::White(), sprite);
    Button& button = n.Add<Button>();
    // At size 100 the icon is 62 across and raised by 3.
    Image& glyph = Picture(n, "Icon", icon, {size * 0.62f, size * 0.62f}, {0, size * 0.03f});
    if (iconImage) *iconImage = &glyph;
    n.Add<ButtonBase>();
    return button;
}

Button& WideButton(Node& parent, const std::string& name, const std::string& sprite,
                   const std::string& text, Vec2 size, Vec2 at, Text** label, float fontScale) {
    Node& n = Box(parent, name, size, at);
    n.Add<Image>(Color::White(), sprite);
    // The wide button faces are drawn 480 x 150 with corners of 48 and stretched to the size:
    // the shine is cut to the same rounded shape.
    n.Add<RectMask>().cornerRadius = {48.f / 480 * size.x, 48.f / 150 * size.y};
    Button& button = n.Add<Button>();
    // At 480 x 150 and the default scale the font size is 60, in a box of 440 x 130.
    Text& t =
        OutlinedLabel(n, "Label", text, size.y * fontScale, {size.x - 40, size.y - 20}, {0, 6});
    if (label) *label = &t;
    // The shine passes over the whole face, lettering included.
    Node& shine = Picture(n, "Shine", "ui/shine_strip.svg", {160, 480}, {ButtonBase::kShineFrom, 0},
                          Color::White().WithAlpha(0.55f))
                      .node();
    ButtonBase& touch = n.Add<ButtonBase>();
    touch.isHightLight = true;
    touch.highLightObj = &shine;
    return button;
}

Button& IconButton(Node& parent, const std::string& name, const std::string& sprite,
                   const std::string& icon, const std::string& text, Vec2 size, Vec2 at,
                   Text** label) {
    Button& button = WideButton(parent, name, sprite, text, size, at, label);
    Node& n = button.node();
    const float iconSize = size.y * 0.62f;
    // For 480 x 150 the icon is 93 across and centred at -163.5, so it spans -210 to -117, 30 in
    // from the left edge.
    Picture(n, "Icon", icon, {iconSize, iconSize}, {-size.x / 2 + 30 + iconSize / 2, 6});
    // The icon was added after the shine and would cover it; moving the shine last lets it pass
    // over the icon too.
    n.Find("Shine")->SetAsLastSibling();
    Node& labelNode = *n.Find("Label");
    // In the same example the label becomes 317 wide around 56.5, from -102 to 215: 15 clear of
    // the icon and 25 of the right edge. The wide button's own box would run under the icon.
    labelNode.SetSize({size.x - iconSize - 70, size.y - 20});
    labelNode.SetAnchoredPosition({iconSize / 2 + 10, 6});
    return button;
}

Button& PlainWideButton(Node& parent, const std::string& name, const std::string& sprite,
                        const std::string& text, Vec2 size, Vec2 at) {
    Node& n = Box(parent, name, size, at);
    n.Add<Image>(Color::White(), sprite);
    Button& button = n.Add<Button>();
    OutlinedLabel(n, "Label", text, size.y * 0.4f, {size.x - 40, size.y - 20}, {0, 6});
    // With no shine child to sweep, the highlight fields keep their defaults.
    n.Add<ButtonBase>();
    return button;
}

}  // namespace dl::kit
