// The advance mode's four popups: the lose popup with the round's record, the start-level
// menu, its own pause popup and the continue popup.
#include <string>

#include "advance_mode/gameplay_control.h"
#include "advance_mode/popup_continue.h"
#include "advance_mode/popup_lose.h"
#include "advance_mode/popup_menu.h"
#include "advance_mode/popup_pause.h"
#include "app/advance_builders.h"
#include "app/authoring_kit.h"
#include "app/palette.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

// A caption over a big figure.
Text& Figure(Node& card, const std::string& name, const std::string& caption, float x, float y) {
    // The caption sits 70 above the given y and the number 10 below it: for y = 210 they land at
    // 280 and 200. The number's label is returned for the popup to keep and fill in; "0" stands
    // there until then.
    kit::Label(card, name + "Caption", caption, 46, palette::textMuted, {380, 64}, {x, y + 70});
    return kit::Label(card, name, "0", 96, palette::textDark, {400, 120}, {x, y - 10});
}

// The four builders follow one pattern: a panel root with a card, the popup's component on the
// root, its pointers filled in, the root switched off, and an entry returned that ties the popup's
// name to its root.
PopupModule BuildLose(Node& popups, Node& board) {
    Node& root = kit::PanelRoot(popups, "PopupLose");
    Node& card = kit::Card(root, {900, 1000}, {0, 0});
    kit::Ribbon(card, "Round over");
    PopupLose& lose = root.Add<PopupLose>();
    // The controller must already be on the board's node; BuildAdvanceScreen adds it before it
    // calls BuildAdvancePopups.
    lose.grid = board.Get<GameplayControl>();
    // At x -200 and 200 the two figures, 400 wide each, meet in the middle of the card without
    // overlapping; a wider figure would need both moved.
    lose.tScore = &Figure(card, "Score", "Score", -200, 210);
    lose.tBest = &Figure(card, "Best", "Best", 200, 210);
    kit::Wrapping(kit::Label(card, "Hint", "Play again, or pick a start level", 40,
                             palette::textMuted, {820, 120}, {0, 40}));
    // The buttons are 150 high and 180 apart, which leaves a gap of 30; the pause popup stacks its
    // three at the same step.
    lose.playButton = &kit::IconButton(card, "PlayButton", "ui/button_primary.svg",
                                       "icons/play.svg", "Play", {600, 150}, {0, -120});
    lose.homeButton = &kit::IconButton(card, "LevelsButton", "ui/button_secondary.svg",
                                       "icons/settings.svg", "Levels", {600, 150}, {0, -300});
    // Switched off once the popup is complete, so that it doesn't show when the screen first
    // appears.
    root.SetActive(false);
    return {PopupName::POPUP_LOSE, &root, &board};
}

PopupModule BuildMenu(Node& popups, Node& board) {
    Node& root = kit::PanelRoot(popups, "PopupMenu");
    Node& card = kit::Card(root, {900, 1100}, {0, 0});
    kit::Ribbon(card, "Start level");
    PopupMenu& menu = root.Add<PopupMenu>();
    menu.grid = board.Get<GameplayControl>();
    // Two lines when a locked level says why.
    menu.tHint = &kit::Wrapping(kit::Label(card, "Hint", PopupMenu::kHintText, 44,
                                           palette::textMuted, {760, 120}, {0, 335}));
    // The three lists filled here run in parallel: index i in each belongs to the level
    // LevelOf(i), so a button, its mark and its lock must be added in the same pass. The rows land
    // at y = 200, 10 and -180, with 40 free between the buttons.
    for (int i = 0; i < 3; ++i) {
        const int level = PopupMenu::LevelOf(i);
        const float y = 200.f - static_cast<float>(i) * 190.f;
        Text* label = nullptr;
        Button& button = kit::WideButton(
            card, "Level" + std::to_string(level) + "Button", "ui/button_secondary.svg",
            "Level " + std::to_string(level), {600, 150}, {0, y}, &label);
        Node& n = button.node();
        // The mark of the chosen level, and the lock of one not reached yet.
        Node& mark = kit::Picture(n, "Selected", "ui/checkbox_on.svg", {96, 96}, {-230, 6}).node();
        // The mark starts hidden but the lock starts visible, so a level looks locked until the
        // menu decides otherwise.
        mark.SetActive(false);
        Node& lock = kit::Picture(n, "Lock", "icons/lock.svg", {84, 84}, {230, 6}).node();
        menu.levelButtons.push_back(&button);
        menu.listButtonSelectedObjs.push_back(&mark);
        menu.listLockObjs.push_back(&lock);
    }
    menu.playButton = &kit::IconButton(card, "PlayButton", "ui/button_primary.svg",
                                       "icons/play.svg", "Play", {600, 150}, {0, -400});
    root.SetActive(false);
    return {PopupName::POPUP_MENU, &root, &board};
}

