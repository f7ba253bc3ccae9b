// The mode selection: a card for each game with its picture and a play button, and a way back
// home; and the call-to-action panel shown for 3 s on the way to play.
#include "app/authoring_kit.h"
#include "app/build_shell.h"
#include "app/palette.h"
#include "feedback/ui_animation.h"
#include "main_mode/play_mode.h"
#include "menus/mode_content.h"
#include "menus/mode_selection_controller.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dl {

namespace {

// Builds the screen where a game is chosen and the panel shown before it begins. The selection
// makes its two cards with one helper, which returns the card's button for the controller to keep.
// The second panel holds one block of content for each mode, stacked in the same place and filed
// in ModeContent under its PlayMode, with a single block active at first. Adding a mode therefore
// means a card with its button here and a block of content there.
Button& ModeCard(Node& content, const std::string& name, const std::string& picture,
                 Vec2 pictureSize, const std::string& title, const std::string& hint,
                 const std::string& button, const std::string& face, float y) {
    Node& card = kit::Box(content, name + "Card", {920, 560}, {0, y});
    // The panel image takes no taps, so a tap on the card beside its button does not start a game.
    card.Add<Image>(Color::White(), "ui/panel.svg").raycastTarget = false;
    // A picture 300 wide spans -420 to -120, and the texts, 520 wide around 160, span -100 to 420.
    // A wider picture would soon run under the title and hint.
    kit::Picture(card, "Picture", picture, pictureSize, {-270, 60});
    kit::Label(card, "Title", title, 76, palette::textDark, {520, 100}, {160, 150},
               TextAlign::Left);
    kit::Wrapping(kit::Label(card, "Hint", hint, 40, palette::textMuted, {520, 130}, {160, 30},
                             TextAlign::Left));
    // The button keeps clear of the card's rim, its lettering of the button's ends.
    return kit::WideButton(card, name + "Button", face, button, {500, 140}, {160, -160}, nullptr,
                           0.34f);
}

}  // namespace

ModeSelectionController& BuildModeSelection(Node& menuCanvas) {
    Node& root = kit::PanelRoot(menuCanvas, "ModeSelection");
    Image& backdrop = *root.Get<Image>();
    // White leaves the backdrop picture in its own colours, in place of the root's usual cover.
    backdrop.color = Color::White();
    backdrop.sprite = "backgrounds/bg_menu.svg";
    Node& content = kit::Box(root, "Content", {1080, 1920});
    ModeSelectionController& modes = root.Add<ModeSelectionController>();

    modes.backBtn = &kit::RoundButton(content, "BackButton", "ui/button_round.svg",
                                      "icons/back.svg", 130, {-420, 820});
    kit::OutlinedLabel(content, "Title", "Choose a game", 96, {760, 130}, {40, 820});
    modes.classicBtn = &ModeCard(content, "Classic", "ui/tutorial_drop.svg", {300, 300}, "Classic",
                                 "Drop blocks into five lanes and merge them.", "PLAY CLASSIC",
                                 "ui/button_primary.svg", 380);
    // Cards are 560 high, so the centres at 380 and -260 leave 80 between them: the upper one ends
    // at 100 and this one starts at 20.
    modes.advanceBtn = &ModeCard(content, "Advance", "ui/advance_thumb.svg", {250, 328}, "Advance",
                                 "Drag blocks on a rising grid before it fills up.", "PLAY ADVANCE",
                                 "ui/button_gold.svg", -260);
    kit::Label(content, "Hint", "One best score counts for both games.", 40, palette::textLight,
               {960, 70}, {0, -680});

    root.Add<UIAnimation>();
    return modes;
}

UIAnimation& BuildCallToAction(Node& menuCanvas) {
    Node& root = kit::PanelRoot(menuCanvas, "CallToAction");
    Node& card = kit::Card(root, {900, 1000});
    kit::Ribbon(card, "Get ready!");
    // What the chosen game is about, and a line on what a round brings.
    auto content = [&card](const std::string& name, const std::string& picture,
                           const std::string& message, const std::string& badge,
                           const std::string& icon, const std::string& line) -> Node& {
        // Each block is as large as the card and centred on it, so the blocks cover each other and
        // only one may be active.
        Node& n = kit::Box(card, name, {900, 1000});
        kit::Picture(n, "Picture", picture, {440, 440}, {0, 160});
        kit::Wrapping(
            kit::Label(n, "Message", message, 48, palette::textDark, {820, 150}, {0, -170}));
        Node& gift = kit::Box(n, "Reward", {700, 110}, {0, -340});
        // The tint colours the disc alone; the icon is a separate child, placed relative to the
        // disc.
        Node& disc = kit::Picture(gift, "Badge", badge, {110, 110}, {-290, 0},
                                  palette::ToColor(palette::gold))
                         .node();
        kit::Picture(disc, "Icon", icon, {70, 70}, {0, 4});
        kit::Wrapping(kit::Label(gift, "Text", line, 44, palette::textOnGold, {560, 100}, {60, 0},
                                 TextAlign::Left));
        return n;
    };
    ModeContent& modes = root.Add<ModeContent>();
    // The key is what selects a block, and the node's name is only a label: kMain belongs to the
    // block named Classic.
    modes.contents[PlayMode::kMain] = &content(
        "Classic", "ui/tutorial_merge.svg",
        "Merge equal blocks in chains\nand go for your best score!", "ui/button_round_plain.svg",
        "icons/gift.svg", "With an account, every round counts on the daily board.");
    modes.contents[PlayMode::kAdvance] = &content(
        "Advance", "ui/tutorial_adv_merge.svg",
        "Drag equal numbers together and\nkeep the rising grid from filling up!",
        "ui/button_round_plain.svg", "ui/heart.svg", "Out of room? Continue: two rows clear.");
    // Leaves Classic as the block shown until another is chosen. A further mode's block has to be
    // switched off here as well, or it would show on top.
    modes.contents[PlayMode::kAdvance]->SetActive(false);
    // Returns the animation, not ModeContent, so the caller can show and hide the panel directly;
    // ModeContent sits on the same root and can be reached through its node. How long the panel
    // stays up is not set here.
    return root.Add<UIAnimation>();
}

}  // namespace dl
