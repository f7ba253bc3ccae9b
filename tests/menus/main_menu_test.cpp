// The home screen and the mode selection as a player meets them: guest and logged-in texts, the
// ways to play, the call to action held 3 s, the way back and the return home.
#include <vector>

#include "ad_networks/ad_network_b.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/play_mode.h"
#include "menus/main_menu_controller.h"
#include "menus/mode_selection_controller.h"
#include "menus/setting_controller.h"
#include "online/manager.h"
#include "panels/revive_manager.h"
#include "panels/start_btn_controller.h"
#include "platform/core/viewport.h"
#include "platform/ui/text_metrics.h"
#include "shell_fixture.h"

namespace dl::test {
namespace {

// Adds a saved guest to the shell's fixture: a best score of 4096 and 250 coins, figures the tests
// can tell from an account's.
class MainMenuTest : public ShellTest {
protected:
    MainMenuController& menu() const { return Get<MainMenuController>(kMenu); }
    // Logs a player in the way the session does: the user record, the flag, the event.
    void LogIn(const std::string& name, int status) {
        // The record is filled in before the flag and the event, because whoever hears the event
        // reads the name and the status at once. A status of 1 is an activated player, 0 one who
        // is not.
        Manager::instance->sesionData.data.user.username = name;
        Manager::instance->sesionData.data.user.status = status;
        Manager::isLogedIn = true;
        Manager::ActionOnLoginDone.Invoke();
        runtime->Step();
    }
    bool Visible(const std::string& path) const { return Find(path).activeInHierarchy(); }
    int PrePlays() const { return prePlays_; }

