#include "app/scene_builder.h"

#include "app/authoring_kit.h"
#include "app/build_ads.h"
#include "app/build_menus_rating.h"
#include "app/build_online.h"
#include "app/build_panels.h"
#include "app/build_shell.h"
#include "app/focus_pause.h"
#include "app/front_panel.h"
#include "app/screens.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_controller.h"
#include "menus/analytics_initializer.h"
#include "menus/build_settings.h"
#include "menus/intro_img.h"
#include "menus/main_menu_controller.h"
#include "menus/mode_selection_controller.h"
#include "menus/other_game_manager.h"
#include "menus/panel_queue.h"
#include "menus/policy.h"
#include "menus/rate_controller.h"
#include "menus/rating.h"
#include "menus/setting_controller.h"
#include "menus/share_manager.h"
#include "menus/thank_you.h"
#include "panels/game_over_manager.h"
#include "panels/pause_manager.h"
#include "panels/revive_manager.h"
#include "panels/start_btn_controller.h"
#include "panels/tutorial_controller.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dl {

namespace {

Button* ButtonAt(Node& root, const char* path) {
    Node* n = root.Find(path);
    return n ? n->Get<Button>() : nullptr;
}

// The panels that can stand in front, with the buttons Escape and Enter press.
void RegisterPanels(FrontPanel& front, const SceneLayout& layout, const RoundPanels& round,
                    const RatingScreens& rating, const AdsScreens& ads, MainMenuController& menu,
                    ModeSelectionController& modes, UIAnimation& callToAction,
                    SettingController& settings, Policy& policy) {
    Node& panels = *layout.panelCanvas;
    // The home screens are opaque; the call to action has no buttons.
    front.Register(menu.node(), nullptr, menu.loginButton, false);
    front.Register(modes.node(), modes.backBtn, modes.classicBtn, false);
    front.Register(callToAction.node(), nullptr, nullptr);
    front.Register(settings.node(), settings.closeButton, settings.closeButton);
    if (Node* tap = layout.playScreen->Find("TapToPlay"))
        front.Register(*tap, ButtonAt(*tap, "Hint/HomeButton"), tap->Get<Button>(), false);

    if (Node* coin = panels.Find("CoinRewardPanel"))
        front.Register(*coin, ButtonAt(*coin, "Content/CloseButton"),
                       ButtonAt(*coin, "Content/ClaimButton"));
    if (Node* tutorial = panels.Find("TutorialPanel"))
        front.Register(*tutorial, ButtonAt(*tutorial, "Content/CloseButton"),
                       ButtonAt(*tutorial, "Content/NextButton"), true,
                       ButtonAt(*tutorial, "Content/PlayButton"));
    if (round.revive)
        front.Register(round.revive->node(), round.revive->closeChance,
                       round.revive->reviveCoinsBtn);
    if (round.gameOver)
        front.Register(round.gameOver->node(), round.gameOver->homeButton,
                       round.gameOver->retryButton);
    if (round.pause)
        front.Register(round.pause->node(), round.pause->resumBtn, round.pause->resumBtn);

    if (rating.rateController)
        front.Register(rating.rateController->node(), rating.rateController->closeButton,
                       rating.rateController->rateNowBtn);
    if (rating.thankYou)
        front.Register(rating.thankYou->node(), rating.thankYou->closeButton,
                       rating.thankYou->closeButton);
    if (rating.otherGames)
        front.Register(rating.otherGames->node(), rating.otherGames->okButton,
                       rating.otherGames->okButton);
    // The consent cannot be dismissed; Enter confirms (only once ticked).
    front.Register(policy.node(), nullptr, policy.okBtn);

    // The account screens and the overlay take their keys themselves; here they only dim.
    if (Node* online = panels.scene().root().Find("OnlineCanvas"))
        for (size_t i = 0; i < online->ChildCount(); ++i)
            if (online->Child(i).Get<UIAnimation>())
                front.Register(online->Child(i), nullptr, nullptr);
    if (Node* loading = panels.scene().root().Find("LoadingCanvas/LoadingOverlay"))
        front.Register(*loading, nullptr, nullptr);

    if (ads.canvas) {
        if (Node* inter = ads.canvas->Find("Interstitial"))
            front.Register(*inter, ButtonAt(*inter, "Content/CloseButton"),
                           ButtonAt(*inter, "Content/CloseButton"));
        if (Node* video = ads.canvas->Find("RewardedVideo"))
            front.Register(*video, nullptr, nullptr, false);
    }
}

// The keyboard's focus ring: four gold bars along the edges of a rect that the front panel
// sizes to the focused button, on a layer over the panels and the ads.
Node& BuildFocusRing(Scene& scene) {
    Node& canvas = scene.CreateCanvas("FocusCanvas", kFocusCanvasOrder);
    Node& ring = kit::Box(canvas, "FocusRing", {100, 100});
    const Color gold = palette::ToColor(palette::gold);
    struct Edge {
        const char* name;
        Vec2 anchorMin, anchorMax, size;
    };
    for (const Edge& e :
         {Edge{"Top", {0, 1}, {1, 1}, {0, 10}}, Edge{"Bottom", {0, 0}, {1, 0}, {0, 10}},
          Edge{"Left", {0, 0}, {0, 1}, {10, 0}}, Edge{"Right", {1, 0}, {1, 1}, {10, 0}}}) {
        Node& bar = ring.AddChild(e.name);
        bar.MakeRect(e.size);
        bar.rect().anchorMin = e.anchorMin;
        bar.rect().anchorMax = e.anchorMax;
        bar.Add<Image>(gold, "", 5).raycastTarget = false;
    }
    return ring;
}

}  // namespace

