// The welcome panel: a card with the game's emblem, its name and a play button, shown at start
// and on every return home.
#include "app/authoring_kit.h"
#include "app/palette.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "app/welcome_panel.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_controller.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace dl {

void BuildWelcomePanel(Scene&, const AppConfig&, SceneLayout& layout) {
    // Root: the full-screen cover that dims the board and takes the touches meant for it; its
    // first child is the content that slides.
    Node& root = kit::PanelRoot(*layout.panelCanvas, "WelcomePanel");
    layout.welcomePanel = &root;
    Node& card = kit::Card(root, {900, 1100});

    kit::Picture(card, "Logo", "ui/logo_mark.svg", {340, 340}, {0, 250});
    kit::Label(card, "Title", "Doublane", 132, palette::textDark, {800, 160}, {0, -20});
    kit::Label(card, "Tagline", "Drop, merge, double up!", 54, palette::textMuted, {800, 80},
               {0, -140});

    Text* playText = nullptr;
    Button& button = kit::WideButton(card, "PlayButton", "ui/button_primary.svg", "Play",
                                     {480, 150}, {0, -340}, &playText);
    playText->fontSize = 72;

    UIAnimation& anim = root.Add<UIAnimation>();
    anim.showAtStart = false;
    WelcomePanel& panel = root.Add<WelcomePanel>();
    panel.closeButton = &button;
    // The rate strip of the home screen, built before this panel.
    if (Node* strip = layout.panelCanvas->Find("HomeRatePanel"))
        panel.homeRatePanel = strip->Get<UIAnimation>();

    // It is also the home screen a return home shows.
    if (layout.board)
        if (GameController* board = layout.board->Get<GameController>()) board->homeAnim = &anim;
}

}  // namespace dl
