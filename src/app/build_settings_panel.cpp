// The settings panel: one wide button per service in a column, the sound and music switches
// first.
#include "app/authoring_kit.h"
#include "app/build_shell.h"
#include "app/palette.h"
#include "feedback/ui_animation.h"
#include "menus/setting_controller.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

// Builds the panel under menuCanvas: PanelRoot gives the root, Card the content the buttons stand
// on. The controller is added to the root before any button exists, because each button is stored
// in one of its fields as it is made.
SettingController& BuildSettingsPanel(Node& menuCanvas, const BuildSettings& settings) {
    Node& root = kit::PanelRoot(menuCanvas, "SettingsPanel");
    Node& card = kit::Card(root, {900, 1620});
    kit::Ribbon(card, "Settings");
    SettingController& panel = root.Add<SettingController>();
    panel.supportMail = settings.supportMail;
    panel.privacyUrl = settings.privacyUrl;
    // Both sound pictures are set before the button, whose icon is built from soundOnSpr; the
    // switch is therefore authored in its on state. Music follows the same order.
    panel.soundOnSpr = "icons/sound_on.svg";
    panel.soundOffSpr = "icons/sound_off.svg";

    const Vec2 size{720, 126};
    // Column cursor: next() returns the current place and then steps down 138, which leaves a gap
    // of 12 between buttons 126 high. The nine buttons run from 550 to -554, so the order of the
    // statements below is the order on screen, and a new one shifts those after it.
    float y = 550;
    auto next = [&y] {
        const float at = y;
        y -= 138;
        return Vec2{0, at};
    };
    // The two switches: green while on, grey while off.
    auto switchFace = [](Button& button) {
        return SwitchFace{button.node().Get<Image>(), "ui/button_primary.svg",
                          "ui/button_plain.svg", palette::ToColor(palette::buttonInactive)};
    };
    Text* soundLabel = nullptr;
    panel.soundBtn =
        &kit::IconButton(card, "SoundButton", "ui/button_primary.svg", panel.soundOnSpr,
                         SettingController::kSoundOnText, size, next(), &soundLabel);
    panel.soundSettingTxt = soundLabel;
    // The icon is looked up by name, so the picture IconButton makes has to keep the name "Icon";
    // the login button relies on this too.
    panel.soundImage = panel.soundBtn->node().Find("Icon")->Get<Image>();
    panel.soundFace = switchFace(*panel.soundBtn);
    panel.musicOnSpr = "icons/music_on.svg";
    panel.musicOffSpr = "icons/music_off.svg";
    Text* musicLabel = nullptr;
    panel.musicBtn =
        &kit::IconButton(card, "MusicButton", "ui/button_primary.svg", panel.musicOnSpr,
                         SettingController::kMusicOnText, size, next(), &musicLabel);
    panel.musicSettingTxt = musicLabel;
    panel.musicImage = panel.musicBtn->node().Find("Icon")->Get<Image>();
    panel.musicFace = switchFace(*panel.musicBtn);
    // Authored as logged out: the user icon and the log-in text. Its label goes straight into the
    // controller's field, without a local in between.
    panel.loginBtn =
        &kit::IconButton(card, "LoginButton", "ui/button_secondary.svg", "icons/user.svg",
                         SettingController::kLogInText, size, next(), &panel.loginTxt);
    panel.loginImage = panel.loginBtn->node().Find("Icon")->Get<Image>();
    panel.logInSpr = "icons/user.svg";
    panel.logOutSpr = "icons/logout.svg";  // as on the home screen's log out
    panel.shareBtn = &kit::IconButton(card, "ShareButton", "ui/button_secondary.svg",
                                      "icons/share.svg", "Share", size, next());
    panel.emailBtn = &kit::IconButton(card, "MailButton", "ui/button_secondary.svg",
                                      "icons/mail.svg", "Mail support", size, next());
    panel.viewPolicyBtn = &kit::IconButton(card, "PolicyButton", "ui/button_secondary.svg",
                                           "icons/policy.svg", "Privacy policy", size, next());
    panel.rateBtn = &kit::IconButton(card, "RateButton", "ui/button_secondary.svg",
                                     "icons/rate.svg", "Rate us", size, next());
    panel.watchVideo = &kit::IconButton(card, "VideoButton", "ui/button_gold.svg",
                                        "icons/video.svg", "Watch a video: +30", size, next());
    panel.turoialBtn = &kit::IconButton(card, "TutorialButton", "ui/button_secondary.svg",
                                        "icons/help.svg", "How to play", size, next());
    // At 120 wide, centred on {390, 750}, it ends flush with the top right corner of the 900 by
    // 1620 card: 390 + 60 = 450 and 750 + 60 = 810.
    panel.closeButton = &kit::RoundButton(card, "CloseButton", "ui/button_round_red.svg",
                                          "icons/close.svg", 120, {390, 750});
    root.Add<UIAnimation>();
    return panel;
}

}  // namespace dl
