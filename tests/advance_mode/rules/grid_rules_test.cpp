// The advance grid's rules on their own: no scene, no clock, only ticks.

#include "advance_mode/rules/grid_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "advance_mode/rules/grid_log.h"

namespace dl {
namespace {

using Kind = GridRules::StepKind;

class GridRulesTest : public ::testing::Test {
protected:
    // Runs ticks with the finger at a point (held) or lifted; returns the steps they made.
    std::vector<GridRules::Step> Run(int ticks, Vec2 pointer = {}, bool held = false,
                                     bool playing = true) {
        std::vector<GridRules::Step> all;
        for (int i = 0; i < ticks; ++i)
            for (const GridRules::Step& s : rules.Tick({++tick, pointer, held, playing}))
                all.push_back(s);
        return all;
    }
    // A running round on an empty grid: the time line counts, no block is in play.
    void EmptyRound(int level = 3) {
        rules.StartRound(level, level, tick);
        rules.Clear();
    }
    const GridRules::Block& B(int handle) { return *rules.Find(handle); }
    static int Count(const std::vector<GridRules::Step>& steps, Kind kind) {
        int n = 0;
        for (const auto& s : steps) n += s.kind == kind ? 1 : 0;
        return n;
    }

    GridRules rules{Vec2{0, -0.9f}};
    int64_t tick = 0;
};

TEST_F(GridRulesTest, ARoundStartsWithTwoLinesOfOnesAndTwosAndTheThirdAfter22Seconds) {
    rules.Seed(5);
    const auto steps = rules.StartRound(0, 0, tick);
    EXPECT_EQ(Count(steps, Kind::LineAdded), 2);
    ASSERT_EQ(rules.blocks().size(), 12u);
    Run(GridRules::kRiseTicks + 1);
    for (int x = 0; x < GridRules::kWidth; ++x)
        for (int y = 0; y < 2; ++y) {
            const GridRules::Block& b = B(rules.BlockAt(x, y));
            EXPECT_TRUE(b.id == 1 || b.id == 2) << b.id;
            EXPECT_FALSE(b.moving);
            EXPECT_EQ(b.position, rules.CellCentre(x, y));
        }
    EXPECT_EQ(rules.heart(), 2);
    EXPECT_EQ(rules.levelMax(), 3);
    // 22 s of ticks (counted from the start's own tick), then two looks of 0.1 s.
    const int due = GridRules::LineTicks(3) + 2 * GridRules::kWaitTicks;
    EXPECT_EQ(GridRules::LineTicks(3), 1321);
    Run(due - 1 - (GridRules::kRiseTicks + 1));
    EXPECT_EQ(rules.lines(), 2);
    EXPECT_EQ(Count(Run(1), Kind::LineAdded), 1);
    EXPECT_EQ(rules.lines(), 3);
}

TEST_F(GridRulesTest, TheStartLevelSetsTheNewIdsAndTheLineTime) {
    struct Case {
        int chosen, unlocked, level, lineSeconds;
    };
    for (const Case c : {Case{10, 0, 3, 22}, Case{10, 4, 3, 22}, Case{10, 12, 10, 15},
                         Case{5, 5, 5, 20}, Case{0, 12, 3, 22}}) {
        SCOPED_TRACE(std::to_string(c.chosen) + " with " + std::to_string(c.unlocked));
        rules.Clear();
        rules.StartRound(c.chosen, c.unlocked, tick);
        EXPECT_EQ(rules.levelMax(), c.level);
        const int ticks = GridRules::LineTicks(c.level);
        EXPECT_GE(ticks, c.lineSeconds * 60);
        EXPECT_LE(ticks, c.lineSeconds * 60 + 1);
        rules.Clear();
        rules.StartRound(c.chosen, c.unlocked, tick);  // now the lines use the level too
        for (const auto& b : rules.blocks()) EXPECT_LT(b.id, std::max(c.level, 2));
    }
}

TEST_F(GridRulesTest, AHeldBlockStopsACellShortOfAnotherIdAndMergesIntoTheSame) {
    struct Case {
        int otherId;
        bool merges;
    };
    for (const Case c : {Case{3, false}, Case{2, true}}) {
        SCOPED_TRACE(c.otherId);
        EmptyRound();
        const int a = rules.Put(0, 0, 2);
        const int b = rules.Put(2, 0, c.otherId);
        ASSERT_TRUE(rules.Select(a, true));
        const auto steps = Run(30, rules.CellCentre(3, 0), true);
        if (c.merges) {
            ASSERT_EQ(Count(steps, Kind::Merged), 1);
            EXPECT_EQ(rules.Find(a), nullptr);
            EXPECT_EQ(B(b).id, 3);
            EXPECT_EQ(rules.score(), 3);
            EXPECT_EQ(rules.selected(), 0);
        } else {
            EXPECT_EQ(Count(steps, Kind::Merged), 0);
            EXPECT_EQ(B(a).position, rules.CellCentre(1, 0));
            EXPECT_EQ(rules.BlockAt(1, 0), a);
            EXPECT_EQ(rules.selected(), a);
        }
    }
}

TEST_F(GridRulesTest, AMovingBlockMergesOnlyWithinSixTenthsOfAUnit) {
    struct Case {
        int id;
        float gap;
        bool merges;
        int newId;
    };
    for (const Case c : {Case{4, 0.6f, true, 5}, Case{4, 0.65f, false, 4}, Case{19, 0.5f, true, 19},
                         Case{1, 0.f, true, 2}}) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.gap));
        EmptyRound();
        const int before = rules.score();
        const int resting = rules.Put(2, 0, c.id);
        const int moving = rules.Put(3, 0, c.id);
        ASSERT_TRUE(rules.Select(moving, true));
        Run(10, rules.CellCentre(2, 0) + Vec2{c.gap, 0}, true);
        EXPECT_EQ(rules.Find(moving) == nullptr, c.merges);
        EXPECT_EQ(B(resting).id, c.newId);
        EXPECT_EQ(rules.score(), c.merges ? before + c.newId : before);
        EXPECT_EQ(rules.levelMax(), c.merges ? std::max(3, c.newId) : 3);
        rules.SetLevelMax(3);
    }
}

