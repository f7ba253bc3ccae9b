// Timings on the engine clock, stepped at 1/60 s: the blink, the grow-in, the drop, a re-seat,
// and what freezes the block in play.
#include <set>

#include "main_mode/board_fixture.h"
#include "panels/start_btn_controller.h"

namespace dl::testing {
namespace {

// True if every lane has the colour asked for, highlighted or default. One lane out of step makes
// it false, so a blink that reaches part of the board fails.
bool AllLanes(GameController& gc, bool highlighted) {
    for (const Lane* l : gc.allLanes)
        if (l->laneImg->color != (highlighted ? l->hightLineColor : l->defaultColor)) return false;
    return true;
}

TEST_F(BoardTest, TheBlinkTakesFourStepsOfAFifteenthAndAsksForOneBlock) {
    StartBtnController::instance->OnTap();
    // The blink starts lit and ends dark: four steps of 9 frames make 36 frames, or 0.6 s.
    const bool expected[4] = {true, false, true, false};
    for (int stepIndex = 0; stepIndex < 4; ++stepIndex) {
        EXPECT_TRUE(AllLanes(gc(), expected[stepIndex])) << "step " << stepIndex;
        // Asked at the start of every step: no block may come before the blink is over.
        EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
        // Eight frames stay inside the step and the ninth ends it, so a step one frame too short
        // is caught.
        runtime->Step(8);
        EXPECT_TRUE(AllLanes(gc(), expected[stepIndex])) << "late in step " << stepIndex;
        runtime->Step(1);  // 9 frames = 0.15 s
    }
    EXPECT_TRUE(AllLanes(gc(), false));
    // Stops here if no block came, since its lane is read through the pointer below.
    ASSERT_NE(GameController::instance->blockInPlay().current, nullptr);
    EXPECT_EQ(gc().count, 1);
    EXPECT_TRUE(gc().cover->enabled());
    // Two more seconds pass to show that the blink asked for a single block: the count stays at 1.
    runtime->RunFor(2);
    EXPECT_EQ(gc().count, 1);
    EXPECT_EQ(GameController::instance->blockInPlay().current->laneId,
              3);  // the first block comes in the middle lane
}

TEST_F(BoardTest, TheGrowInTakesHalfASecondAndThenTheFallBegins) {
    Block& b = Spawn(1, 4);
    EXPECT_EQ(b.node().localScale().x, 0.f);
    // One frame short of the 30 that make half a second, so the block must not be full size or
    // falling yet.
    runtime->Step(29);
    EXPECT_FALSE(b.check);
    EXPECT_NE(b.node().localScale().x, 1.f);
    const float entryY = b.GetAnchorY();
    runtime->Step(1);
    EXPECT_EQ(b.node().localScale().x, 1.f);
    EXPECT_TRUE(b.check);
    // The target is the height of the block's centre: half a block above the entry for its row in
    // targetList.
    EXPECT_FLOAT_EQ(b.targetAnchor.y, b.targetList[0] + blockSize() / 2);
    // The frame that ends the growing does not move the block; the fall shows from the next frame
    // on.
    EXPECT_FLOAT_EQ(b.GetAnchorY(), entryY);
    runtime->Step(1);
    EXPECT_NEAR(entryY - b.GetAnchorY(), b.speed / 60, 1e-3);
}

TEST_F(BoardTest, ADropFallsAtFiveThousandUnitsASecond) {
    Block& b = Spawn(2, 8);
    // Pressing a lane and letting go is what drops the block; without the release there would be
    // no drop to measure.
    gc().blockInPlay().OnLanePointerDown(lane(2));
    gc().blockInPlay().OnLanePointerUp();
    const float y0 = b.GetAnchorY();
    runtime->Step(1);
    EXPECT_NEAR(y0 - b.GetAnchorY(), 5000.f / 60, 0.01f);
    runtime->Step(1);
    // Measured from the same start as before: 83.3 units after one frame and 166.7 after two, so
    // the speed is steady and does not build up.
    EXPECT_NEAR(y0 - b.GetAnchorY(), 2 * 5000.f / 60, 0.01f);
}

TEST_F(BoardTest, BlocksAboveARemovedOneFallAtTheDefaultSpeed) {
    // Five different values, so that no neighbours merge, before or after the 2 is taken out.
    Stack(1, {2, 4, 8, 16, 32});
    Block& top = *lane(1).allBlocks[4];
    EXPECT_FLOAT_EQ(gc().defaultSpeed, gc().laneHeight / 0.75f);
    // Names the victim directly and calls the step that ends the cannon's shot, so the test needs
    // neither aiming nor coins.
    gc().powerUps().blockToDestroy = lane(1).allBlocks[0];
    gc().powerUps().OnCannoDone();
    // The lane's list closes up at once; the blocks then still have to fall to their new places.
    EXPECT_EQ(Values(1), (std::vector<int32_t>{4, 8, 16, 32}));
    // One row, from y = 180 into row 3 at y = 0: 180 / defaultSpeed = 0.107 s, under 7 frames.
    const float seconds = blockSize() / gc().defaultSpeed;
    // At a speed of one lane height in 0.75 s, a row takes a seventh of that: the lane is seven
    // blocks high.
    EXPECT_NEAR(seconds, 0.75f / 7, 1e-4);
    // Six frames are 0.1 s, short of the 0.107 s needed. The seventh passes it, and the block must
    // stop at exactly 0 rather than overshoot.
    runtime->Step(6);
    EXPECT_GT(top.GetAnchorY(), 0.f);
    runtime->Step(1);
    EXPECT_FLOAT_EQ(top.GetAnchorY(), 0.f);
    EXPECT_EQ(top.id, 3);
}

TEST_F(BoardTest, ThePreviewShowsTwoFourEightOrSixteenInItsColour) {
    std::set<int32_t> seen;
    // Enough draws that all four values turn up; the set at the end must hold each of them and
    // nothing else.
    for (int i = 0; i < 200; ++i) {
        gc().rules().Spawn();  // the rules draw the value after it
        gc().NextBlock();
        seen.insert(gc().nextBlockValue);
        EXPECT_EQ(gc().hud().labels.next->text, std::to_string(gc().nextBlockValue));
        EXPECT_EQ(gc().hud().labels.nextImage->color,
                  gc().templateColors[static_cast<size_t>(Block::Exponent(gc().nextBlockValue))]);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{2, 4, 8, 16}));
    // The spawned block takes the previewed value, and a new one is drawn.
    const int32_t next = gc().nextBlockValue;
    // The comma runs Spawn first and reads the current block after it. The previewed value was
    // copied before, because spawning draws a new one.
    Block& b = *(gc().blockInPlay().Spawn(), GameController::instance->blockInPlay().current);
    EXPECT_EQ(b.value, next);
    gc().isDebug = true;
    gc().nextNumberDebug = 64;
    // In debug the next value is the one set by hand: 64 is outside the four that are normally
    // drawn.
    gc().NextBlock();
    EXPECT_EQ(gc().hud().labels.next->text, "64");
}

// ---- What freezes the block in play ----

struct Freeze {
    const char* name;
    // Plain function pointers, so the lambdas capture nothing and reach the game through its
    // static instance. Each off must undo its on, or the block would not move again at the end.
    void (*on)(BoardTest&);
    void (*off)(BoardTest&);
};

// BoardTest is already a GoogleTest fixture, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Freezes : public BoardTest, public ::testing::WithParamInterface<Freeze> {};

TEST_P(Freezes, TheBlockStandsStillAndKeepsItsTarget) {
    Put(0, 2);
    Block& b = Spawn(2, 4);
    // The growing takes 0.5 s, so after 0.6 s the block has been falling for about 0.1 s.
    runtime->RunFor(0.6f);  // grown in, falling
    ASSERT_TRUE(b.check);
    GetParam().on(*this);
    // Read after the freeze is on, so anything that moves the block from here on breaks the check.
    const float y = b.GetAnchorY();
    const Vec2 target = b.targetAnchor;
    runtime->RunFor(1);
    EXPECT_FLOAT_EQ(b.GetAnchorY(), y);
    EXPECT_EQ(b.targetAnchor, target);
    GetParam().off(*this);
    // One frame is enough to show that the block falls on, without a new spawn or a new target.
    runtime->Step(1);
    EXPECT_LT(b.GetAnchorY(), y);
}

INSTANTIATE_TEST_SUITE_P(
    , Freezes,
    ::testing::Values(
        Freeze{"Pause", [](BoardTest&) { GameController::instance->isGamePause = true; },
               [](BoardTest&) { GameController::instance->isGamePause = false; }},
        Freeze{"ArmedPowerUp",
               [](BoardTest&) {
                   // The coins come first: the button is pressed with the cannon's price, and the
                   // check below needs the power-up to be armed.
                   GameStatistic::CurrCoins(500);
                   GameController::instance->powerUps().OnItemButton(1, GameStatistic::cannonPrice);
                   EXPECT_TRUE(GameController::instance->powerUps().armed);
               },
               [](BoardTest&) { GameController::instance->powerUps().armed = false; }},
        Freeze{"PendingCoinReward", [](BoardTest&) { GameController::instance->achiveCoin = true; },
               [](BoardTest&) { GameController::instance->achiveCoin = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl::testing
