// The grid, its lines and time line, and the blocks' drag, fall, snap and merge, played through
// the pointer on the built advance screen.
#include <cmath>

#include "advance_mode/advance_fixture.h"
#include "advance_mode/popup_continue.h"
#include "platform/ui/image.h"

namespace dl::testing {

namespace {
constexpr float kEps = 1e-4f;
}

TEST_F(AdvanceTest, TheBoardIsSixByEightCellsOneUnitApartWithTheirNeighbours) {
    TapPlay();
    ASSERT_EQ(gc().Cells.size(), 6u);
    const Vec2 b = gc().board->position();
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 8; ++y) {
            Cell& c = cell(x, y);
            EXPECT_EQ(c.node().name(), "Cell_" + std::to_string(x) + "_" + std::to_string(y));
            EXPECT_NEAR(c.node().position().x, b.x - 2.5f + static_cast<float>(x), kEps);
            EXPECT_NEAR(c.node().position().y, b.y - 3.5f + static_cast<float>(y), kEps);
            EXPECT_EQ(c.cellUp, y < 7 ? &cell(x, y + 1) : nullptr);
            EXPECT_EQ(c.cellDown, y > 0 ? &cell(x, y - 1) : nullptr);
            EXPECT_EQ(c.cellLeft, x > 0 ? &cell(x - 1, y) : nullptr);
            EXPECT_EQ(c.cellRight, x < 5 ? &cell(x + 1, y) : nullptr);
        }
    EXPECT_NEAR(gc().maxBoardX, 2.5f, kEps);
    EXPECT_NEAR(gc().minBoardX, -2.5f, kEps);
    EXPECT_NEAR(gc().maxBoardY, b.y + 3.5f, kEps);
    EXPECT_NEAR(gc().minBoardY, b.y - 3.5f, kEps);

    // Home and a second start build nothing again.
    GameManager::actionOnGoHome.Invoke();
    runtime->Step();
    TapPlay();
    EXPECT_EQ(gc().cellRenderers.size(), 48u);
}

TEST_F(AdvanceTest, TheFirstGameRisesTwoLinesOfOnesAndTwosAndTheNextAfter22Seconds) {
    TapPlay();
    runtime->RunFor(0.6f);  // the rise
    ASSERT_EQ(gc().listAllBlocks.size(), 12u);
    EXPECT_EQ(BlocksInRow(0), 6);
    EXPECT_EQ(BlocksInRow(1), 6);
    for (const BlockGame1* b : gc().listAllBlocks) {
        EXPECT_GE(b->ID(), 1);
        EXPECT_LE(b->ID(), 2);
        EXPECT_FALSE(b->isMoving);
        EXPECT_NEAR(b->node().position().y, b->cell->node().position().y, kEps);
    }
    EXPECT_EQ(gc().levelMax(), 3);
    // 22 s of play (0.7 s of it gone by now), then at least two looks of 0.1 s.
    runtime->RunFor(20.9f);
    EXPECT_EQ(gc().linesAdded(), 2);
    EXPECT_LT(gc().hud().labels.timeLine->fillAmount, 0.05f);
    runtime->RunFor(0.9f);
    EXPECT_EQ(gc().linesAdded(), 3);
    EXPECT_EQ(BlocksInRow(2), 6);
}

// The start level: the saved highest level unlocks the chosen one; without a choice the game
// starts as from level 3 (a saved 5 or more with no choice would leave no IDs to deal).
TEST_F(AdvanceTest, TheStartLevelSetsTheIdsAndTheTimeLine) {
    struct Case {
        int savedLevelMax, startFrom, level;
    };
    for (const Case c :
         {Case{0, 0, 3}, Case{4, 10, 3}, Case{12, 10, 10}, Case{7, 0, 3}, Case{19, 15, 15}}) {
        SCOPED_TRACE(::testing::Message() << c.savedLevelMax << " " << c.startFrom);
        EmptyGrid();
        DragAndMergeManager::dataSave.get().levelMax = c.savedLevelMax;
        DragAndMergeManager::startFromLevel = c.startFrom;
        gc().StartNewGame();
        EXPECT_EQ(gc().levelMax(), c.level);
        const int lines = gc().linesAdded();
        runtime->RunFor(25.f - static_cast<float>(c.level) - 0.3f);
        EXPECT_EQ(gc().linesAdded(), lines);
        runtime->RunFor(0.9f);
        ASSERT_EQ(gc().linesAdded(), lines + 1);
        for (const BlockGame1* b : gc().listAllBlocks)
            if (b->cell && b->cell->y == 0) {
                EXPECT_GE(b->ID(), 1);
                EXPECT_LT(b->ID(), c.level);
            }
        GameManager::actionOnGoHome.Invoke();
        runtime->Step();
    }
}

