// The pause panel: resume, restart, home and the sound switch.
#include "feedback/audio_manager.h"
#include "main_mode/const_param.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "round_panels_fixture.h"

namespace dl::testing {
namespace {

class PauseTest : public RoundPanelsTest {
protected:
    // The board's pause button, as the player presses it.
    void Pause() {
        gc().pauseBtn->onClick.Invoke();
        runtime->RunFor(0.8f);
        ASSERT_TRUE(Shown(panels.pauseAnim));
        ASSERT_TRUE(GameController::instance->isGamePause);
    }
    int LayerOrder() const { return panels.pauseCanvas->Get<Canvas>()->sortingOrder; }
};

TEST_F(PauseTest, ResumeUnpausesAtOnceAndLowersTheLayerOnceOut) {
    Pause();
    EXPECT_EQ(LayerOrder(), kPanelCanvasOrder);
    Tap(pause().resumBtn);
    EXPECT_FALSE(GameController::instance->isGamePause);
    EXPECT_EQ(LayerOrder(), kPanelCanvasOrder);  // still sliding out
    runtime->RunFor(1);
    EXPECT_TRUE(Hidden(panels.pauseAnim));
    EXPECT_EQ(LayerOrder(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);  // the main mode leaves the time scale alone
    EXPECT_EQ(restarts + homes, 0);
    EXPECT_EQ(Interstitials(), 0);

    // Pausing again brings the panel back over the play screen.
    Pause();
    EXPECT_EQ(LayerOrder(), kPanelCanvasOrder);
}

// On the desktop P and Escape toggle the pause: pressed again they close the panel as its Resume
// button does, and the block that was frozen falls on.
TEST_F(PauseTest, PAndEscapeCloseThePauseTheyOpenedLikeResume) {
    struct Case {
        const char* name;
        Key open, close;
    };
    const std::vector<Case> cases = {{"P, P", Key::P, Key::P},
                                     {"Escape, Escape", Key::Escape, Key::Escape},
                                     {"P, Escape", Key::P, Key::Escape}};
    Tap(gc().tapToPlayBtn);
    runtime->RunFor(1);
    for (const auto& [name, open, close] : cases) {
        SCOPED_TRACE(name);
        Block* falling = GameController::instance->blockInPlay().current;
        ASSERT_NE(falling, nullptr);
        runtime->PressKey(open);
        runtime->RunFor(0.8f);
        ASSERT_TRUE(Shown(panels.pauseAnim));
        ASSERT_TRUE(GameController::instance->isGamePause);
        const float frozenY = falling->GetAnchorY();

        runtime->PressKey(close);
        EXPECT_FALSE(GameController::instance->isGamePause);
        runtime->RunFor(1);
        EXPECT_TRUE(Hidden(panels.pauseAnim));
        EXPECT_EQ(LayerOrder(), 0);
        EXPECT_EQ(restarts + homes, 0);
        if (GameController::instance->blockInPlay().current == falling) {
            EXPECT_LT(falling->GetAnchorY(), frozenY);  // it falls again
        }
    }
}

TEST_F(PauseTest, RestartShowsTheInterstitialFirstAndRestartsAfterTheSlide) {
    Pause();
    const float restingX = panels.pauseAnim->mainChild->position().x;
    int interstitialsOnPress = -1;
    float xOnPress = 1;
    const Subscription joined = pause().restartBtn->onClick.Join([&] {
        interstitialsOnPress = Interstitials();
        xOnPress = panels.pauseAnim->mainChild->position().x;
    });
    Tap(pause().restartBtn);
    EXPECT_EQ(interstitialsOnPress, 1);
    EXPECT_FLOAT_EQ(xOnPress, restingX);
    EXPECT_EQ(restarts, 0);
    Tap(pause().restartBtn);  // a second tap while it slides out counts once
    runtime->RunFor(1);
    EXPECT_TRUE(Hidden(panels.pauseAnim));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_FALSE(GameController::instance->isGamePause);
}

TEST_F(PauseTest, HomeGoesHomeAtOnceWhileThePanelSlidesOut) {
    Pause();
    Tap(pause().homeBtn);
    EXPECT_EQ(homes, 1);
    EXPECT_FALSE(Hidden(panels.pauseAnim));
    runtime->RunFor(1);
    EXPECT_TRUE(Hidden(panels.pauseAnim));
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(Interstitials(), 0);
}

TEST_F(PauseTest, TheSoundSwitchTogglesAndFollowsAChangeMadeElsewhere) {
    EXPECT_EQ(pause().soundSettingTxt->text, "Sound On");
    EXPECT_EQ(pause().soundImage->sprite, pause().soundOnSpr);

    // The settings panel turns sound off while the pause panel exists.
    AudioManager::SetSoundStage(1);
    EXPECT_EQ(pause().soundSettingTxt->text, "Sound Off");
    EXPECT_EQ(pause().soundImage->sprite, pause().soundOffSpr);

    Pause();
    Tap(pause().soundBtn);
    EXPECT_EQ(AudioManager::SoundStage(), 0);
    EXPECT_EQ(store.GetInt(ConstParam::Audio, -1), 0);
    EXPECT_EQ(pause().soundSettingTxt->text, "Sound On");
    Tap(pause().soundBtn);
    EXPECT_EQ(AudioManager::SoundStage(), 1);
    EXPECT_EQ(pause().soundSettingTxt->text, "Sound Off");
    EXPECT_TRUE(Shown(panels.pauseAnim));  // the switch does not close the panel
}

}  // namespace
}  // namespace dl::testing