TEST_F(GridRulesTest, ALetGoBlockSnapsToTheNearestFreeCellAndFalls) {
    struct Case {
        Vec2 at;   // where the finger lifts, from cell (0, 3)'s centre
        int x, y;  // where the block rests in the end
    };
    // Over (1, 1) it falls on to the block at (1, 0); halfway the first cell in the walk wins.
    for (const Case c : {Case{{0.3f, 0}, 0, 1}, Case{{0.7f, 0}, 1, 1}, Case{{0.5f, 0}, 0, 1},
                         Case{{1.f, 0}, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        EmptyRound();
        rules.Put(0, 0, 5);
        rules.Put(1, 0, 6);
        const int held = rules.Put(0, 1, 7);
        rules.Put(0, 2, 8);
        ASSERT_TRUE(rules.Select(held, true));
        // Held between the blocks above and below, it can only go sideways.
        const Vec2 at = rules.CellCentre(0, 1) + c.at;
        Run(20, at, true);
        Run(1, at, false);
        EXPECT_EQ(rules.selected(), 0);
        Run(40);
        const GridRules::Block& b = B(held);
        EXPECT_FALSE(b.moving);
        EXPECT_EQ(b.position, rules.CellCentre(b.x, b.y));
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
    }
}

TEST_F(GridRulesTest, ABlockFallsOneRowEverySixTicksAndOnlyWhereTheCellBelowIsFree) {
    EmptyRound();
    const int low = rules.Put(1, 0, 3);
    const int high = rules.Put(1, 4, 5);
    const int beside = rules.Put(2, 0, 5);
    rules.AllBlocksMoveDown();
    EXPECT_TRUE(B(high).moving);
    EXPECT_FALSE(B(low).moving);
    EXPECT_FALSE(B(beside).moving);
    EXPECT_EQ(B(high).y, 3);  // the fall holds the cell it falls into
    Run(GridRules::kStepTicks);
    EXPECT_EQ(B(high).position, rules.CellCentre(1, 3));
    Run(2 * GridRules::kStepTicks);
    EXPECT_EQ(B(high).y, 1);
    EXPECT_EQ(B(high).position, rules.CellCentre(1, 1));
    EXPECT_FALSE(B(high).moving);
}

TEST_F(GridRulesTest, ATouchPicksUpOnlyARestingBlockOfARoundInPlayWhenNoneIsHeld) {
    EmptyRound();
    const int a = rules.Put(0, 0, 1);
    const int b = rules.Put(4, 0, 2);
    const int c = rules.Put(4, 3, 2);
    rules.AllBlocksMoveDown();  // c falls
    EXPECT_FALSE(rules.Select(c, true));
    EXPECT_FALSE(rules.Select(a, false));  // paused or lost
    EXPECT_TRUE(rules.Select(b, true));
    EXPECT_FALSE(rules.Select(a, true));  // b is held
    EXPECT_FALSE(rules.Select(999, true));
    EXPECT_EQ(rules.selected(), b);
}

TEST_F(GridRulesTest, TheHeldBlockAndWhatRestsUnderItStayWhenALineRises) {
    EmptyRound();
    const int under = rules.Put(2, 2, 1);
    const int held = rules.Put(2, 3, 2);
    const int free = rules.Put(4, 0, 3);
    ASSERT_TRUE(rules.Select(held, true));
    rules.AddNewLine();
    EXPECT_EQ(B(under).y, 2);
    EXPECT_FALSE(B(under).moving);
    EXPECT_EQ(B(held).y, 3);
    EXPECT_EQ(B(free).y, 1);
    EXPECT_TRUE(B(free).moving);
    EXPECT_EQ(rules.blocks().size(), 9u);
}

TEST_F(GridRulesTest, ALineDueWithABlockInTheTopRowIsALossAndTheNextTimeLineWaitsForPlay) {
    EmptyRound();
    rules.Put(0, 7, 3);
    rules.Put(1, 0, 2);
    const auto steps = rules.AddNewLine();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, Kind::Lost);
    EXPECT_EQ(rules.blocks().size(), 2u);

    // Through the time line: the loss comes when the line is due, and while the round is not
    // in play the next line does not count down.
    rules.Clear();
    rules.StartRound(0, 0, tick);
    rules.Put(0, 7, 3);
    const int due = GridRules::LineTicks(3) + 2 * GridRules::kWaitTicks;
    EXPECT_EQ(Count(Run(due), Kind::Lost), 1);
    EXPECT_EQ(rules.lines(), 2);
    EXPECT_EQ(rules.blocks().size(), 13u);
    const float before = rules.TimeLineFraction();
    Run(3 * due, {}, false, false);
    EXPECT_EQ(rules.lines(), 2);
    EXPECT_EQ(rules.TimeLineFraction(), before);
    EXPECT_TRUE(rules.timeLineRunning());
    // In play again, the next line is due as well, after at most one more look.
    EXPECT_EQ(Count(Run(due + GridRules::kWaitTicks), Kind::Lost), 1);
}

TEST_F(GridRulesTest, ALineDueInAPauseWaitsForPlay) {
    rules.StartRound(0, 0, tick);
    rules.Put(0, 7, 3);
    const int due = GridRules::LineTicks(3) + 2 * GridRules::kWaitTicks;
    Run(due - 3);  // the count is through; the time line's last looks are under way
    EXPECT_EQ(Count(Run(600, {}, false, false), Kind::Lost), 0);
    EXPECT_EQ(Count(Run(GridRules::kWaitTicks), Kind::Lost), 1);
}

TEST_F(GridRulesTest, NoLineComesWhileABlockIsHeldOrMoves) {
    rules.StartRound(0, 0, tick);
    Run(GridRules::kRiseTicks + 1);
    const int a = rules.BlockAt(0, 1);
    ASSERT_TRUE(rules.Select(a, true));
    const Vec2 at = rules.CellCentre(0, 1);
    const int due = GridRules::LineTicks(3) + 2 * GridRules::kWaitTicks;
    Run(due + 60, at, true);
    EXPECT_EQ(rules.lines(), 2);
    Run(1, at, false);  // let go: it snaps for six ticks, then the time line looks twice more
    Run(GridRules::kStepTicks - 2);
    EXPECT_TRUE(B(a).moving);
    EXPECT_EQ(rules.lines(), 2);
    Run(4 * GridRules::kWaitTicks);
    EXPECT_EQ(rules.lines(), 3);
}

TEST_F(GridRulesTest, AContinueEmptiesRowsFourAndFiveAndTheBlocksAboveFallTwoRows) {
    EmptyRound();
    for (int y = 0; y < GridRules::kHeight; ++y) rules.Put(0, y, y + 1);
    rules.Put(3, 5, 9);
    rules.Continue();
    EXPECT_EQ(rules.heart(), 1);
    EXPECT_EQ(rules.blocks().size(), 6u);
    Run(4 * GridRules::kStepTicks);
    EXPECT_EQ(B(rules.BlockAt(0, 4)).id, 7);
    EXPECT_EQ(B(rules.BlockAt(0, 5)).id, 8);
    EXPECT_EQ(rules.BlockAt(0, 6), 0);
    EXPECT_EQ(rules.BlockAt(3, 5), 0);
}

TEST_F(GridRulesTest, OneSeedGivesOneRoundAndItsLogReplaysIt) {
    GridLog log;
    rules.Seed(42);
    log.Begin(rules);
    log.Start(0, 0, tick);
    rules.StartRound(0, 0, tick);
    // A scripted player: every second, the lowest-left resting block is dragged two cells right.
    for (int second = 0; second < 120; ++second) {
        for (int i = 0; i < 60; ++i) {
            GridRules::Input input{++tick, {}, false, true};
            if (i == 0)
                for (const auto& b : rules.blocks())
                    if (!b.moving && b.HasCell()) {
                        log.Select(b.handle, true, tick);
                        rules.Select(b.handle, true);
                        break;
                    }
            if (const GridRules::Block* held = rules.Find(rules.selected())) {
                input.pointer = held->position + Vec2{2, 0};
                input.held = i < 30;
            }
            log.Tick(input, rules.selected() != 0);
            rules.Tick(input);
        }
    }
    ASSERT_GT(rules.merges(), 0);
    const GridRules again = log.Replay({0, -0.9f});
    EXPECT_EQ(again.score(), rules.score());
    EXPECT_EQ(again.merges(), rules.merges());
    EXPECT_EQ(again.lines(), rules.lines());
    ASSERT_EQ(again.blocks().size(), rules.blocks().size());
    for (size_t i = 0; i < again.blocks().size(); ++i) {
        EXPECT_EQ(again.blocks()[i].id, rules.blocks()[i].id);
        EXPECT_EQ(again.blocks()[i].position, rules.blocks()[i].position);
    }
    // The log keeps a quiet stretch as one run, not a tick each.
    const size_t entries = log.entries().size();
    for (int i = 0; i < 600; ++i) {
        const GridRules::Input input{++tick, {}, false, false};
        log.Tick(input, false);
        rules.Tick(input);
    }
    EXPECT_EQ(log.entries().size(), entries + 1);
}

}  // namespace
}  // namespace dl