void BuildScene(Scene& scene, const AppConfig& config) {
    SceneLayout layout;
    // The mode a logged-in player plays until the mode selection picks another (--mode).
    ModeSelectionController::mode = config.mode;
    scene.BeginAuthoring();
    BuildAudioManager(scene, config);
    Node& shell = scene.CreateNode("Shell");
    FrontPanel& front = shell.Add<FrontPanel>();
    shell.Add<PanelQueue>();
    shell.Add<FocusPause>();
    shell.Add<AnalyticsInitializer>();

    layout.playCanvas = &scene.CreateCanvas("PlayCanvas", kPlayCanvasOrder);
    layout.menuCanvas = &scene.CreateCanvas("MenuCanvas", kMenuCanvasOrder);
    layout.panelCanvas = &scene.CreateCanvas("PanelCanvas", kPanelCanvasOrder);

    BuildPlayScreen(scene, config, layout);
    // The main board (lanes, blocks, bar contents) is built into layout.board here.
    BuildBoard(scene, config, layout);
    GameController* board = layout.board->Get<GameController>();
    const RoundPanels round = BuildRoundPanels(scene, *layout.panelCanvas);
    WireRoundPanels(round, board, nullptr, nullptr);
    // The advance screen shares the round's pause panel, so it comes after the round panels.
    BuildAdvanceScreen(scene, config, layout);

    // Home: the main menu, the rate strip on it, then the screens that slide over it.
    MainMenuController& menu = BuildMainMenu(*layout.menuCanvas);
    // The rating screens slide in over the game-over panel, so they come after it.
    const RatingScreens rating =
        BuildRatingScreens(scene, *layout.panelCanvas, config.links, layout.menuCanvas);
    WireRatingIntoRoundPanels(*layout.panelCanvas, rating.ratePanel, rating.share);
    ModeSelectionController& modes = BuildModeSelection(*layout.menuCanvas);
    UIAnimation& callToAction = BuildCallToAction(*layout.menuCanvas);
    SettingController& settings = BuildSettingsPanel(*layout.menuCanvas, config.links);
    Policy& policy = BuildPolicyPanel(*layout.panelCanvas, config.links);
    // The account screens and the loading overlay come above the menus and the round's panels.
    BuildOnlineScreens(scene, config);
    // House ads are drawn over everything but the splash.
    const AdsScreens ads = BuildAds(scene, config.ads, config.links);
    front.focusRing = &BuildFocusRing(scene);
    layout.introCanvas = &scene.CreateCanvas("IntroCanvas", kIntroCanvasOrder);
    IntroImg& intro = BuildIntro(*layout.introCanvas);
    intro.policyScreen = &policy;

    // Wiring.
    UIAnimation* menuAnim = menu.node().Get<UIAnimation>();
    if (board) board->homeAnim = menuAnim;
    if (rating.homeRating) menu.rateAnim = rating.homeRating->node().Get<UIAnimation>();
    menu.settingAnim = settings.node().Get<UIAnimation>();
    menu.selectModeAnim = modes.node().Get<UIAnimation>();
    menu.bannerCTAUIanim = &callToAction;
    modes.bannerCTAUIanim = &callToAction;
    modes.mainMenuAnim = menuAnim;
    modes.rateAnim = menu.rateAnim;
    settings.rateCtrl = rating.ratePanel;
    if (Node* tutorial = layout.panelCanvas->Find("TutorialPanel")) {
        settings.tutorAnim = tutorial->Get<UIAnimation>();
        settings.tutorial = tutorial->Get<TutorialController>();
    }
    settings.share = rating.share;
    // The account screens.
    auto online = [&scene](const char* panel) -> UIAnimation* {
        Node* root = scene.root().Find(std::string("OnlineCanvas/") + panel);
        return root ? root->Get<UIAnimation>() : nullptr;
    };
    menu.loginAnim = online("LoginPanel");
    menu.leaderBoardAnim = online("LeaderboardPanel");
    menu.activeUIAnim = online("ActivePanel");
    settings.loginAnim = menu.loginAnim;

    RegisterPanels(front, layout, round, rating, ads, menu, modes, callToAction, settings, policy);
    scene.EndAuthoring();
}

}  // namespace dl
