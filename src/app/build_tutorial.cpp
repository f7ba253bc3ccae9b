// The tutorial pager: pages of our own for each game, a tab per game, a dot per page and a
// Play button on the last page.
#include "app/authoring_kit.h"
#include "app/board_builders.h"
#include "app/palette.h"
#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
#include "main_mode/play_mode.h"
#include "panels/tutorial_controller.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

// A small round button with its icon, turned by iconRotation.
Button& PagerButton(Node& parent, const std::string& name, const std::string& face,
                    const std::string& icon, Vec2 at, float iconRotation = 0) {
    // The face and the button share one node and the icon is a child of it, so the rotation turns
    // the icon alone. The 74 wide icon leaves 28 of the face free on each side.
    Node& n = kit::Box(parent, name, {130, 130}, at);
    n.Add<Image>(Color::White(), face);
    Button& button = n.Add<Button>();
    n.Add<ButtonBase>();
    kit::Picture(n, "Icon", icon, {74, 74}).node().SetLocalRotation(iconRotation);
    return button;
}

}  // namespace

// Builds the pager under panelCanvas and fills its controller with the pages, tabs, dots and
// buttons it works with. The controller sits on the panel's root.
TutorialController& BuildTutorialPanel(Node& panelCanvas) {
    Node& root = kit::PanelRoot(panelCanvas, "TutorialPanel");
    Node& card = kit::Card(root, {900, 1300});
    // The ribbon is 170 high around 630, so it spans 545 to 715 and sticks out over the card's top
    // edge at 650.
    kit::Picture(card, "Ribbon", "ui/panel_ribbon.svg", {760, 170}, {0, 630});
    kit::OutlinedLabel(card, "Title", "How to play", 70, {600, 110}, {0, 642});

    TutorialController& tutor = root.Add<TutorialController>();
    // A tab per game: the pager opens on the game in play, and either can be read.
    const char* tabNames[] = {"ClassicTab", "AdvanceTab"};
    const char* tabTexts[] = {"Classic", "Advance"};
    // The names, the texts and the controller's tab slots share the index m. The tabs are 320 wide
    // around -170 and 170, which leaves 20 between them.
    for (size_t m = 0; m < 2; ++m) {
        Button& tab = kit::PlainWideButton(card, tabNames[m], "ui/button_plain.svg", tabTexts[m],
                                           {320, 104}, {m == 0 ? -170.f : 170.f, 490});
        tutor.modeTabs[m] = &tab;
        tutor.modeTabFaces[m] = tab.node().Get<Image>();
    }
    tutor.tabOnColor = palette::ToColor(palette::buttonSecondary);
    tutor.tabOffColor = palette::ToColor(palette::buttonInactive);

    // Picture and text start empty, as their content comes from modePages. The picture spans -130
    // to 430, just below the tabs, and the text -380 to -160, just above the dots.
    tutor.content = &kit::Picture(card, "Picture", "", {560, 560}, {0, 150});
    tutor.contentTxt =
        &kit::Wrapping(kit::Label(card, "Text", "", 44, palette::textDark, {800, 220}, {0, -270}));
    // Two parallel lists: the picture and the text at the same position form one page, so both
    // must keep the same length and order. This set has four pages.
    tutor.modePages[PlayMode::kMain] = {
        {"ui/tutorial_drop.svg", "ui/tutorial_merge.svg", "ui/coin.svg",
         "ui/tutorial_powerups.svg"},
        {
            "Press a lane to steer the falling block. Slide to the next lane to move it, and "
            "let go to drop it.",
            "Blocks of the same number merge. The landed block doubles for every block it "
            "takes in, and chains go on!",
            "Build a 1024 block, and then each doubling after it, to win coins. A full lane "
            "ends the round.",
            "Spend coins on power-ups: the cannon blasts one block, the hammers clear a lane "
            "or every block of one number.",
        }};
    // Five pages, the longer of the two sets. A sixth page here needs a sixth dot in the loop
    // below as well.
    tutor.modePages[PlayMode::kAdvance] = {
        {"ui/tutorial_adv_drag.svg", "ui/tutorial_adv_merge.svg", "ui/tutorial_adv_lines.svg",
         "ui/tutorial_adv_hearts.svg", "ui/tutorial_adv_levels.svg"},
        {
            "Drag a block with your finger. Let go over a free spot, and it falls onto the "
            "blocks below.",
            "Drop a block onto one with the same number: the two merge into the next number, "
            "which adds to your score.",
            "When the time line runs out, a new line rises from below. A block in the top row "
            "then ends the round.",
            "Lost? Continue for coins or a video: two rows of the grid are cleared, and each "
            "continue costs a heart.",
            "The numbers you reach unlock start levels 5, 10, 15 and on: bigger numbers from "
            "the start, a shorter time line.",
        }};

    // One dot per page of the longer set; the pager centres those of the set shown.
    Node& dots = kit::Box(card, "Dots", {600, 40}, {0, -420});
    // All dots are made at the same spot, the middle of their box, and are stored in page order,
    // Dot0 to Dot4.
    for (int i = 0; i < 5; ++i)
        tutor.dots.push_back(&kit::Picture(dots, "Dot" + std::to_string(i),
                                           "ui/button_round_plain.svg", {30, 30}, {0, 0}));
    tutor.dotOnColor = palette::ToColor(palette::buttonSecondary);
    tutor.dotOffColor = palette::ToColor(palette::buttonInactive);

    Button& previous =
        PagerButton(card, "PreviousButton", "ui/button_round.svg", "icons/back.svg", {-300, -540});
    // The same back arrow as on the previous button, turned by 180 degrees to point forward.
    Button& next =
        PagerButton(card, "NextButton", "ui/button_round.svg", "icons/back.svg", {300, -540}, 180);
    tutor.nextBtn = &next;
    // Play covers x from 100 to 400 and the next button 235 to 365 at the same height, so just one
    // of the two may show at a time; the controller gets both pointers for that.
    tutor.playBtn = &kit::WideButton(card, "PlayButton", "ui/button_primary.svg", "Play",
                                     {300, 130}, {250, -540}, nullptr, 0.42f);
    // The handlers hold a reference to tutor, so their subscriptions are kept by tutor's own node.
    // The argument is the step: -1 for a page back, 1 for a page on.
    tutor.node().Keep(previous.onClick.Join([&tutor] { tutor.SwichTutor(-1); }));
    tutor.node().Keep(next.onClick.Join([&tutor] { tutor.SwichTutor(1); }));
    // Centred on {400, 600} and 130 wide, it reaches 15 beyond the card's right and top edges, at
    // 450 and 650.
    tutor.closeButton =
        &PagerButton(card, "CloseButton", "ui/button_round_red.svg", "icons/close.svg", {400, 600});

    UIAnimation& anim = root.Add<UIAnimation>();
    // The panel stays away when the scene starts, until something shows it.
    anim.showAtStart = false;
    return tutor;
}

}  // namespace dl