    void SetUp() override {
        ShellTest::SetUp();
        // Written before any test launches the shell, so that the first menu drawn already shows
        // these figures.
        store.SetInt(ConstParam::BestScore, 4096);
        store.SetInt(ConstParam::Coins, 250);
    }
    // Called once the shell is up, so the count starts at 0 there and covers what the test itself
    // sets off.
    void CountPrePlays() {
        prePlays_ = 0;
        prePlay_ = GameManager::actionOnPrePlay.Join([this] { ++prePlays_; });
    }

private:
    int prePlays_ = 0;
    // Held by the fixture so that the listener stays joined after CountPrePlays returns.
    Subscription prePlay_;
};

TEST_F(MainMenuTest, TheMenuShowsWhoPlaysInEachState) {
    LaunchToHome();
    const std::string play = std::string(kMenu) + "/Content/PlayButton/Label";
    const std::string name = std::string(kMenu) + "/Content/UserBadge/UserName";
    const std::string guest = std::string(kMenu) + "/Content/PlayAsGuestButton";
    const std::string logOut = std::string(kMenu) + "/Content/LogOutButton";
    EXPECT_EQ(TextOf(std::string(kMenu) + "/Content/Best/BestScore"), "4096");
    EXPECT_EQ(TextOf(std::string(kMenu) + "/Content/Coins/Amount"), "250");

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* playText;
        std::string nameText;
        bool guestButton;
    };
    // The cases run in order and build on each other: bob logs in over alice, and the last case
    // logs bob out. Moving one changes what the next starts from.
    const std::vector<Case> cases = {
        {"a guest", [] {}, "LOGIN & REWARD", "Guest", true},
        {"an activated player", [&] { LogIn("alice", 1); }, "PLAY & REWARD", "alice", false},
        {"a player not yet activated", [&] { LogIn("bob", 0); }, "PLAY & REWARD",
         std::string("bob") + MainMenuController::kNotActivated, false},
        {"after logging out",
         [&] {
             // The not-activated notice came with bob's login; closed, the menu is in front.
             runtime->RunFor(1.0f);
             // In a lambda this ASSERT leaves just the lambda; the checks in the loop below still
             // run and name the case.
             ASSERT_TRUE(Shown("OnlineCanvas/NoticeActivePanel"));
             Tap("OnlineCanvas/NoticeActivePanel/Content/CloseButton");
             runtime->RunFor(1.0f);
             Tap(logOut);
         },
         "LOGIN & REWARD", "Guest", true},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(TextOf(play), c.playText) << c.what;
        EXPECT_EQ(TextOf(name), c.nameText) << c.what;
        EXPECT_EQ(Visible(guest), c.guestButton) << c.what;
        // The log-out button and the play-as-guest button take turns: one shows exactly when the
        // other does not.
        EXPECT_EQ(Visible(logOut), !c.guestButton) << c.what;
    }
    EXPECT_FALSE(Manager::isLogedIn);
    // Coins and best score are redrawn from the statistics, which changes reach at once.
    GameStatistic::CurrCoins(300);
    // Read without a frame in between, so the label has to follow the event itself.
    EXPECT_EQ(TextOf(std::string(kMenu) + "/Content/Coins/Amount"), "300");
}

TEST_F(MainMenuTest, EveryLabelShowsTheSessionItNamesAtOnce) {
    LaunchToHome();
    const std::string coins = std::string(kMenu) + "/Content/Coins/Amount";
    const std::string settingsLogin = std::string(kSettings) + "/Content/LoginButton";
    auto label = [&](const std::string& button) { return TextOf(button + "/Label"); };
    EXPECT_EQ(label(settingsLogin), SettingController::kLogInText);

    // Logged in: the coins are the service's, and this shell's has none to give (the download
    // fails at once): they are not known, and surely not the guest's.
    LogIn("alice", 1);
    // The guest holds 250. The account's amount has not come yet, so all three places must show
    // the unknown text rather than that figure.
    EXPECT_EQ(TextOf(coins), GameStatistic::kCoinsUnknown);
    EXPECT_EQ(GameController::instance->hud().labels.coins->text, GameStatistic::kCoinsUnknown);
    EXPECT_EQ(ReviveManager::instance->coinTxt->text, GameStatistic::kCoinsUnknown);
    // Hands over the service's answer directly, in place of the download that failed.
    ASSERT_TRUE(Manager::instance->itemData(R"({"coin":70})"));
    EXPECT_EQ(TextOf(coins), "70");
    EXPECT_EQ(GameController::instance->hud().labels.coins->text, "70");

    // The settings know who is logged in, and their button logs out.
    Tap(std::string(kMenu) + "/Content/RoundButtons/SettingsButton");
    runtime->RunFor(1.0f);
    ASSERT_TRUE(Shown(kSettings));
    EXPECT_EQ(label(settingsLogin), SettingController::kLogOutText);
    // A reference, so the same icon can be checked again after logging out, when its picture must
    // have changed back.
    const Image& icon = Get<Image>(settingsLogin + "/Icon");
    EXPECT_EQ(icon.sprite, "icons/logout.svg");
    // The button that logs in a guest logs a player out, so its action, label and icon must all
    // turn with the session.
    Tap(settingsLogin);
    runtime->RunFor(1.0f);
    EXPECT_FALSE(Manager::isLogedIn);
    EXPECT_TRUE(Away("OnlineCanvas/LoginPanel")) << "logging out opens no login form";
    EXPECT_EQ(label(settingsLogin), SettingController::kLogInText);
    EXPECT_EQ(icon.sprite, "icons/user.svg");

    // Every figure is the guest's again, the play screen's and the revive offer's too.
    EXPECT_EQ(TextOf(coins), "250");
    EXPECT_EQ(TextOf(std::string(kMenu) + "/Content/Best/BestScore"), "4096");
    // The account's 70 must leave no trace: the guest's 250 comes back from the store, here and in
    // the revive offer.
    EXPECT_EQ(GameController::instance->hud().labels.coins->text, "250");
    EXPECT_EQ(GameController::instance->hud().labels.best->text, "4096");
    EXPECT_EQ(ReviveManager::instance->coinTxt->text, "250");
}

TEST_F(MainMenuTest, AGuestsPlayButtonOpensTheLoginAndActivationIsOnlyForTheInactive) {
    LaunchToHome();
    const std::string login = "OnlineCanvas/LoginPanel";
    const std::string active = "OnlineCanvas/ActivePanel";
    const std::string activeButton = std::string(kMenu) + "/Content/UserBadge/ActiveButton";
    Tap(std::string(kMenu) + "/Content/PlayButton");
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Shown(login));
    EXPECT_TRUE(Shown(kMenu)) << "the menu stays behind the login";
    Tap(login + "/Content/CloseButton");
    runtime->RunFor(1.0f);

