// The account screens: login with the remember toggle, registration, the forgotten password in
// two steps, activation, the not-activated notice, and the loading overlay over all of them.
#include "app/build_online.h"

#include <string>

#include "app/account_notice_turns.h"
#include "app/authoring_kit.h"
#include "app/build_online_parts.h"
#include "app/main_mode_link.h"
#include "app/palette.h"
#include "app/scene_builder.h"
#include "feedback/ui_animation.h"
#include "main_mode/just_rotate.h"
#include "menus/loading_manager.h"
#include "online/active_account.h"
#include "online/active_controller.h"
#include "online/forgot.h"
#include "online/form_keys.h"
#include "online/get_leaderboard.h"
#include "online/log_in.h"
#include "online/login_cotroller.h"
#include "online/manager.h"
#include "online/notice_active.h"
#include "online/register.h"
#include "online/register_controller.h"
#include "online/update_data.h"
#include "online/update_score.h"
#include "online/upload_queue.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/system_services.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace dl {

namespace {

// Builds the account screens as node trees and gives their components pointers to the widgets they
// work with. A panel builder makes a root and a card, adds the screen's components, creates the
// fields and buttons, then adds a FormKeys and a UIAnimation to the root. BuildOnlineScreens runs
// the builders in order: the service components first, then the panels, then the links between
// panels, which need both ends to exist. The loading overlay comes last, on a canvas of its own,
// and is handed to the Manager.
constexpr float kFieldWidth = 760;
constexpr float kButtonFont = 0.42f;

// Turns the url that failed to open into a sentence for the player. rfind with position 0 can
// match only at the start, so it is a starts-with test, and a case-sensitive one. For
// "mailto:me?subject=x" the '?' is at 9 and the prefix is 7 long, so 9 - 7 = 2 characters, "me",
// are taken. Without a '?' the count is still huge after the subtraction, and substr stops at the
// end of the string.
std::string NoOpenerNotice(const std::string& url) {
    const std::string mail = "mailto:";
    if (url.rfind(mail, 0) == 0) {
        const std::string address = url.substr(mail.size(), url.find('?') - mail.size());
        return "No mail program could be opened here. Write to us at " + address + ".";
    }
    return "No web browser could be opened here. The page is " + url;
}

// The failed-link handler joined below captures loading by reference, so its connection is handed
// to the overlay's own node with Keep. A connection that outlived the node would call DoShowNotice
// on a destroyed component.
LoadingManager& BuildLoadingOverlay(Scene& scene) {
    Node& canvas = scene.CreateCanvas("LoadingCanvas", kLoadingCanvasOrder);
    Node& root = kit::PanelRoot(canvas, "LoadingOverlay");
    Node& card = kit::Card(root, {860, 560});
    LoadingManager& loading = root.Add<LoadingManager>();
    Text& message =
        kit::Wrapping(kit::Label(card, "Message", "", 52, palette::textDark, {760, 240}, {0, 100}));
    loading.text = &message;
    Node& spinner = kit::Picture(card, "Spinner", "ui/spinner.svg", {150, 150}, {0, -120},
                                 palette::ToColor(palette::textMuted))
                        .node();
    spinner.Add<JustRotate>().speed = -240;
    // This is the spinner by itself, not the overlay's root. The spinner (y -120) and the close
    // button (y -140) take nearly the same place on the card, so showing both at once would draw
    // one over the other.
    loading.loadingPanel = &spinner;
    loading.closeBtn = &kit::WideButton(card, "CloseButton", "ui/button_primary.svg", "OK",
                                        {400, 140}, {0, -140}, nullptr, kButtonFont);
    // A link that nothing on this computer opens is told, not dropped in silence.
    loading.node().Keep(SystemServices::OnOpenFailed.Join(
        [&loading](const std::string& url) { loading.DoShowNotice(NoOpenerNotice(url)); }));
    return loading;
}

// The returned screen is not complete yet: registerAnim and forgotPass point into panels that are
// built later, and BuildOnlineScreens fills them in.
LoginCotroller& BuildLoginPanel(Node& canvas) {
    Node& root = kit::PanelRoot(canvas, "LoginPanel");
    Node& card = kit::Card(root, {900, 1400});
    kit::Ribbon(card, "Login");
    LoginCotroller& screen = root.Add<LoginCotroller>();
    // The form sits on the card while its controller sits on the root. Reach it through
    // screen.logIn, as BuildOnlineScreens does, and not by asking the controller's node for it.
    LogIn& form = card.Add<LogIn>();
    screen.logIn = &form;

    kit::Wrapping(kit::Label(card, "Hint", "Keep your coins and best score online", 44,
                             palette::textMuted, {800, 90}, {0, 480}));
    form.email_username = &online_parts::Field(card, "NameField", "User name or e-mail",
                                               {kFieldWidth, 130}, {0, 340}, false);
    form.passWord =
        &online_parts::Field(card, "PasswordField", "Password", {kFieldWidth, 130}, {0, 180}, true);
    form.rememberme = &online_parts::Check(card, "Remember", "Remember me", {0, 50});
    // Controller and form share one Toggle, so there is no second copy of the remember choice to
    // keep in step.
    screen.rememberMeToggle = form.rememberme;
    screen.loginBtn = &kit::WideButton(card, "LoginButton", "ui/button_primary.svg", "Login",
                                       {600, 150}, {0, -100}, nullptr, kButtonFont);
    screen.forgotPassBtn =
        &online_parts::LinkButton(card, "ForgotButton", "Forgot password?", {0, -230});
    screen.registerBtn = &kit::WideButton(card, "RegisterButton", "ui/button_secondary.svg",
                                          "Register", {600, 150}, {0, -380}, nullptr, kButtonFont);
    screen.registerBannerBtn = &online_parts::LinkButton(
        card, "RegisterBanner", "New here? Create an account and win rewards", {0, -520});
    screen.closeButton = &online_parts::CloseCorner(card);
    FormKeys& keys = root.Add<FormKeys>();
    // The fields are listed from top to bottom as they stand on the card. A field added to the
    // form has to be added here too, at its place in that order.
    keys.fields = {form.email_username, form.passWord};
    keys.confirm = screen.loginBtn;
    keys.close = screen.closeButton;
    // This has to be on the same node as the controller: BuildOnlineScreens finds it with
    // login.node().Get<UIAnimation>() and gives it to the registration screen as the way back.
    root.Add<UIAnimation>();
    return screen;
}

// Controller and form are both on the root here. The form's logIn and the controller's loginAnim
// are left for BuildOnlineScreens, because they point into the login panel.
RegisterController& BuildRegisterPanel(Node& canvas) {
    Node& root = kit::PanelRoot(canvas, "RegisterPanel");
    Node& card = kit::Card(root, {900, 1400});
    kit::Ribbon(card, "Register");
    RegisterController& screen = root.Add<RegisterController>();
    Register& form = root.Add<Register>();
    screen.form = &form;
    // The four fields are 130 high and 150 apart (430, 280, 130, -20), which leaves 20 between
    // them. A fifth at -170 would run into the Register button, which covers -275 to -125.
    form.userName = &online_parts::Field(card, "UserNameField", "User name", {kFieldWidth, 130},
                                         {0, 430}, false);
    form.email =
        &online_parts::Field(card, "EmailField", "E-mail", {kFieldWidth, 130}, {0, 280}, false);
    // The minimum length is placeholder text here, and this builder sets no limit on the field. If
    // the rule changes, the wording must change with it.
    form.passWord = &online_parts::Field(card, "PasswordField", "Password (6 or more)",
                                         {kFieldWidth, 130}, {0, 130}, true);
    form.comfirmPassword = &online_parts::Field(card, "ConfirmField", "Password again",
                                                {kFieldWidth, 130}, {0, -20}, true);
    screen.registerBtn = &kit::WideButton(card, "RegisterButton", "ui/button_primary.svg",
                                          "Register", {600, 150}, {0, -200}, nullptr, kButtonFont);
    screen.backToLoginBtn =
        &kit::IconButton(card, "BackButton", "ui/button_secondary.svg", "icons/back.svg",
                         "Back to login", {600, 150}, {0, -380});
    FormKeys& keys = root.Add<FormKeys>();
    keys.fields = {form.userName, form.email, form.passWord, form.comfirmPassword};
    keys.confirm = screen.registerBtn;
    // This card has no corner button, so going back to login stands in for closing.
    keys.close = screen.backToLoginBtn;
    root.Add<UIAnimation>();
    return screen;
}

// Both steps of the recovery are built on one card, as the boxes GetCode and ResetPass. They
// overlap (-250 to 350 and -450 to 350) and neither is switched off here, so Forgot receives both
// nodes and has to show one at a time.
Forgot& BuildForgotPanel(Node& canvas) {
    Node& root = kit::PanelRoot(canvas, "ForgotPanel");
    Node& card = kit::Card(root, {900, 1400});
    kit::Ribbon(card, "New password");
    Forgot& forgot = root.Add<Forgot>();
    Text& notice =
        kit::Wrapping(kit::Label(card, "Notice", "", 44, palette::textDark, {800, 150}, {0, 450}));
    forgot.noticeTxt = &notice;
    // The notice pulses to draw the eye when something went wrong.
    Animator& pulse = notice.node().Add<Animator>();
    // The animation state keeps this pointer. It stays valid because the Animator that runs the
    // state lives on the same node.
    Node* noticeNode = &notice.node();
    pulse.AddState(Forgot::kNoticeAnimation, 0.6f, [noticeNode](float t) {
        // A triangle wave: for t from 0 to 1 the scale climbs from 1 to 1.12 at the middle and
        // falls back, passing 1.06 at 0.25 and 0.75. Starting and ending at 1 means the text
        // doesn't jump when the pulse begins or stops.
        const float s = 1 + 0.12f * (t < 0.5f ? t * 2 : (1 - t) * 2);
        noticeNode->SetLocalScale(s);
    });
    forgot.noticeAnim = &pulse;

    Node& stepOne = kit::Box(card, "GetCode", {860, 600}, {0, 50});
    forgot.email =
        &online_parts::Field(stepOne, "EmailField", "E-mail", {kFieldWidth, 130}, {0, 180}, false);
    forgot.getCodeBtn = &kit::WideButton(stepOne, "SendButton", "ui/button_primary.svg",
                                         "Send code", {600, 150}, {0, 0}, nullptr, kButtonFont);
    forgot.getCode = &stepOne;

    Node& stepTwo = kit::Box(card, "ResetPass", {860, 800}, {0, -50});
    forgot.verificationCode = &online_parts::Field(stepTwo, "CodeField", "Code from the e-mail",
                                                   {kFieldWidth, 130}, {0, 320}, false);
    forgot.newPassword = &online_parts::Field(stepTwo, "NewPasswordField", "New password",
                                              {kFieldWidth, 130}, {0, 170}, true);
    forgot.confirmPass = &online_parts::Field(stepTwo, "ConfirmField", "New password again",
                                              {kFieldWidth, 130}, {0, 20}, true);
    forgot.resetBtn =
        &kit::WideButton(stepTwo, "ResetButton", "ui/button_primary.svg", "Change password",
                         {600, 150}, {0, -160}, nullptr, kButtonFont);
    forgot.getCode = &stepOne;
    forgot.resetPass = &stepTwo;
    forgot.closeButton = &online_parts::CloseCorner(card);
    FormKeys& keys = root.Add<FormKeys>();
    // One list spans both steps, so it also holds fields whose box may be hidden at the moment.
    keys.fields = {forgot.email, forgot.verificationCode, forgot.newPassword, forgot.confirmPass};
    keys.close = forgot.closeButton;
    // The confirm button depends on the step, so it is worked out at each call instead of being
    // stored in confirm. While GetCode is switched on it is the send button, otherwise the reset
    // button. activeSelf looks at the box's own switch, not at whether the panel around it is
    // shown.
    keys.confirmFor = [&forgot]() -> Button* {
        return forgot.getCode && forgot.getCode->activeSelf() ? forgot.getCodeBtn : forgot.resetBtn;
    };
    root.Add<UIAnimation>();
    return forgot;
}

// The activate button belongs to the form and the close button to the controller. This panel must
// be built before the notice panel, which is given its UIAnimation.
ActiveController& BuildActivePanel(Node& canvas) {
    Node& root = kit::PanelRoot(canvas, "ActivePanel");
    Node& card = kit::Card(root, {900, 900});
    kit::Ribbon(card, "Activate");
    ActiveController& screen = root.Add<ActiveController>();
    ActiveAccount& form = root.Add<ActiveAccount>();
    kit::Wrapping(kit::Label(card, "Hint", "Enter the code we sent to your e-mail", 44,
                             palette::textMuted, {800, 90}, {0, 230}));
    form.code = &online_parts::Field(card, "CodeField", "Activation code", {kFieldWidth, 130},
                                     {0, 90}, false);
    form.activeBtn = &kit::WideButton(card, "ActiveButton", "ui/button_primary.svg", "Activate",
                                      {600, 150}, {0, -120}, nullptr, kButtonFont);
    screen.closeButton = &online_parts::CloseCorner(card);
    FormKeys& keys = root.Add<FormKeys>();
    keys.fields = {form.code};
    keys.confirm = form.activeBtn;
    keys.close = screen.closeButton;
    root.Add<UIAnimation>();
    return screen;
}

// Takes the activation panel's animation, so that the notice can lead there. The caller sets turns
// on the returned notice. FormKeys gets no fields, as there is nothing to type.
NoticeActive& BuildNoticeActivePanel(Node& canvas, UIAnimation* activePanel) {
    Node& root = kit::PanelRoot(canvas, "NoticeActivePanel");
    Node& card = kit::Card(root, {900, 760});
    kit::Ribbon(card, "Almost there");
    NoticeActive& notice = root.Add<NoticeActive>();
    kit::Label(card, "Text", "Your account is not activated yet.", 48, palette::textDark, {800, 80},
               {0, 160});
    kit::Label(card, "Hint", "Activate it with the code from your e-mail.", 44, palette::textMuted,
               {800, 70}, {0, 80});
    notice.activeBtn =
        &kit::WideButton(card, "ActiveButton", "ui/button_primary.svg", "Activate now", {600, 150},
                         {0, -120}, nullptr, kButtonFont);
    notice.activeAnim = activePanel;
    notice.closeButton = &online_parts::CloseCorner(card);
    FormKeys& keys = root.Add<FormKeys>();
    keys.confirm = notice.activeBtn;
    keys.close = notice.closeButton;
    root.Add<UIAnimation>();
    return notice;
}

}  // namespace

