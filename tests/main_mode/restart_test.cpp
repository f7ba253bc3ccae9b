// A restart or a return home while something is under way leaves a clean round behind.
#include "feedback/ui_animation.h"
#include "main_mode/board_fixture.h"
#include "main_mode/combo_controller.h"
#include "main_mode/top_game_controller.h"
#include "panels/start_btn_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dl::testing {
namespace {

// Counts blocks by walking the node tree from n down, without asking the controller's own lists,
// so a block dropped from the lists but still in the scene is found. A destroyed node isn't
// counted, but its children are still visited.
int LiveBlocks(const Node& n) {
    int count = n.Get<Block>() && !n.destroyed() ? 1 : 0;
    for (const auto& c : n.children()) count += LiveBlocks(*c);
    return count;
}

class Restarts : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        StartBtnController::instance->InactiveBtn();
    }

    // What every fresh round looks like, whatever was under way before.
    void ExpectCleanBoard() {
        // Three seconds go by before the first check, so that a timer or animation left over from
        // the old round has time to fire and spoil the board.
        runtime->RunFor(3);
        EXPECT_EQ(LiveBlocks(scene->root()), 0);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(lane(i).allBlocks.empty());
        EXPECT_TRUE(gc().allBlocks.empty());
        EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
        EXPECT_FALSE(gc().isShottingBlock);
        EXPECT_FALSE(GameController::isAchivingCoin());
        EXPECT_FALSE(gc().powerUps().armed);
        EXPECT_FALSE(GameController::instance->isGamePause);
        EXPECT_EQ(GameStatistic::CurrScore(), 0);
        EXPECT_EQ(gc().hud().labels.score->text, "Score: 0");
        EXPECT_EQ(ComboController::Combo(), 0);
        EXPECT_FALSE(gc().cover->enabled());
        EXPECT_FALSE(gc().gradientWarning->activeSelf());
        EXPECT_FALSE(gc().coinReward->mainChild->activeSelf());
        EXPECT_TRUE(lane(0).laneImg->raycastTarget);
        EXPECT_EQ(gc().count, 0);
        // The coin reward cases below merge two 512 blocks before they restart, so a reward level
        // raised in the old round and carried over would show here.
        EXPECT_EQ(gc().startReward, 10);
    }

    // The next round starts with the same tap and plays one block at a time.
    void ExpectPlayableRound() {
        // A failed ASSERT here leaves only this helper, not the test that called it, so the
        // caller's later lines still run. On success the spawned block is left in play, which a
        // caller can build on.
        Button& tap = *gc().tapToPlayBtn;
        ASSERT_TRUE(tap.node().activeInHierarchy());
        ASSERT_TRUE(tap.interactable);
        runtime->Tap(CanvasOf(tap.node()));
        runtime->RunFor(0.7f);
        ASSERT_NE(GameController::instance->blockInPlay().current, nullptr);
        Block& b = *GameController::instance->blockInPlay().current;
        EXPECT_EQ(gc().count, 1);
        runtime->RunFor(1);
        // One more second with the same block in play: a spawn still pending from the old round
        // would raise the count to 2.
        EXPECT_EQ(gc().count, 1);
        EXPECT_TRUE(b.check);  // falling, not frozen by anything of the old round
        const float y = b.GetAnchorY();
        runtime->Step(2);
        EXPECT_LT(b.GetAnchorY(), y);
    }
};

// The dropped 4 can merge down the whole lane, 4 to 8, 16, 32 and 64, so the chain is long enough
// to be cut. A score above zero with no chain end counted proves that the restart falls between
// the two.
TEST_F(Restarts, InTheMiddleOfAChain) {
    Stack(2, {32, 16, 8, 4});
    Stack(1, {2, 4});
    Spawn(2, 4);
    gc().blockInPlay().OnLanePointerDown(lane(2));
    gc().blockInPlay().OnLanePointerUp();
    runtime->RunFor(0.35f);  // landed, first flight done, the block moving down
    ASSERT_GT(GameStatistic::CurrScore(), 0);
    ASSERT_EQ(chainEnds, 0);
    GameManager::actionOnResartGame.Invoke();
    ExpectCleanBoard();
    EXPECT_EQ(chainEnds, 0);  // the cut chain never reaches its end
    ExpectPlayableRound();
}

TEST_F(Restarts, DuringTheCoinRewardWait) {
    Put(2, 512);
    Drop(2, 512);
    ASSERT_TRUE(GameController::isAchivingCoin());
    runtime->RunFor(0.5f);
    GameManager::actionOnResartGame.Invoke();
    ExpectCleanBoard();
    ExpectPlayableRound();
    // Checked again after the new round has played for a while, since a reward wait that outlived
    // the restart could open the panel later than the clean board check looks.
    EXPECT_FALSE(gc().coinReward->mainChild->activeSelf());
}

TEST_F(Restarts, WithTheCoinRewardPanelOpen) {
    Put(2, 512);
    Drop(2, 512);
    runtime->RunFor(1.8f);
    ASSERT_TRUE(gc().coinReward->mainChild->activeSelf());
    GameManager::actionOnResartGame.Invoke();
    ExpectCleanBoard();
    ExpectPlayableRound();
    // The restart came while the panel was still open, and the reward isn't paid out.
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
}

