// The tutorial pager: four pages of our own on the main mode and its power-ups.
#include "app/authoring_kit.h"
#include "app/board_builders.h"
#include "app/palette.h"
#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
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
    Node& n = kit::Box(parent, name, {130, 130}, at);
    n.Add<Image>(Color::White(), face);
    Button& button = n.Add<Button>();
    n.Add<ButtonBase>();
    // The rotation is set on the icon's node alone, so the round face stays upright. This lets the
    // next button reuse the back arrow, turned by 180.
    kit::Picture(n, "Icon", icon, {74, 74}).node().SetLocalRotation(iconRotation);
    return button;
}

}  // namespace

TutorialController& BuildTutorialPanel(Node& panelCanvas) {
    Node& root = kit::PanelRoot(panelCanvas, "TutorialPanel");
    Node& card = kit::Card(root, {900, 1240});
    kit::Picture(card, "Ribbon", "ui/panel_ribbon.svg", {760, 170}, {0, 600});
    kit::OutlinedLabel(card, "Title", "How to play", 70, {600, 110}, {0, 612});

    TutorialController& tutor = root.Add<TutorialController>();
    // Picture and text start empty, as the pages live in the two lists below. The lists go
    // together by position, the first picture with the first text, so a new page needs an entry in
    // both.
    tutor.content = &kit::Picture(card, "Picture", "", {620, 620}, {0, 170});
    tutor.contentTxt = &kit::Label(card, "Text", "", 44, palette::textDark, {800, 250}, {0, -300});
    tutor.sprs = {"ui/tutorial_drop.svg", "ui/tutorial_merge.svg", "ui/coin.svg",
                  "ui/tutorial_powerups.svg"};
    // Neighbouring string literals join into one, and only the commas separate the pages. Dropping
    // a comma would fuse two pages and leave three texts for four pictures. The line breaks are
    // set by hand for the 800 wide label.
    tutor.strgs = {
        "Press a lane to steer the falling block.\nSlide to the next lane to move it,\nand let go "
        "to drop it.",
        "Blocks of the same number merge.\nThe landed block doubles for every\nblock it takes in, "
        "and chains go on!",
        "Build a 1024 block, and then each\ndoubling after it, to win coins.\nA full lane ends the "
        "round.",
        "Spend coins on power-ups: the cannon\nblasts one block, the hammers clear\na lane or "
        "every block of one number.",
    };

    Button& previous =
        PagerButton(card, "PreviousButton", "ui/button_round.svg", "icons/back.svg", {-300, -520});
    Button& next =
        PagerButton(card, "NextButton", "ui/button_round.svg", "icons/back.svg", {300, -520}, 180);
    // The arrows pass a step of -1 or 1 and not a page number. Both subscriptions are kept on the
    // controller's node, because the handlers call into that controller.
    tutor.node().Keep(previous.onClick.Join([&tutor] { tutor.SwichTutor(-1); }));
    tutor.node().Keep(next.onClick.Join([&tutor] { tutor.SwichTutor(1); }));
    tutor.closeButton =
        &PagerButton(card, "CloseButton", "ui/button_round_red.svg", "icons/close.svg", {400, 570});

    UIAnimation& anim = root.Add<UIAnimation>();
    // The round's panels leave this flag at its default; here it is turned off explicitly so that
    // the pager does not show itself at the start.
    anim.showAtStart = false;
    return tutor;
}

}  // namespace dl
