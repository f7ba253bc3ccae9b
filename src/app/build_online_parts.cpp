/*
 * Assembles small interactive controls out of boxes, pictures and labels, hangs them under the
 * node the caller passes and returns the interactive component for the caller to hook up. The
 * visible children are made first and their addresses are then stored in that component, so a text
 * field or check box relies on its child nodes staying alive. No state is kept here between calls.
 */
#include "app/build_online_parts.h"

#include "app/authoring_kit.h"
#include "app/palette.h"
#include "feedback/button_base.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace dl::online_parts {

InputField& Field(Node& parent, const std::string& name, const std::string& placeholder, Vec2 size,
                  Vec2 at, bool password) {
    Node& box = kit::Box(parent, name, size, at);
    box.Add<Image>(palette::ToColor(palette::panelWell), "", 28);
    box.Add<RectMask>();
    // Leaves 30 units free at the left and right and 10 above and below: a 700 by 100 field gets a
    // 640 by 80 text box. The field must therefore be wider than 60 and taller than 20.
    const Vec2 textBox{size.x - 60, size.y - 20};
    Text& hint = kit::Label(box, "Placeholder", placeholder, size.y * 0.36f, palette::textMuted,
                            textBox, {0, 0}, TextAlign::Left);
    Text& content = kit::Label(box, "Text", "", size.y * 0.4f, palette::textDark, textBox, {0, 0},
                               TextAlign::Left);
    content.shrinkToFit = false;
    InputField& field = box.Add<InputField>();
    field.textComponent = &content;
    field.placeholder = &hint;
    field.password = password;
    field.characterLimit = 128;
    Node& caret = kit::Picture(box, "Caret", "", {6, size.y * 0.5f}, {0, 0},
                               palette::ToColor(palette::textDark))
                      .node();
    Node& selection = kit::Picture(box, "Selection", "", {0, size.y * 0.55f}, {0, 0},
                                   palette::ToColor(palette::buttonSecondary).WithAlpha(0.35f))
                          .node();
    // The selection is added last and would draw over the text; index 0 puts it behind the hint,
    // the text and the caret.
    selection.SetSiblingIndex(0);
    field.caret = &caret;
    field.selection = &selection;
    return field;
}

Toggle& Check(Node& parent, const std::string& name, const std::string& label, Vec2 at) {
    Node& row = kit::Box(parent, name, {560, 110}, at);
    row.Add<Image>(Color::Clear());  // the whole row takes the press
    Node& box = kit::Picture(row, "Box", "ui/checkbox_off.svg", {96, 96}, {-220, 0}).node();
    Node& tick = kit::Picture(box, "Tick", "ui/checkbox_tick.svg", {96, 96}, {0, 0}).node();
    kit::Label(row, "Label", label, 48, palette::textDark, {400, 80}, {50, 0}, TextAlign::Left);
    Toggle& toggle = row.Add<Toggle>();
    toggle.graphic = &tick;
    row.Add<ButtonBase>();
    return toggle;
}

Button& CloseCorner(Node& card) {
    // The card needs its final size by now. A 900 by 1240 card gives {410, 580}, so the 120 wide
    // button sticks out 20 units past both edges.
    const Vec2 half = card.RectSize() / 2.f;
    return kit::RoundButton(card, "CloseButton", "ui/button_round_red.svg", "icons/close.svg", 120,
                            {half.x - 40, half.y - 40});
}

Button& LinkButton(Node& parent, const std::string& name, const std::string& text, Vec2 at) {
    Node& n = kit::Box(parent, name, {800, 90}, at);
    n.Add<Image>(Color::Clear());
    kit::Label(n, "Label", text, 42, palette::buttonSecondary, {780, 80}, {0, 0});
    Button& button = n.Add<Button>();
    n.Add<ButtonBase>();
    return button;
}

}  // namespace dl::online_parts