// Lane 0 holds five blocks, one short of full, so a chain that ends in lane 3 still raises the
// warning. The records are cleared just before the restart, so a Stop on the loop source can only
// come from the restart or after it.
TEST_F(Restarts, DuringTheWarning) {
    Stack(0, {2, 4, 2, 4, 2});
    Drop(3, 8);
    ASSERT_TRUE(gc().gradientWarning->activeSelf());
    runtime->ClearRecords();
    GameManager::actionOnResartGame.Invoke();
    bool alertStopped = false;
    for (const AudioRecord& r : runtime->AudioRecords())
        if (r.kind == AudioRecord::Kind::Stop && r.source == "loopSource") alertStopped = true;
    EXPECT_TRUE(alertStopped);
    ExpectCleanBoard();
    ExpectPlayableRound();
}

// Lane 0 is full with six blocks, so the chain ending in lane 3 leads to the revive. The restart
// comes before the offer, and the count is read after the three seconds of the board check, when a
// late offer would have been counted.
TEST_F(Restarts, BeforeTheReviveChance) {
    Stack(0, {2, 4, 2, 4, 2, 4});
    Drop(3, 8);
    GameManager::actionOnResartGame.Invoke();
    ExpectCleanBoard();
    EXPECT_EQ(revives, 0);
}

TEST_F(Restarts, WithAPowerUpArmedOrItsSweepUnderWay) {
    Stack(1, {2, 4, 8});
    Spawn(4, 2);
    runtime->RunFor(0.6f);
    GameStatistic::CurrCoins(800);
    gc().powerUps().OnItemButton(2, GameStatistic::hammerColPrice);
    gc().powerUps().OnBlockAimed(*lane(1).allBlocks[0]);
    // By now the strike has disarmed the power-up while the sweep has yet to finish; the two
    // asserts pin that moment, because a shorter or longer run would test another state.
    runtime->RunFor(0.7f);  // struck: the sweep is running
    ASSERT_FALSE(gc().powerUps().armed);
    ASSERT_TRUE(gc().powerUps().sweeping);
    GameManager::actionOnResartGame.Invoke();
    EXPECT_FALSE(gc().powerUps().sweeping);
    ExpectCleanBoard();
    runtime->RunFor(0.3f);
    EXPECT_FLOAT_EQ(gc().topGame->itemTutor->localPosition().y, TopGameController::kHiddenY);

    // Armed and then restarted: the lanes take touches again.
    ExpectPlayableRound();
    // A power-up needs a placed block as well as one in play. The placed one goes in here, and the
    // one in play was left falling by the round just started.
    Put(0, 2);
    gc().powerUps().OnItemButton(1, GameStatistic::cannonPrice);
    ASSERT_TRUE(gc().powerUps().armed);
    GameManager::actionOnResartGame.Invoke();
    ExpectCleanBoard();
    EXPECT_EQ(GameStatistic::CurrCoins(), 800 - 400 - 200);  // paid when armed, no refund
}

// The restart comes 0.3 seconds after the tap, before the first block appears, so a spawn that
// survived it would leave a block in play on the board that must be clean.
TEST_F(Restarts, DuringTheBlink) {
    StartBtnController::instance->OnTap();
    runtime->RunFor(0.3f);
    GameManager::actionOnResartGame.Invoke();
    ExpectCleanBoard();
    ExpectPlayableRound();
}

TEST_F(Restarts, ARestartShowsTheTapToPlayAndGoingHomeTheHomePanel) {
    Node& home = layout.panelCanvas->AddChild("HomePanel");
    home.MakeRect({0, 0}).rect().Stretch();
    home.Add<Image>(Color::White());
    home.AddChild("Content").MakeRect({100, 100});
    gc().homeAnim = &home.Add<UIAnimation>();
    // Hidden first, so that the check below passes only if the restart itself shows the button.
    gc().tapToPlayBtn->node().SetActive(false);
    GameManager::actionOnResartGame.Invoke();
    EXPECT_TRUE(gc().tapToPlayBtn->node().activeSelf());
    EXPECT_FALSE(gc().homeAnim->coverImg->enabled());
    GameManager::actionOnGoHome.Invoke();
    EXPECT_TRUE(gc().homeAnim->coverImg->enabled());
    runtime->RunFor(1);
    EXPECT_TRUE(gc().homeAnim->mainChild->activeSelf());
}

// The board leaves its place at once, while the dropped block's chain may still be running. The
// next tap to play has to bring it back to the origin, which the last line checks.
TEST_F(Restarts, GoingHomeClearsTheBoardAndPutsItAway) {
    Stack(2, {8, 4});
    Spawn(2, 4);
    gc().blockInPlay().OnLanePointerDown(lane(2));
    gc().blockInPlay().OnLanePointerUp();
    runtime->RunFor(0.2f);
    GameManager::actionOnGoHome.Invoke();
    EXPECT_EQ(gc().node().position(), StartBtnController::kAwayPosition);
    ExpectCleanBoard();
    EXPECT_TRUE(gc().tapToPlayBtn->interactable);
    ExpectPlayableRound();
    EXPECT_EQ(gc().node().position(), Vec2(0, 0));
}

}  // namespace
}  // namespace dl::testing
