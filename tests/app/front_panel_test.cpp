// One panel in front: Escape and Enter act on it alone, only its cover dims what lies behind,
// and leaving the window pauses the round and writes the store.
#include "app/front_panel.h"

#include <filesystem>

#include "main_mode/game_controller.h"
#include "menus/shell_fixture.h"
#include "platform/ui/image.h"

namespace dl::test {
namespace {

class FrontPanelTest : public ShellTest {
protected:
    const Image& Cover(const std::string& root) const { return Get<Image>(root); }
    static bool Over(const Node& ring, const Node& button) {
        return std::abs(ring.position().x - button.position().x) < 1e-3f &&
               std::abs(ring.position().y - button.position().y) < 1e-3f;
    }
    void Press(Key key) {
        runtime->PressKey(key);
        runtime->RunFor(1.0f);
    }
    // Home -> mode selection -> classic -> the call to action -> tap to play -> a block falls.
    void StartARound() {
        Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
        runtime->RunFor(1.5f);
        Press(Key::Enter);  // the mode selection's default: the main mode
        runtime->RunFor(4.0f);
        Press(Key::Enter);  // the tap-to-play
        runtime->RunFor(2.5f);
        ASSERT_NE(GameController::instance->blockInPlay().current, nullptr);
    }
};

TEST_F(FrontPanelTest, EscapeClosesOnlyThePanelInFrontAndOnlyItsCoverDims) {
    LaunchToHome();
    Tap(std::string(kMenu) + "/Content/RoundButtons/SettingsButton");
    runtime->RunFor(1.0f);
    Tap(std::string(kSettings) + "/Content/RateButton");
    runtime->RunFor(1.0f);
    ASSERT_TRUE(Shown("PanelCanvas/RatePanel"));
    ASSERT_TRUE(Shown(kSettings));
    // The settings' cover still takes touches but no longer darkens: one cover dims the lot.
    const Color rateCover = Cover("PanelCanvas/RatePanel").color;
    EXPECT_GT(rateCover.a, 0.5f);
    EXPECT_TRUE(Cover(kSettings).enabled());
    EXPECT_FLOAT_EQ(Cover(kSettings).color.a, 0);

    Press(Key::Escape);
    EXPECT_TRUE(Away("PanelCanvas/RatePanel"));
    EXPECT_TRUE(Shown(kSettings));
    EXPECT_FLOAT_EQ(Cover(kSettings).color.a, rateCover.a) << "the settings dim again";
    Press(Key::Escape);
    EXPECT_TRUE(Away(kSettings));
    EXPECT_TRUE(Shown(kMenu));
    Press(Key::Escape);
    EXPECT_TRUE(Shown(kMenu)) << "home has nothing to close";
}

TEST_F(FrontPanelTest, EnterConfirmsTheFrontPanelsDefaultButton) {
    Launch();
    runtime->RunFor(1.0f);
    Press(Key::Enter);  // under the splash, the home screen's play button waits
    EXPECT_TRUE(Away("OnlineCanvas/LoginPanel"));
    runtime->RunFor(3.2f);
    Press(Key::Enter);
    EXPECT_TRUE(Shown(kPolicy)) << "Enter cannot confirm an unticked consent";
    Tap(std::string(kPolicy) + "/Content/AgreeButton");
    Press(Key::Enter);
    EXPECT_TRUE(Away(kPolicy));
    runtime->RunFor(0.5f);
    Press(Key::Enter);  // the other-games page's OK
    EXPECT_TRUE(Away("PanelCanvas/OtherGamesPage"));
    runtime->RunFor(1.0f);
    Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
    runtime->RunFor(1.5f);
    Press(Key::Escape);  // the mode selection's way back
    runtime->RunFor(0.5f);
    EXPECT_TRUE(Shown(kMenu));
}

TEST_F(FrontPanelTest, TabMovesTheFocusRingAndEnterPressesTheFocusedButton) {
    LaunchToHome();
    Tap(std::string(kMenu) + "/Content/RoundButtons/SettingsButton");
    runtime->RunFor(1.0f);
    const Node& ring = Find("FocusCanvas/FocusRing");
    EXPECT_FALSE(ring.activeSelf());
    for (int i = 0; i < 3; ++i) runtime->PressKey(Key::Tab);  // sound, music, login
    const Node& login = Find(std::string(kSettings) + "/Content/LoginButton");
    ASSERT_TRUE(ring.activeSelf());
    EXPECT_TRUE(Over(ring, login));
    EXPECT_GT(ring.RectSize().x, login.RectSize().x);
    runtime->PressKey(Key::BackTab);
    EXPECT_TRUE(Over(ring, Find(std::string(kSettings) + "/Content/MusicButton")));
    runtime->PressKey(Key::BackTab);
    runtime->PressKey(Key::BackTab);  // round to the last one, the close button
    EXPECT_TRUE(Over(ring, Find(std::string(kSettings) + "/Content/CloseButton")));
    for (int i = 0; i < 3; ++i) runtime->PressKey(Key::Tab);
    Press(Key::Enter);
    EXPECT_TRUE(Shown("OnlineCanvas/LoginPanel")) << "the focused button, not the default";
    EXPECT_FALSE(ring.activeSelf()) << "the focus stays with the settings";
    Tap("OnlineCanvas/LoginPanel/Content/CloseButton");
    runtime->RunFor(1.0f);
    Press(Key::Enter);  // the focus went with the login panel in front: the default, close
    EXPECT_TRUE(Away(kSettings));
}

TEST_F(FrontPanelTest, EscapePausesARoundAndResumesIt) {
    LaunchToHome();
    StartARound();
    const std::string pause = "PanelCanvas/PauseLayer/PausePanel";
    Press(Key::Escape);
    EXPECT_TRUE(Shown(pause));
    EXPECT_TRUE(GameController::instance->isGamePause);
    Press(Key::Escape);
    EXPECT_TRUE(Away(pause)) << "resumed, and not paused again by the same key";
    EXPECT_FALSE(GameController::instance->isGamePause);
}

TEST_F(FrontPanelTest, LeavingTheWindowPausesTheRoundAndWritesTheStore) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("doublane-focus-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "store.json").string();
    {
        KeyValueStore disk(file);
        KeyValueStore::SetCurrent(&disk);
        LaunchToHome(false);
        disk.SetInt("Probe", 5);  // a change not yet on disk
        runtime->LoseFocus();     // at home: nothing to pause
        EXPECT_FALSE(GameController::instance->isGamePause);
        EXPECT_EQ(KeyValueStore(file).GetInt("Probe", 0), 5) << "written when the window was left";
        StartARound();
        runtime->LoseFocus();
        runtime->RunFor(1.0f);
        EXPECT_TRUE(GameController::instance->isGamePause);
        EXPECT_TRUE(Shown("PanelCanvas/PauseLayer/PausePanel"));
        runtime->LoseFocus();  // a second loss changes nothing
        EXPECT_TRUE(Shown("PanelCanvas/PauseLayer/PausePanel"));
        runtime.reset();
        scene.reset();
        ResetClassWideState();
    }
    KeyValueStore::SetCurrent(&store);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dl::test
