// The main mode's rules on plain state: landings and their chains, power-ups, the revive
// clearance and the block stream, with no scene.
#include "main_mode/rules/board_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace dl {
namespace {

using Lanes = std::vector<std::vector<int32_t>>;  // five lanes, bottom first

// Builds a board through the rules' own calls. StartRound comes first because it empties the
// lanes, and each lane is then filled from the bottom up. Lanes left out at the end stay empty, so
// an empty list gives an empty board. Place merges nothing, so equal neighbours may be laid out
// side by side.
BoardRules Board(const Lanes& lanes, int32_t falling) {
    BoardRules rules;
    rules.StartRound(1);
    for (size_t l = 0; l < lanes.size(); ++l)
        for (int32_t v : lanes[l]) rules.Place(static_cast<int32_t>(l), v);
    // Sets the value that the next Spawn takes, so it has to come before it. After Spawn that
    // value is the falling block, which Land needs.
    rules.ForceNext(falling);
    rules.Spawn();
    return rules;
}

// Gives one entry for each lane, empty ones too, so an expected board has to list all five lanes
// to compare equal.
Lanes LanesOf(const BoardRules& rules) {
    Lanes out(BoardRules::kLanes);
    for (int32_t l = 0; l < BoardRules::kLanes; ++l)
        for (const BoardRules::Block& b : rules.lane(l))
            out[static_cast<size_t>(l)].push_back(b.value);
    return out;
}

// The reference points into s. Called on a temporary, as in Last(rules.Land(2)).coins, it is good
// only until the end of that full expression, so copy the field or keep the Steps. The steps must
// not be empty.
const BoardStep& Last(const Steps& s) {
    return s.steps.back();
}

// One landing and the board it leaves. The falling block is not part of the board before. The
// score is the sum of the values made by the merges, and the combo counts the merge steps, not the
// blocks taken in.
struct LandingCase {
    std::string name;
    Lanes before;
    int32_t falling;
    int32_t lane;
    Lanes after;
    int32_t score;
    int32_t combo;
    ChainEnd end;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.name;
}

class Landings : public ::testing::TestWithParam<LandingCase> {};

TEST_P(Landings, ChainToItsEnd) {
    const LandingCase& c = GetParam();
    BoardRules rules = Board(c.before, c.falling);
    const Steps s = rules.Land(c.lane);
    // Stops here on a refused landing, since the checks below read the first and last step.
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.steps.front().kind, BoardStep::Kind::Land);
    EXPECT_EQ(LanesOf(rules), c.after);
    EXPECT_EQ(rules.score(), c.score);
    ASSERT_EQ(Last(s).kind, BoardStep::Kind::EndChain);
    EXPECT_EQ(Last(s).combo, c.combo);
    EXPECT_EQ(Last(s).end, c.end);
    EXPECT_EQ(Last(s).score, c.score);
    EXPECT_EQ(rules.falling(), 0);
}