// A block dragged at a resting block of another ID stops one unit short of it; at one of the
// same ID it goes on and merges into it.
TEST_F(AdvanceTest, ADraggedBlockStopsAtAnotherIdAndMergesIntoTheSame) {
    for (const int otherId : {3, 2}) {
        SCOPED_TRACE(otherId);
        EmptyGrid();
        BlockGame1& a = Put(0, 0, 2);
        BlockGame1& b = Put(2, 0, otherId);
        gc().Score(0);
        Drag(a, b.node().position() + Vec2{1, 0});
        if (otherId != 2) {
            EXPECT_NEAR(a.node().position().x, b.node().position().x - 1, kEps);
            EXPECT_EQ(b.ID(), otherId);
            EXPECT_EQ(gc().blockSelected, &a);
        } else {
            EXPECT_FALSE(Live(a));
            EXPECT_EQ(b.ID(), 3);
            EXPECT_EQ(gc().Score(), 3);
            EXPECT_EQ(gc().blockSelected, nullptr);
            const auto clips = runtime->PlayedClips();
            EXPECT_NE(std::find(clips.begin(), clips.end(), "advance_synthesis"), clips.end());
        }
        runtime->PointerUp(ToCanvas(b.node().position()));
        runtime->RunFor(0.5f);
        GameManager::actionOnGoHome.Invoke();
        runtime->Step();
    }
}

// Released between two cells, a block snaps to the nearer free one (on a tie the first in
// column-then-row order) in 0.1 s, then falls if it can.
TEST_F(AdvanceTest, ABlockReleasedBetweenTwoCellsSnapsToTheNearerFreeOne) {
    struct Case {
        float offset;  // from the centre of cell (2, 0) towards (3, 0)
        int x;
    };
    for (const Case c : {Case{0.3f, 2}, Case{0.7f, 3}, Case{0.5f, 2}}) {
        SCOPED_TRACE(c.offset);
        EmptyGrid();
        BlockGame1& a = Put(0, 0, 1);
        const Vec2 to = cell(2, 0).node().position() + Vec2{c.offset, 0};
        Drag(a, to);
        ASSERT_NEAR(a.node().position().x, to.x, kEps);
        runtime->PointerUp(ToCanvas(to));
        EXPECT_EQ(gc().blockSelected, nullptr);
        EXPECT_EQ(a.cell, &cell(c.x, 0));
        EXPECT_TRUE(a.isMoving);
        runtime->RunFor(0.15f);
        EXPECT_NEAR(a.node().position().x, cell(c.x, 0).node().position().x, kEps);
        EXPECT_FALSE(a.isMoving);
        EXPECT_EQ(cell(0, 0).block, nullptr);
        GameManager::actionOnGoHome.Invoke();
        runtime->Step();
    }
}

TEST_F(AdvanceTest, ABlockOverAFreeCellFallsOneRowATenthOfASecondAndTheDragGivesWay) {
    EmptyGrid();
    BlockGame1& low = Put(1, 0, 3);
    BlockGame1& high = Put(1, 4, 5);
    gc().AllBlocksMoveDown();
    runtime->RunFor(0.25f);
    EXPECT_TRUE(high.isMoving);
    runtime->RunFor(0.2f);
    EXPECT_EQ(high.cell, &cell(1, 1));
    EXPECT_FALSE(high.isMoving);
    EXPECT_NEAR(high.node().position().y, cell(1, 1).node().position().y, kEps);

    // Dragging the block below away lets the one above fall at once.
    Drag(low, cell(3, 0).node().position(), 0.5f);
    EXPECT_EQ(low.cell, &cell(3, 0));
    runtime->RunFor(0.15f);
    EXPECT_EQ(high.cell, &cell(1, 0));
    runtime->PointerUp(ToCanvas(cell(3, 0).node().position()));
}