    // The same button is tapped in three states: as a guest, as alice and as bob. For bob alone,
    // who is not activated, may the panel open.
    Tap(activeButton);
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Away(active)) << "a guest has nothing to activate";
    LogIn("alice", 1);
    Tap(activeButton);
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Away(active)) << "alice is activated";
    LogIn("bob", 0);
    runtime->RunFor(1.0f);
    // The notice that comes with bob's login lies over the menu and has to be closed before the
    // button can be reached.
    Tap("OnlineCanvas/NoticeActivePanel/Content/CloseButton");
    runtime->RunFor(1.0f);
    Tap(activeButton);
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Shown(active));

    // Saved credentials are put in place first, so that finding them empty after the logout shows
    // they were cleared.
    Manager::userName = std::string("bob");
    Manager::userToken = std::string("secret-token");
    Tap(active + "/Content/CloseButton");
    runtime->RunFor(1.0f);
    Tap(std::string(kMenu) + "/Content/LogOutButton");
    // No time passes between the tap and these checks: logging out clears the session and the
    // saved name and token at once.
    EXPECT_FALSE(Manager::isLogedIn);
    EXPECT_EQ(Manager::userName.get(), "");
    EXPECT_EQ(Manager::userToken.get(), "");
}

TEST_F(MainMenuTest, AGuestPlaysThroughTheModeSelectionAndTheCallToActionHeld3Seconds) {
    LaunchToHome();
    CountPrePlays();
    ASSERT_TRUE(Shown(kStrip));
    Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
    Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");  // a second tap while it slides
    // Long enough for the menu to slide out and the mode selection to slide in.
    runtime->RunFor(1.5f);
    EXPECT_TRUE(Away(kMenu));
    EXPECT_TRUE(Away(kStrip)) << "the home rate strip leaves with the menu";
    ASSERT_TRUE(Shown(kModes));

    Tap(std::string(kModes) + "/Content/ClassicCard/ClassicButton");
    // The second tap must not start a second way to play; the count of 1 at the end depends on it.
    Tap(std::string(kModes) + "/Content/ClassicCard/ClassicButton");
    EXPECT_EQ(ModeSelectionController::mode, PlayMode::kMain);
    // Compares addresses, not values: two separate fields that happened to be equal would fail
    // here.
    EXPECT_EQ(&ModeSelectionController::mode, &PlayMode::mode) << "one field, read by all";
    // The call to action's slide begins once the mode selection is out (0.65 s); it holds for
    // 3 s from there and only then slides out.
    runtime->RunFor(0.65f);
    // The child is what slides, so its position tells where the call to action stands.
    const Node& cta = Find(kCallToAction).Child(0);
    // With the 0.65 s before, this stops 0.1 s short of the end of the hold: still in the middle,
    // and no round announced.
    runtime->RunFor(2.9f);
    EXPECT_FLOAT_EQ(cta.position().x, 0);
    EXPECT_EQ(PrePlays(), 0);
    // 3.1 s after the slide-in began, so the card must have left the middle.
    runtime->RunFor(0.2f);
    EXPECT_GT(std::abs(cta.position().x), 0.01f) << "sliding out 3 s after its slide-in began";
    // Gives the slide-out time to end; the announcement of play is counted after it.
    runtime->RunFor(0.7f);
    EXPECT_TRUE(Away(kCallToAction));
    EXPECT_EQ(PrePlays(), 1) << "two taps, one way to play";

    // The tap-to-play button waits over the board; a tap starts the round.
    ASSERT_TRUE(StartBtnController::instance->tapToPlayBtn->interactable);
    Tap("PlayCanvas/PlayScreen/TapToPlay");
    // The lanes blink before the first block comes, and 3 s leaves ample room for that.
    runtime->RunFor(3.0f);
    EXPECT_NE(GameController::instance->blockInPlay().current, nullptr);
}

TEST_F(MainMenuTest, TheRateStripLeavesTheRoundButtonsWhole) {
    LaunchToHome();
    ASSERT_TRUE(Shown(kStrip));
    for (const char* name : {"SettingsButton", "LeaderboardButton"}) {
        const Node& button = Find(std::string(kMenu) + "/Content/RoundButtons/" + name);
        // The button's centre on the canvas, to which the points below are added before they are
        // turned into world positions.
        const Vec2 at = HeadlessRuntime::CanvasCentreOf(button);
        const Vec2 half = button.RectSize() * 0.5f;
        // The bottom of the face, where the strip's close button used to sit over it.
        for (const Vec2 edge : {Vec2{0, -half.y + 6}, Vec2{half.x * 0.5f, -half.y * 0.8f},
                                Vec2{-half.x * 0.5f, -half.y * 0.8f}}) {
            // Asks what a tap at that point would meet. For a button 100 units square the three
            // points are (0, -44), (25, -40) and (-25, -40), all near its lower edge.
            const Node* hit = scene->HitTest(Viewport::CanvasToWorld(at + edge));
            // The button's own label or icon may be hit as well, since it lies inside the button.
            EXPECT_TRUE(hit && (hit == &button || hit->IsDescendantOf(button)))
                << name << " is covered at its bottom by " << (hit ? hit->name() : "nothing");
        }
    }
}