// A merge doubles the value once for each block taken in, rather than adding them up: a 4 that
// takes the 4 below and one on each side becomes 4 * 2 * 2 * 2 = 32, in one step with combo 1.
// Down a lane of 16, 8, 4 a falling 4 makes 8, 16 and 32 one after another, which scores 56 with
// combo 3.
INSTANTIATE_TEST_SUITE_P(
    , Landings,
    ::testing::Values(
        LandingCase{"NoEqualNeighbour",
                    {{}, {}, {4}, {}, {}},
                    2,
                    2,
                    {{}, {}, {4, 2}, {}, {}},
                    0,
                    0,
                    ChainEnd::NextBlock},
        LandingCase{"OnItsEqual",
                    {{}, {}, {4}, {}, {}},
                    4,
                    2,
                    {{}, {}, {8}, {}, {}},
                    8,
                    1,
                    ChainEnd::NextBlock},
        LandingCase{"BelowAndBothSidesAtOnce",
                    {{}, {2, 4}, {4}, {2, 4}, {}},
                    4,
                    2,
                    {{}, {2}, {32}, {2}, {}},
                    32,
                    1,
                    ChainEnd::NextBlock},
        LandingCase{"AChainDownTheLane",
                    {{}, {}, {16, 8, 4}, {}, {}},
                    4,
                    2,
                    {{}, {}, {32}, {}, {}},
                    8 + 16 + 32,
                    3,
                    ChainEnd::NextBlock},
        // The 8 taken in beside lets the 16 resting on it down, which the grown 16 then takes.
        LandingCase{"WhatFallsBesideMergesOnTheNextStep",
                    {{}, {2, 8, 16}, {2}, {}, {}},
                    8,
                    2,
                    {{}, {2}, {2, 32}, {}, {}},
                    16 + 32,
                    2,
                    ChainEnd::NextBlock},
        // Here the 4 that fell can't merge with the grown 16, so once the 16 merges no more,
        // the 4 takes the chain over and merges with the 4 beside it.
        LandingCase{"ABlockThatFellIntoAGapTakesOver",
                    {{2, 4}, {2, 8, 4}, {2}, {}, {}},
                    8,
                    2,
                    {{2}, {2, 8}, {2, 16}, {}, {}},
                    16 + 8,
                    2,
                    ChainEnd::NextBlock},
        LandingCase{"ALaneOneShortOfFullWarns",
                    {{2, 4, 2, 4}, {}, {}, {}, {8}},
                    2,
                    0,
                    {{2, 4, 2, 4, 2}, {}, {}, {}, {8}},
                    0,
                    0,
                    ChainEnd::Warning},
        LandingCase{"AFullLaneOffersTheRevive",
                    {{2, 4, 2, 4, 2}, {}, {}, {}, {}},
                    8,
                    0,
                    {{2, 4, 2, 4, 2, 8}, {}, {}, {}, {}},
                    0,
                    0,
                    ChainEnd::ReviveOffer},
        // A warning lane anywhere comes first, even with another lane full.
        LandingCase{"TheWarningBeforeTheRevive",
                    {{2, 4, 2, 4, 2}, {4, 2, 4, 2, 4}, {}, {}, {}},
                    8,
                    0,
                    {{2, 4, 2, 4, 2, 8}, {4, 2, 4, 2, 4}, {}, {}, {}},
                    0,
                    0,
                    ChainEnd::Warning},
        // A full lane takes its top value as a seventh block, which merges at once.
        LandingCase{"AFullLaneTakesItsTopValue",
                    {{}, {}, {2, 4, 2, 4, 2, 4}, {}, {}},
                    4,
                    2,
                    {{}, {}, {2, 4, 2, 4, 2, 8}, {}, {}},
                    8,
                    1,
                    ChainEnd::ReviveOffer},
        LandingCase{"TheFirstBlockOf1024EarnsCoins",
                    {{}, {}, {512}, {}, {}},
                    512,
                    2,
                    {{}, {}, {1024}, {}, {}},
                    1024,
                    1,
                    ChainEnd::CoinReward}),
    [](const ::testing::TestParamInfo<LandingCase>& info) { return info.param.name; });

// The reward level is the power of two of the next milestone, and it pays five coins per doubling:
// 1024 is 2 to the 10th, so 5 * 10 = 50 coins, and the level moves to 11. Then 2048 pays 5 * 11 =
// 55 and moves it to 12.
TEST(BoardRules, AMilestoneGrantsFivePerDoublingAndMovesTheNextOneUp) {
    BoardRules rules = Board({{}, {}, {512}, {}, {}}, 512);
    EXPECT_EQ(Last(rules.Land(2)).coins, 50);
    EXPECT_EQ(rules.startReward(), 11);
    EXPECT_EQ(rules.phase(), BoardRules::Phase::CoinReward);
    rules.SettleReward();  // the panel's end brings the next block
    EXPECT_EQ(rules.phase(), BoardRules::Phase::AwaitSpawn);
    // 1024 again is no milestone any more; 2048 is, at 55 coins.
    rules.Place(3, 1024);
    // This 512 lands on the 1024 in lane 3 and has no equal beside it, so nothing merges. The
    // chain ends with the next block although two blocks of 1024 are on the board.
    rules.ForceNext(512);
    rules.Spawn();
    EXPECT_EQ(Last(rules.Land(3)).end, ChainEnd::NextBlock);
    rules.ForceNext(1024);
    rules.Spawn();
    // The falling 1024 lands on the one left in lane 2 by the first merge and makes 2048, which
    // reaches the level of 11.
    const Steps s = rules.Land(2);
    EXPECT_EQ(Last(s).end, ChainEnd::CoinReward);
    EXPECT_EQ(Last(s).value, 2048);
    EXPECT_EQ(Last(s).coins, 55);
    EXPECT_EQ(rules.startReward(), 12);
}

// The falling block of 2^29 has three equals around it, and taking them all would give 2^32, which
// int32_t can't hold. It takes only the one below and stops at 2^30, leaving both sides where they
// are. The score starts 10 short of INT_MAX, so adding 2^30 must clamp rather than wrap.
TEST(BoardRules, TheLargestValueGrowsNoFurtherAndTheScoreStopsAtTheLargestInt) {
    constexpr int32_t kHalf = int32_t{1} << 29;
    BoardRules rules = Board({{}, {2, kHalf}, {kHalf}, {4, kHalf}, {}}, kHalf);
    rules.SetScore(INT_MAX - 10);
    rules.Land(2);
    EXPECT_EQ(LanesOf(rules), (Lanes{{}, {2, kHalf}, {int32_t{1} << 30}, {4, kHalf}, {}}));
    EXPECT_EQ(rules.score(), INT_MAX);
}