void BuildOnlineScreens(Scene& scene, const AppConfig& config) {
    scene.BeginAuthoring();
    // The session holder and its synchronisation, on a node of their own that stays active.
    Node& services = scene.CreateNode("OnlineServices");
    // Paths are appended to the base: make sure it ends in a slash ("…/api/v1/").
    std::string base = config.service.serverURL;
    // "host/api" becomes "host/api/", while an address that already ends in a slash is left alone.
    // The empty test has to come first, because back() on an empty string is undefined; an empty
    // address stays empty and does not become a lone slash.
    if (!base.empty() && base.back() != '/') base += '/';
    // These two are static, shared by the whole program, and are set before the Manager is added
    // so that they are in place from its first moment. A second call would replace them for
    // everyone.
    Manager::serverURL = base;
    Manager::GameID = config.service.gameId;
    Manager& manager = services.Add<Manager>();
    manager.game = &services.Add<MainModeLink>();
    services.Add<UpdateData>();
    services.Add<UploadQueue>();
    services.Add<UpdateScore>();
    services.Add<GetLeaderboard>();

    Node& canvas = scene.CreateCanvas("OnlineCanvas", kOnlineCanvasOrder);
    // Opens and closes its own authoring pair inside the one begun above, so the pairs have to
    // nest.
    BuildLeaderboardScreens(scene, canvas);
    LoginCotroller& login = BuildLoginPanel(canvas);
    RegisterController& registration = BuildRegisterPanel(canvas);
    Forgot& forgot = BuildForgotPanel(canvas);
    ActiveController& active = BuildActivePanel(canvas);
    // The turns component goes on the services node, so it does not depend on the notice panel
    // being shown.
    BuildNoticeActivePanel(canvas, active.node().Get<UIAnimation>()).turns =
        &services.Add<AccountNoticeTurns>();
    // Login and registration point at each other, so neither builder could finish the job alone.
    // These links wait until both panels exist.
    login.registerAnim = registration.node().Get<UIAnimation>();
    login.forgotPass = &forgot;
    // Forgot gets the login's name field itself, not a copy of its text, so it can see what the
    // field holds at the time it looks.
    forgot.loginName = login.logIn->email_username;
    registration.loginAnim = login.node().Get<UIAnimation>();
    registration.form->logIn = login.logIn;

    // The overlay's place above the panels comes from its canvas order, 500 against 20, and not
    // from being built last.
    manager.loading = &BuildLoadingOverlay(scene);
    scene.EndAuthoring();
}

}  // namespace dl