TEST_F(MainMenuTest, TheModeCardsHoldTheirButtonsAndTheButtonsTheirWords) {
    LaunchToHome();
    for (const char* mode : {"Classic", "Advance"}) {
        SCOPED_TRACE(mode);
        const Node& card = Find(std::string(kModes) + "/Content/" + mode + "Card");
        const Node& button =
            Find(std::string(kModes) + "/Content/" + mode + "Card/" + mode + "Button");
        const Vec2 inCard = button.anchoredPosition();
        // How far the button's centre may lie from the card's before the edges meet: a card 400
        // wide with a button 300 wide leaves 50, and the 30 kept clear of the rim leaves 20.
        const Vec2 room = (card.RectSize() - button.RectSize()) * 0.5f;
        // Inside the card, clear of its rounded rim.
        EXPECT_LE(std::abs(inCard.x) + 30, room.x);
        EXPECT_LE(std::abs(inCard.y) + 30, room.y);
        const Text& label =
            Get<Text>(std::string(kModes) + "/Content/" + mode + "Card/" + mode + "Button/Label");
        // Compares the text's measured width at its set font size with the room the label has, so
        // a text that would need shrinking fails.
        EXPECT_LE(TextMetrics::Current().Width(label.text, label.fontSize),
                  label.node().RectSize().x)
            << label.text << " is squeezed to fit";
    }
}

TEST_F(MainMenuTest, TheCallToActionTellsOfTheGameChosen) {
    LaunchToHome();
    for (const char* chosen : {"Advance", "Classic"}) {
        SCOPED_TRACE(chosen);
        // Each pass begins at the home screen; the end of the loop brings the shell back there.
        Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
        runtime->RunFor(1.5f);
        Tap(std::string(kModes) + "/Content/" + chosen + "Card/" + chosen + "Button");
        runtime->RunFor(1.5f);
        ASSERT_TRUE(Shown(kCallToAction));
        const std::string card = std::string(kCallToAction) + "/Content/";
        const bool advance = std::string(chosen) == "Advance";
        // Both cards are checked each time, so the one left from the pass before must have been
        // hidden.
        EXPECT_EQ(Visible(card + "Advance"), advance);
        EXPECT_EQ(Visible(card + "Classic"), !advance);
        const std::string line = TextOf(card + chosen + "/Reward/Text");
        // Advance rounds are not uploaded: only the classic card speaks of the daily board.
        EXPECT_EQ(line.find("daily board") != std::string::npos, !advance) << line;
        EXPECT_EQ(Get<Image>(card + chosen + "/Picture").sprite,
                  advance ? "ui/tutorial_adv_merge.svg" : "ui/tutorial_merge.svg");
        // Lets the call to action finish its hold and leave before going home, so that it cannot
        // run on into the next pass.
        runtime->RunFor(3.0f);
        GameManager::actionOnGoHome.Invoke();
        runtime->RunFor(1.5f);
    }
}

TEST_F(MainMenuTest, ALoggedInPlayerChoosesTheModeOnTheWayToPlay) {
    // Set before the launch, so the ads are ready to fill by the time the shell needs a banner.
    adsFill = true;
    LaunchToHome();
    LogIn("alice", 1);
    // Counting starts after the login, so the 1 below belongs to the way to play.
    CountPrePlays();
    runtime->RunFor(1.0f);
    EXPECT_FALSE(AdNetworkB::IsBannerVisible()) << "home has no bottom banner";
    Tap(std::string(kMenu) + "/Content/PlayButton");
    runtime->RunFor(1.5f);
    EXPECT_TRUE(Away(kMenu));
    ASSERT_TRUE(Shown(kModes));
    EXPECT_TRUE(AdNetworkB::IsBannerVisible()) << "the bottom banner shows on the way to play";
    Tap(std::string(kModes) + "/Content/AdvanceCard/AdvanceButton");
    // Covers the 0.65 s until the call to action begins, its 3 s hold and the slide out after it.
    runtime->RunFor(4.5f);
    EXPECT_EQ(PrePlays(), 1);
    EXPECT_EQ(ModeSelectionController::mode, PlayMode::kAdvance);
}