// Lane 0 is full and topped by a 4, so the falling 8 can't enter it, and 5 and -1 lie outside the
// five lanes. A refusal uses nothing up: the same 8 is still in play after all three and lands in
// lane 1.
TEST(BoardRules, ALandingIsRefusedWithoutABlockOrOnAFullLaneOfAnotherValue) {
    BoardRules rules = Board({{2, 4, 2, 4, 2, 4}, {}, {}, {}, {}}, 8);
    EXPECT_FALSE(rules.Land(0).ok);
    EXPECT_FALSE(rules.Land(5).ok);
    EXPECT_FALSE(rules.Land(-1).ok);
    EXPECT_EQ(rules.LaneSize(0), 6);
    EXPECT_TRUE(rules.Land(1).ok);
    EXPECT_FALSE(rules.Land(1).ok);  // that block has landed
}

TEST(BoardRules, ALaneHoldsEightBlocksAtMostAndANewRoundEmptiesIt) {
    // Eight is the entry row, the six below it and a block landing on a full lane of its value.
    BoardRules rules = Board({{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024}, {}, {}, {}, {}}, 2);
    // Ten values were placed, and the last two, 512 and 1024, were left out without disturbing the
    // eight below.
    EXPECT_EQ(LanesOf(rules)[0], (std::vector<int32_t>{2, 4, 8, 16, 32, 64, 128, 256}));
    rules.StartRound(1);
    EXPECT_EQ(LanesOf(rules), Lanes(BoardRules::kLanes));
}

// The 8 lands at lane 2, row 1, beside the 8 at lane 1, row 1. Nothing below it is taken, so it
// doesn't move down. Lane 1 is listed as settling because its 2 drops from row 2 into the gap.
// Rows count from 0 at the bottom.
TEST(BoardRules, AMergeStepNamesTheBlocksItTakesAndWhereTheyFall) {
    BoardRules rules = Board({{}, {4, 8, 2}, {4}, {}, {}}, 8);
    const Steps s = rules.Land(2);
    ASSERT_GE(s.steps.size(), 2u);
    const BoardStep& merge = s.steps[1];
    ASSERT_EQ(merge.kind, BoardStep::Kind::Merge);
    EXPECT_EQ(merge.at, (LaneCell{2, 1}));
    EXPECT_EQ(merge.absorbed, (std::vector<LaneCell>{{1, 1}}));
    EXPECT_FALSE(merge.movesDown);
    EXPECT_EQ(merge.settling, (std::vector<int32_t>{1}));
    EXPECT_EQ(merge.value, 16);
}

// The landed 8 takes the 8 beside it and becomes 16, and the 4 above the gap falls to lane 1, row
// 1. The 16 has no equal left, so the chain passes to that 4, which merges with the 4 in lane 0
// before the chain ends.
TEST(BoardRules, AHandoverNamesTheBlockThatTakesTheChainOver) {
    BoardRules rules = Board({{2, 4}, {2, 8, 4}, {2}, {}, {}}, 8);
    std::vector<BoardStep::Kind> kinds;
    // No real cell has these indices, so the check at the end fails if no handover step comes.
    LaneCell handedTo{-1, -1};
    for (const BoardStep& step : rules.Land(2).steps) {
        kinds.push_back(step.kind);
        if (step.kind == BoardStep::Kind::Handover) handedTo = step.at;
    }
    using K = BoardStep::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Land, K::Merge, K::Handover, K::Merge, K::EndChain}));
    EXPECT_EQ(handedTo, (LaneCell{1, 1}));
}

