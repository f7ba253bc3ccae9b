// The intro splash over everything, and the first run's privacy consent.
#include "app/authoring_kit.h"
#include "app/build_shell.h"
#include "app/fade_along.h"
#include "app/palette.h"
#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
#include "menus/intro_img.h"
#include "menus/policy.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

// Assembles two panels as node trees in code, each returning the component that runs it, which
// sits on the panel's root. The splash ties its logo and texts to the cover through one FadeAlong.
// The consent builder copies its address and tint colours into Policy, then stores pointers to the
// buttons, tick and hint as it creates them, so a part that is replaced has to be stored there
// again.
IntroImg& BuildIntro(Node& introCanvas) {
    // The cover is the splash itself: the menu's backdrop, fading from opaque with its logo
    // and title.
    Node& root = kit::PanelRoot(introCanvas, "Intro");
    Image& cover = *root.Get<Image>();
    cover.color = Color::White();
    cover.sprite = "backgrounds/bg_menu.svg";
    Node& content = kit::Box(root, "Content", {1080, 1920});
    // The cover is the source, and the logo and both texts are listed beside it. A picture or text
    // added to the splash later has to join these lists too, or it has no part in the fade.
    FadeAlong& fade = root.Add<FadeAlong>();
    fade.source = &cover;
    fade.images.push_back(&kit::Picture(content, "Logo", "ui/logo_mark.svg", {460, 460}, {0, 260}));
    fade.texts.push_back(&kit::OutlinedLabel(content, "Title", "Doublane", 170, {980, 210},
                                             {0, -80}, palette::textLight, 6));
    fade.texts.push_back(&kit::Label(content, "Tagline", "Drop, merge, double up!", 60,
                                     palette::coinLight, {900, 90}, {0, -220}));

    UIAnimation& anim = root.Add<UIAnimation>();
    // The splash alone asks to be shown at start; the consent panel below leaves this at its
    // default.
    anim.showAtStart = true;
    anim.timeFade = 1;
    return root.Add<IntroImg>();
}

Policy& BuildPolicyPanel(Node& panelCanvas, const BuildSettings& settings) {
    Node& root = kit::PanelRoot(panelCanvas, "PolicyPanel");
    Node& card = kit::Card(root, {900, 1200});
    kit::Ribbon(card, "Your privacy");
    Policy& policy = root.Add<Policy>();
    policy.privacyUrl = settings.privacyUrl;
    policy.untickedColor = palette::ToColor(palette::tintOff);
    policy.tickedColor = palette::ToColor(palette::tintOn);

    Node& badge =
        kit::Picture(card, "Badge", "ui/button_round_purple.svg", {180, 180}, {0, 380}).node();
    kit::Picture(badge, "Icon", "icons/policy.svg", {110, 110}, {0, 5});
    kit::Label(card, "Message",
               "Doublane keeps your settings and scores\non this device. If you log in, our "
               "server\nkeeps your account, coins and scores.\nWe share none of it with anyone.",
               42, palette::textDark, {820, 280}, {0, 140});
    policy.readPolicy =
        &kit::WideButton(card, "ReadPolicyButton", "ui/button_secondary.svg",
                         "Read the privacy policy", {640, 120}, {0, -70}, nullptr, 0.36f);

    // The check box with its tick, and its caption beside it; the whole row takes the tap.
    Node& agree = kit::Box(card, "AgreeButton", {720, 130}, {0, -240});
    // The clear image gives the row an area to be tapped. It is 720 wide, from -360 to 360, and so
    // covers both the box (-345 to -235) and the caption (-210 to 350).
    agree.Add<Image>(Color::Clear());
    policy.agreeBtn = &agree.Add<Button>();
    agree.Add<ButtonBase>();
    Node& box = kit::Picture(agree, "Box", "ui/checkbox_off.svg", {110, 110}, {-290, 0}).node();
    // The tick is a child of the box, centred on it, and is stored as a node so that it can be
    // switched without touching the box.
    policy.checkBoxOk = &kit::Picture(box, "Tick", "ui/checkbox_tick.svg", {110, 110}).node();
    kit::Label(agree, "Caption", "I have read and agree", 46, palette::textDark, {560, 90}, {70, 0},
               TextAlign::Left);

    Text* okLabel = nullptr;
    policy.okBtn = &kit::WideButton(card, "OkButton", "ui/button_primary.svg", "OK", {480, 150},
                                    {0, -430}, &okLabel, 0.42f);
    // This is the image on the button's own node, so it exists only once the button has been
    // built.
    policy.okBackrground = policy.okBtn->node().Get<Image>();
    policy.tickHint = &kit::Label(card, "TickHint", "Tick the box above to agree first.", 40,
                                  palette::buttonDanger, {800, 60}, {0, -330})
                           .node();
    root.Add<UIAnimation>();
    return policy;
}

}  // namespace dl