TEST_F(AdvanceTest, ATouchOnAMovingBlockOrOutsideAGameOrDuringADragSelectsNothing) {
    EmptyGrid();
    BlockGame1& a = Put(0, 3, 1);
    BlockGame1& b = Put(4, 0, 2);
    gc().AllBlocksMoveDown();  // a falls
    ASSERT_TRUE(a.isMoving);
    runtime->PointerDown(ToCanvas(a.node().position()));
    EXPECT_EQ(gc().blockSelected, nullptr);
    runtime->PointerUp(ToCanvas(a.node().position()));
    runtime->RunFor(0.5f);
    ASSERT_FALSE(a.isMoving);

    DragAndMergeManager::state = GameState::PAUSING;
    runtime->PointerDown(ToCanvas(b.node().position()));
    EXPECT_EQ(gc().blockSelected, nullptr);
    runtime->PointerUp(ToCanvas(b.node().position()));

    DragAndMergeManager::state = GameState::PLAYING;
    runtime->PointerDown(ToCanvas(b.node().position()));
    EXPECT_EQ(gc().blockSelected, &b);
    a.OnColliderPointerDown(a.node().position());  // a second finger on another block
    EXPECT_EQ(gc().blockSelected, &b);
    EXPECT_FALSE(a.isMoving);
    runtime->PointerUp(ToCanvas(b.node().position()));
}

// A line due with a block in the top row adds nothing, hides the board and opens the revive
// offer; the state only moves while playing.
TEST_F(AdvanceTest, ALineDueWithABlockInTheTopRowLosesTheGame) {
    struct Case {
        GameState before, after;
    };
    for (const Case c : {Case{GameState::PLAYING, GameState::CONTINUE},
                         Case{GameState::CONTINUE, GameState::CONTINUE}}) {
        SCOPED_TRACE(static_cast<int>(c.before));
        EmptyGrid();
        Put(0, 7, 3);
        Put(1, 0, 2);
        DragAndMergeManager::heart = 2;
        DragAndMergeManager::state = c.before;
        const int chances = reviveChances;
        gc().AddNewLine();
        EXPECT_EQ(gc().listAllBlocks.size(), 2u);
        EXPECT_EQ(DragAndMergeManager::state, c.after);
        EXPECT_EQ(reviveChances, chances + 1);
        EXPECT_EQ(AdvanceCanvasOrder(), -100);
        for (const SpriteRenderer* r : gc().cellRenderers) EXPECT_EQ(r->sortingOrder, -100);
        for (const SpriteRenderer* r : gc().blockRenderers) EXPECT_EQ(r->sortingOrder, -100);
        GameManager::actionOnGoHome.Invoke();
        runtime->Step();
    }
}

// The continue clears rows 4 and 5 only; the blocks of rows 6 and 7 fall onto row 3.
TEST_F(AdvanceTest, AContinueClearsRowsFourAndFiveAndTheRowsAboveFallIntoTheGap) {
    EmptyGrid();
    std::vector<BlockGame1*> column;
    for (int y = 0; y < 8; ++y) column.push_back(&Put(0, y, y % 2 == 0 ? 1 : 2));
    Put(3, 5, 7);
    DragAndMergeManager::heart = 2;
    DragAndMergeManager::state = GameState::CONTINUE;
    PopupContinue::instance->PlayOn();
    EXPECT_EQ(DragAndMergeManager::heart, 1);
    EXPECT_EQ(DragAndMergeManager::state, GameState::PLAYING);
    runtime->RunFor(0.5f);
    EXPECT_EQ(gc().listAllBlocks.size(), 6u);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(cell(0, y).block, column[static_cast<size_t>(y)]);
    EXPECT_EQ(cell(0, 4).block, column[6]);
    EXPECT_EQ(cell(0, 5).block, column[7]);
    EXPECT_EQ(cell(0, 6).block, nullptr);
    EXPECT_EQ(cell(3, 0).block, nullptr);  // row 5 of another column went too
    EXPECT_NEAR(column[7]->node().position().y, cell(0, 5).node().position().y, kEps);
}

TEST_F(AdvanceTest, AMergeToNineteenMakesTheFollowingTimeLinesLastSixSeconds) {
    EmptyGrid();
    gc().StartNewGame();
    runtime->RunFor(1);
    BlockGame1& resting = Put(5, 5, 18);
    BlockGame1& moving = Put(5, 6, 18);
    Drag(moving, resting.node().position(), 0.5f);
    runtime->PointerUp(ToCanvas(resting.node().position()));
    ASSERT_EQ(resting.ID(), 19);
    EXPECT_EQ(gc().levelMax(), 19);
    // The time line running now was started at level 3; the one after it lasts 6 s.
    const int lines = gc().linesAdded();
    for (int i = 0; i < 60 * 30 && gc().linesAdded() == lines; ++i) runtime->Step();
    ASSERT_EQ(gc().linesAdded(), lines + 1);
    runtime->RunFor(1.f);
    runtime->RunFor(5.f - 0.3f);
    EXPECT_EQ(gc().linesAdded(), lines + 1);
    runtime->RunFor(0.9f);
    EXPECT_EQ(gc().linesAdded(), lines + 2);
}

}  // namespace dl::testing