// The meaning of a depends on the action: a lane for the cannon and the column hammer, a block
// value for the number hammer. Only the cannon reads b, as the row, so the other cases leave it at
// 0.
struct RemovalCase {
    std::string name;
    Lanes before;
    int action;  // 0 cannon at (lane, row), 1 column hammer on lane, 2 number hammer on value
    int32_t a;
    int32_t b;
    Lanes after;
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

class Removals : public ::testing::TestWithParam<RemovalCase> {};

// A removal reports nothing but Remove steps: no landing, merge or chain end, and so no score.
// Board put a falling 2 in play, and it must still be there afterwards, even when the number
// hammer is used.
TEST_P(Removals, TakeBlocksWithoutScoring) {
    const RemovalCase& c = GetParam();
    BoardRules rules = Board(c.before, 2);
    const Steps s = c.action == 0   ? rules.Cannon(c.a, c.b)
                    : c.action == 1 ? rules.HammerColumn(c.a)
                                    : rules.HammerNumber(c.a);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(LanesOf(rules), c.after);
    EXPECT_EQ(rules.score(), 0);
    EXPECT_EQ(rules.falling(), 2);  // the block in play stays in play
    for (const BoardStep& step : s.steps) EXPECT_EQ(step.kind, BoardStep::Kind::Remove);
}

// The cannon takes the 2 at row 0 of lane 1, so the 4 and the 8 above it move down to rows 0 and
// 1. The number hammer on 4 takes four blocks out of three lanes, two of them stacked in lane 1,
// and leaves the other values in their order.
INSTANTIATE_TEST_SUITE_P(
    , Removals,
    ::testing::Values(
        RemovalCase{"CannonTheBlocksAboveFall",
                    {{}, {2, 4, 8}, {}, {}, {}},
                    0,
                    1,
                    0,
                    {{}, {4, 8}, {}, {}, {}}},
        RemovalCase{
            "ColumnOfSix", {{2}, {2, 4, 2, 4, 2, 4}, {8}, {}, {}}, 1, 1, 0, {{2}, {}, {8}, {}, {}}},
        RemovalCase{
            "EveryFour", {{4, 2}, {8, 4, 4}, {}, {4}, {16}}, 2, 4, 0, {{2}, {8}, {}, {}, {16}}}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return info.param.name; });

// Lane 0 holds one block, so row 1 is just past its top, while lanes 7 and 5 don't exist. Each
// refusal must leave the board as it was.
TEST(BoardRules, APowerUpOnNothingIsRefused) {
    BoardRules rules = Board({{2}, {}, {}, {}, {}}, 2);
    EXPECT_FALSE(rules.Cannon(0, 1).ok);
    EXPECT_FALSE(rules.Cannon(7, 0).ok);
    EXPECT_FALSE(rules.HammerColumn(5).ok);
    EXPECT_EQ(LanesOf(rules), (Lanes{{2}, {}, {}, {}, {}}));
}

TEST(BoardRules, TheReviveClearsTheTopThreeRowsOrAllBelowRowThree) {
    BoardRules full = Board({{2, 4, 2, 4, 2, 4}, {8, 16, 8, 16}, {2}, {}, {}}, 2);
    // One step for each block removed: three from the lane of six, rows 3 to 5, and one from the
    // lane of four, row 3. The lane with a single block gives none.
    EXPECT_EQ(full.ClearTopRows().steps.size(), 3u + 1u);
    EXPECT_EQ(LanesOf(full), (Lanes{{2, 4, 2}, {8, 16, 8}, {2}, {}, {}}));
    // No lane reaches row 3 here, so clearing only the upper rows would take nothing; the whole
    // board goes instead.
    BoardRules low = Board({{2, 4, 2}, {8}, {}, {}, {}}, 2);
    low.ClearTopRows();
    EXPECT_EQ(LanesOf(low), (Lanes(BoardRules::kLanes)));
}

// The stream depends on the seed alone, so equal seeds must give equal runs. Spawn is called 200
// times without a landing between, which the rules allow. Comparing sets checks both sides: no
// value outside 2, 4, 8 and 16 comes up, and each of the four does.
TEST(BoardRules, TheBlocksFollowTheSeedAloneAndAreTwoToSixteen) {
    auto sequence = [](uint64_t seed) {
        BoardRules rules;
        rules.StartRound(seed);
        std::vector<int32_t> out;
        for (int i = 0; i < 200; ++i) out.push_back(rules.Spawn().steps.front().value);
        return out;
    };
    const std::vector<int32_t> a = sequence(7);
    EXPECT_EQ(a, sequence(7));
    EXPECT_NE(a, sequence(8));
    EXPECT_EQ(std::set<int32_t>(a.begin(), a.end()), (std::set<int32_t>{2, 4, 8, 16}));
    // A spawn shows the next value, which the spawn after it takes.
    BoardRules rules;
    rules.StartRound(7);
    // Read before the spawn, since Spawn takes this value and draws a new one to show.
    const int32_t shown = rules.next();
    const Steps s = rules.Spawn();
    EXPECT_EQ(s.steps.front().value, shown);
    EXPECT_EQ(rules.Spawn().steps.front().value, s.steps.front().next);
}

// Giving up blocks Spawn until StartRound opens a new round, so a caller has to check ok before it
// reads the steps.
TEST(BoardRules, AGivenUpRoundSpawnsNothingUntilTheNextStarts) {
    BoardRules rules = Board({}, 2);
    rules.GiveUp();
    EXPECT_FALSE(rules.Spawn().ok);
    rules.StartRound(3);
    EXPECT_TRUE(rules.Spawn().ok);
    EXPECT_EQ(rules.score(), 0);
}

}  // namespace
}  // namespace dl
