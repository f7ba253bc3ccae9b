// The home screen: the player's name and coins at the top, the logo, the best score, the play
// buttons and a row of round buttons for settings and the leaderboard.
#include <cmath>

#include "app/authoring_kit.h"
#include "app/build_shell.h"
#include "app/palette.h"
#include "feedback/ui_animation.h"
#include "menus/main_menu_controller.h"
#include "platform/core/node.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

// Builds the home screen under one root and returns the controller, whose fields are filled along
// the way with the buttons and texts it works with. Two helpers serve the layout: one makes the
// pills behind the name, coins and best score, the other gives the settings button its pulse.
// Positions are offsets from the parent's centre with y pointing up, so moving a pill moves what
// stands in it.
constexpr float kChipHeight = 120;

// A rounded pill on the backdrop for a small piece of information.
Node& Chip(Node& parent, const std::string& name, Vec2 size, Vec2 at) {
    Node& chip = kit::Box(parent, name, size, at);
    // A corner radius of half the height makes the ends full half circles: a chip 120 high gets
    // 60, the best-score chip of 150 gets 75.
    Image& face =
        chip.Add<Image>(palette::ToColor(palette::boardWell).WithAlpha(0.8f), "", size.y / 2);
    // The face takes no taps itself; a button placed in the chip, such as the user button, has its
    // own.
    face.raycastTarget = false;
    return chip;
}

// The settings button grows a little while it is highlighted after a login.
Animator& HighlightAnimator(Node& button) {
    Animator& animator = button.Add<Animator>();
    Node* n = &button;
    // Sets the scale back to 1, so a pulse that is left halfway does not leave the button
    // enlarged.
    animator.AddState("Normal", 0.2f, [n](float) { n->SetLocalScale(1); });
    // Half a sine wave: the scale is 1 at t = 0, 1.12 at t = 0.5 and back to about 1 at t = 1, so
    // a repeat starts without a jump.
    animator.AddState("Highlighted", 1.f,
                      [n](float t) { n->SetLocalScale(1 + 0.12f * std::sin(t * 3.14159f)); });
    animator.defaultState = "Normal";
    return animator;
}

}  // namespace

MainMenuController& BuildMainMenu(Node& menuCanvas) {
    Node& root = kit::PanelRoot(menuCanvas, "MainMenu");
    Image& backdrop = *root.Get<Image>();
    backdrop.color = Color::White();
    backdrop.sprite = "backgrounds/bg_menu.svg";
    Node& content = kit::Box(root, "Content", {1080, 1920});
    MainMenuController& menu = root.Add<MainMenuController>();

    // Who plays: a round user button (the activation) and the name beside it.
    Node& user = Chip(content, "UserBadge", {520, kChipHeight}, {-250, 820});
    menu.activeBtn = &kit::RoundButton(user, "ActiveButton", "ui/button_round_purple.svg",
                                       "icons/user.svg", 130, {-200, 0});
    menu.userNameTxt = &kit::Wrapping(kit::Label(user, "UserName", "Guest", 46, palette::textLight,
                                                 {380, 96}, {65, 0}, TextAlign::Left),
                                      30);
    // The user chip spans -510 to 10 and this one 160 to 500, both inside the content's half width
    // of 540.
    Node& coins = Chip(content, "Coins", {340, kChipHeight}, {330, 820});
    kit::Picture(coins, "CoinIcon", "ui/coin.svg", {96, 96}, {-110, 0});
    menu.coinsTxt = &kit::Label(coins, "Amount", "0", 54, palette::coinLight, {220, 90}, {50, 0},
                                TextAlign::Left);

    kit::Picture(content, "Logo", "ui/logo_mark.svg", {380, 380}, {0, 500});
    kit::OutlinedLabel(content, "Title", "Doublane", 150, {960, 190}, {0, 240}, palette::textLight,
                       5);
    kit::Label(content, "Tagline", "Drop, merge, double up!", 54, palette::coinLight, {900, 80},
               {0, 130});

    Node& best = Chip(content, "Best", {560, 150}, {0, -10});
    kit::Label(best, "Caption", "BEST", 44, palette::coinLight, {200, 70}, {-170, 0});
    menu.bestScore =
        &kit::Label(best, "BestScore", "0", 72, palette::textLight, {320, 110}, {80, 0});

    Text* playLabel = nullptr;
    // The starting label is the controller's own constant, so the wording is kept in one place.
    // The label pointer is filled by this call and can be stored only after it.
    menu.loginButton = &kit::WideButton(content, "PlayButton", "ui/button_primary.svg",
                                        MainMenuController::kGuestPlayText, {760, 170}, {0, -190},
                                        &playLabel, 0.36f);
    menu.playTxt = playLabel;
    menu.playAsGuestBtn = &kit::WideButton(content, "PlayAsGuestButton", "ui/button_secondary.svg",
                                           "PLAY AS GUEST", {640, 140}, {0, -370}, nullptr, 0.36f);
    // Has the same place and size as the guest button above, so only one of the two can be shown
    // at a time.
    menu.logOutBtn = &kit::IconButton(content, "LogOutButton", "ui/button_danger.svg",
                                      "icons/logout.svg", "LOG OUT", {640, 140}, {0, -370});

    // Clear of the rate strip below them.
    Node& row = kit::Box(content, "RoundButtons", {700, 150}, {0, -515});
    // The row's top edge is at -515 + 75 = -440, exactly where the buttons above end (-370 - 70).
    // Its bottom at -590 leaves 35 to the rate strip, whose top is at -625.
    menu.setting = &kit::RoundButton(row, "SettingsButton", "ui/button_round.svg",
                                     "icons/settings.svg", 140, {-120, 0});
    // Needs the settings button from the step before, since the animator is added to that button's
    // node and scales it.
    menu.settingAnimator = &HighlightAnimator(menu.setting->node());
    menu.leaderBoardBtn = &kit::RoundButton(row, "LeaderboardButton", "ui/button_round_green.svg",
                                            "icons/leaderboard.svg", 140, {120, 0});

    root.Add<UIAnimation>();
    return menu;
}

}  // namespace dl