TEST_F(MainMenuTest, TapToPlayLeadsBackHomeByItsButtonAndByEscape) {
    LaunchToHome();
    // Both ways back are tried in the classic game and Escape in the advance game as well, so the
    // key does not depend on the mode.
    struct Way {
        const char* card;
        bool byKey;
    };
    for (const Way way :
         {Way{"ClassicCard/ClassicButton", false}, Way{"ClassicCard/ClassicButton", true},
          Way{"AdvanceCard/AdvanceButton", true}}) {
        const bool byKey = way.byKey;
        SCOPED_TRACE(std::string(way.card) + (byKey ? ", Escape" : ", the button"));
        Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
        runtime->RunFor(1.5f);
        Tap(std::string(kModes) + "/Content/" + way.card);
        runtime->RunFor(4.5f);
        // The tap-to-play button must be ready before leaving; otherwise the way back would be
        // tested from some earlier screen.
        ASSERT_TRUE(StartBtnController::instance->tapToPlayBtn->interactable);
        if (byKey) {
            runtime->PressKey(Key::Escape);
        } else {
            Tap("PlayCanvas/PlayScreen/TapToPlay/Hint/HomeButton");
        }
        runtime->RunFor(1.5f);
        EXPECT_TRUE(Shown(kMenu));
        // Going back must not count as the tap that starts a round, although the home button sits
        // inside the tap-to-play node.
        EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr) << "no round began";
    }
    // Home again, and the way to play is open as before.
    Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
    runtime->RunFor(1.5f);
    EXPECT_TRUE(Shown(kModes));
}

TEST_F(MainMenuTest, TheModeSelectionLeadsBackHomeAndTheMenuTakesTapsAgain) {
    // Without ads that fill, the banner would be missing everywhere and its absence at home would
    // show nothing.
    adsFill = true;
    LaunchToHome();
    CountPrePlays();
    Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
    runtime->RunFor(1.5f);
    EXPECT_TRUE(AdNetworkB::IsBannerVisible()) << "the banner comes with the mode selection";
    Tap(std::string(kModes) + "/Content/BackButton");
    runtime->RunFor(1.5f);
    EXPECT_TRUE(Away(kModes));
    // The banner came with the mode selection, so stepping back has to take it away again.
    EXPECT_FALSE(AdNetworkB::IsBannerVisible()) << "the banner stays with the way to play";
    EXPECT_TRUE(Shown(kStrip)) << "home looks as it did";
    EXPECT_TRUE(Shown(kMenu));
    // The first tap set the menu leaving; this one shows that coming back made it ready for taps
    // again.
    Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
    runtime->RunFor(1.5f);
    EXPECT_TRUE(Shown(kModes));
    // Opening the mode selection twice is not yet a choice, so no play may have been announced.
    EXPECT_EQ(PrePlays(), 0);
}

TEST_F(MainMenuTest, ReturningHomeFromARoundBringsBackTheMenuAndTheRateStrip) {
    LaunchToHome();
    Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
    runtime->RunFor(1.5f);
    Tap(std::string(kModes) + "/Content/ClassicCard/ClassicButton");
    // Time for the mode selection to leave and the call to action to run its course, so that
    // tap-to-play is next.
    runtime->RunFor(5.0f);
    Tap("PlayCanvas/PlayScreen/TapToPlay");
    runtime->RunFor(3.0f);
    // The round must really have begun, or the return below would be the one from tap-to-play,
    // which another test covers.
    ASSERT_NE(GameController::instance->blockInPlay().current, nullptr);
    Tap("PauseButton");
    runtime->RunFor(1.0f);
    Tap("PanelCanvas/PauseLayer/PausePanel/Content/HomeButton");
    // Shorter than the waits elsewhere: the pause panel has to leave and the menu and the rate
    // strip be back within one second.
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Shown(kMenu));
    EXPECT_TRUE(Shown(kStrip));
    // The menu leads on again.
    Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
    runtime->RunFor(1.5f);
    EXPECT_TRUE(Shown(kModes));
}

}  // namespace
}  // namespace dl::test
