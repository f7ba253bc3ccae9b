// The tap-to-play button: starts the main-mode round, is out of play while it runs, and comes
// back on the return home and on a restart.
#include "main_mode/board_fixture.h"
#include "main_mode/play_mode.h"
#include "panels/start_btn_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dl::testing {
namespace {

class StartButton : public BoardTest {
protected:
    StartBtnController& start() { return *StartBtnController::instance; }
    void TapIt() { runtime->Tap(CanvasOf(start().node())); }
    bool LooksActive() {
        return start().tapToPlayBtn->interactable && start().mainImg->raycastTarget &&
               start().mainImg->color == start().activeColor && start().subImg->node().activeSelf();
    }
};

TEST_F(StartButton, ATapStartsTheRoundAndTakesTheButtonOutOfPlay) {
    ASSERT_TRUE(LooksActive());
    gc().node().SetPosition(StartBtnController::kAwayPosition);
    TapIt();
    EXPECT_EQ(gc().node().position(), Vec2(0, 0));
    EXPECT_FALSE(start().tapToPlayBtn->interactable);
    EXPECT_FALSE(start().mainImg->raycastTarget);
    EXPECT_EQ(start().mainImg->color, start().inactiveColor);
    EXPECT_FALSE(start().subImg->node().activeSelf());
    runtime->RunFor(0.65f);
    ASSERT_NE(GameController::instance->blockInPlay().current, nullptr);

    // A second tap during the round does nothing: the button is out of play.
    runtime->Tap({0, 900});
    EXPECT_EQ(gc().allLanes[0]->laneImg->color, gc().allLanes[0]->defaultColor);  // no second blink
    runtime->RunFor(1);
    EXPECT_EQ(gc().count, 1);
}

TEST_F(StartButton, TheReturnHomeBringsItBackAndPutsTheBoardAway) {
    TapIt();
    runtime->RunFor(1);
    GameManager::actionOnGoHome.Invoke();
    EXPECT_TRUE(LooksActive());
    EXPECT_EQ(gc().node().position(), StartBtnController::kAwayPosition);
    TapIt();
    runtime->RunFor(0.65f);
    EXPECT_EQ(gc().node().position(), Vec2(0, 0));
    EXPECT_NE(GameController::instance->blockInPlay().current, nullptr);
}

TEST_F(StartButton, ARestartedMainModeRoundStartsWithTheSameTap) {
    TapIt();
    runtime->RunFor(1);
    GameManager::actionOnResartGame.Invoke();
    EXPECT_TRUE(LooksActive());
    TapIt();
    runtime->RunFor(0.65f);
    EXPECT_NE(GameController::instance->blockInPlay().current, nullptr);
    EXPECT_EQ(gc().count, 1);
}

TEST_F(StartButton, TheMainModeTapDoesNothingInTheAdvanceMode) {
    PlayMode::mode = PlayMode::kAdvance;
    TapIt();
    runtime->RunFor(1);
    EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
    // Nor does a restart of the advance mode touch the main board or the button.
    Put(2, 4);
    GameManager::actionOnResartGame.Invoke();
    EXPECT_EQ(Values(2), (std::vector<int32_t>{4}));
}

}  // namespace
}  // namespace dl::testing
