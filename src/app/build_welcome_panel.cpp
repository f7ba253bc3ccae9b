// The welcome panel: a card with the game's emblem, its name and a play button, shown at start.
#include "app/palette.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "app/welcome_panel.h"
#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/rect_mask.h"
#include "platform/scene.h"
#include "platform/text.h"

namespace dl {

namespace {

Node& Label(Node& parent, const char* name, const char* text, float size, palette::Rgba colour,
            Vec2 box, Vec2 at) {
    Node& n = parent.AddChild(name);
    n.MakeRect(box);
    n.SetAnchoredPosition(at);
    n.Add<Text>(text, size, palette::ToColor(colour));
    return n;
}

}  // namespace

void BuildWelcomePanel(Scene&, const AppConfig&, SceneLayout& layout) {
    // Root: the full-screen cover that dims the board and takes the touches meant for it.
    Node& root = layout.panelCanvas->AddChild("WelcomePanel");
    root.MakeRect({0, 0}).rect().Stretch();
    root.Add<Image>(palette::ToColor(palette::dimCover));
    layout.welcomePanel = &root;

    // First child: the content that slides.
    Node& card = root.AddChild("Content");
    card.MakeRect({900, 1100});
    card.Add<Image>(Color::White(), "ui/panel.svg");

    Node& logo = card.AddChild("Logo");
    logo.MakeRect({340, 340});
    logo.SetAnchoredPosition({0, 250});
    logo.Add<Image>(Color::White(), "ui/logo_mark.svg").raycastTarget = false;

    Label(card, "Title", "Doublane", 132, palette::textDark, {800, 160}, {0, -20});
    Label(card, "Tagline", "Drop, merge, double up!", 54, palette::textMuted, {800, 80}, {0, -140});

    Node& play = card.AddChild("PlayButton");
    play.MakeRect({480, 150});
    play.SetAnchoredPosition({0, -340});
    play.Add<Image>(Color::White(), "ui/button_primary.svg");
    play.Add<RectMask>();
    Button& button = play.Add<Button>();
    Node& shine = play.AddChild("Shine");
    shine.MakeRect({160, 480});
    shine.SetAnchoredPosition({ButtonBase::kShineFrom, 0});
    Image& shineImage = shine.Add<Image>(Color::White().WithAlpha(0.55f), "ui/shine_strip.svg");
    shineImage.raycastTarget = false;
    Text& playText =
        *Label(play, "Label", "Play", 72, palette::textLight, {440, 130}, {0, 6}).Get<Text>();
    playText.outlineColor = palette::ToColor(palette::textOutline);
    playText.outlineWidth = 3;
    ButtonBase& touch = play.Add<ButtonBase>();
    touch.isHightLight = true;
    touch.highLightObj = &shine;

    UIAnimation& anim = root.Add<UIAnimation>();
    anim.showAtStart = false;
    WelcomePanel& panel = root.Add<WelcomePanel>();
    panel.closeButton = &button;
}

}  // namespace dl