PopupModule BuildPause(Node& popups, Node& board) {
    Node& root = kit::PanelRoot(popups, "PopupPause");
    Node& card = kit::Card(root, {900, 1000}, {0, 0});
    kit::Ribbon(card, "Paused");
    PopupPause& pause = root.Add<PopupPause>();
    pause.grid = board.Get<GameplayControl>();
    // A single figure, so it is centred at x = 0 instead of sharing the row as in the lose popup.
    pause.tScore = &Figure(card, "Score", "Score", 0, 230);
    pause.continueButton = &kit::IconButton(card, "ContinueButton", "ui/button_primary.svg",
                                            "icons/play.svg", "Continue", {600, 150}, {0, 20});
    pause.replayButton = &kit::IconButton(card, "ReplayButton", "ui/button_secondary.svg",
                                          "icons/retry.svg", "Replay", {600, 150}, {0, -160});
    pause.menuButton = &kit::IconButton(card, "MenuButton", "ui/button_danger.svg",
                                        "icons/home.svg", "Menu", {600, 150}, {0, -340});
    root.SetActive(false);
    return {PopupName::POPUP_PAUSE, &root, &board};
}

PopupModule BuildContinue(Node& popups, Node& board) {
    Node& root = kit::PanelRoot(popups, "PopupContinue");
    Node& card = kit::Card(root, {900, 800}, {0, 0});
    kit::Ribbon(card, "Continue?");
    PopupContinue& popup = root.Add<PopupContinue>();
    popup.grid = board.Get<GameplayControl>();
    // The number of rows is fixed text, not read from the grid, so the wording must be changed
    // together with what a continue does.
    kit::Wrapping(kit::Label(card, "Hint", "Two rows are cleared and the game goes on", 50,
                             palette::textDark, {760, 160}, {0, 140}));
    popup.playOnButton = &kit::IconButton(card, "PlayOnButton", "ui/button_primary.svg",
                                          "icons/play.svg", "Play on", {600, 150}, {0, -70});
    // Smaller than the button above it and without an icon, so that playing on is the more
    // prominent choice.
    popup.noThankButton = &kit::WideButton(card, "NoThanksButton", "ui/button_danger.svg",
                                           "No, thanks", {420, 120}, {0, -250});
    root.SetActive(false);
    return {PopupName::POPUP_CONTINUE, &root, &board};
}

}  // namespace

std::vector<PopupModule> BuildAdvancePopups(Node& canvas, Node& board) {
    // A holder of zero size stretched over the canvas, so the popups laid out inside it have the
    // whole canvas as their frame.
    Node& popups = kit::Box(canvas, "Popups", {0, 0});
    popups.rect().Stretch();
    // A braced list is evaluated from left to right, so this is also the order in which the popups
    // become siblings: the start-level menu comes last and lies over the others if two are open.
    // The entries hold plain pointers to nodes that belong to the scene.
    return {BuildPause(popups, board), BuildLose(popups, board), BuildContinue(popups, board),
            BuildMenu(popups, board)};
}

}  // namespace dl
