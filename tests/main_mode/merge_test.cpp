// Merge chains: what a landed block absorbs, how the value, score and label grow, and how a
// chain ends (next block, warning, revive, coin milestone).
#include <climits>

#include "feedback/ui_animation.h"
#include "main_mode/board_fixture.h"
#include "main_mode/coin_reward_controller.h"

namespace dl::testing {
namespace {

using Lanes = std::vector<std::vector<int32_t>>;

struct MergeCase {
    const char* name;
    Lanes before;   // five lanes, bottom first
    int lane;       // where the block drops
    int32_t value;  // its value
    Lanes after;
    int32_t scoreGain;
};

class MergeSteps : public BoardTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeSteps, LandingResolvesTheChain) {
    const MergeCase& c = GetParam();
    for (int i = 0; i < 5; ++i)
        for (int32_t v : c.before[static_cast<size_t>(i)]) Put(i, v);
    Drop(c.lane, c.value);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Values(i), c.after[static_cast<size_t>(i)]) << "lane " << i;
    EXPECT_EQ(GameStatistic::CurrScore(), c.scoreGain);
    // Rows are renumbered and every block comes to rest on its row (a chain may end while the
    // blocks over a gap are still on their way down).
    runtime->RunFor(0.2f);
    for (int i = 0; i < 5; ++i)
        for (size_t r = 0; r < lane(i).allBlocks.size(); ++r) {
            const Block& b = *lane(i).allBlocks[r];
            EXPECT_EQ(b.id, static_cast<int32_t>(r));
            EXPECT_NEAR(b.GetAnchorY(), b.targetList[r], 0.5f);
        }
}

INSTANTIATE_TEST_SUITE_P(
    , MergeSteps,
    ::testing::Values(
        MergeCase{"TwoOnFour", {{}, {}, {4}, {}, {}}, 2, 2, {{}, {}, {4, 2}, {}, {}}, 0},
        MergeCase{"FourOnFour", {{}, {}, {4}, {}, {}}, 2, 4, {{}, {}, {8}, {}, {}}, 8},
        MergeCase{"FourBetweenFoursOverFour",
                  {{}, {2, 4}, {4}, {8, 4}, {}},
                  2,
                  4,
                  {{}, {2}, {32}, {8}, {}},
                  32},
        // The 8 beside takes the 16 above it down into its place: the 16 then merges on its own.
        MergeCase{"SpecialBlockFallsAndMerges",
                  {{4, 32}, {2, 8, 32}, {2}, {}, {}},
                  2,
                  8,
                  {{4}, {2, 64}, {2, 16}, {}, {}},
                  16 + 64},
        // A special block that takes the chain over need not be its lane's top block: what it
        // merges with is found from its own row. Here a 16 rests on it; the two stay as they are,
        // and the chain ends.
        MergeCase{"SpecialBlockUnderAnEqualBlockEndsTheChain",
                  {{}, {2, 4, 16, 16}, {2}, {}, {}},
                  2,
                  4,
                  {{}, {2, 16, 16}, {2, 8}, {}, {}},
                  8},
        // The special block takes in the 16 below it and moves down; the 32 resting on it
        // comes down with it.
        MergeCase{"SpecialBlockMergesBelowAndWhatIsOnItFollows",
                  {{}, {16, 4, 16, 32}, {2}, {}, {}},
                  2,
                  4,
                  {{}, {32, 32}, {2, 8}, {}, {}},
                  8 + 32},
        // Its sides are read in its own row too, not in the top row of its lane.
        MergeCase{"SpecialBlockMergesBesideItInItsOwnRow",
                  {{8, 16}, {2, 4, 16, 32}, {2}, {}, {}},
                  2,
                  4,
                  {{8}, {2, 32, 32}, {2, 8}, {}, {}},
                  8 + 32},
        MergeCase{"ChainThroughTheMoveDown",
                  {{}, {}, {8, 4}, {}, {}},
                  2,
                  4,
                  {{}, {}, {16}, {}, {}},
                  8 + 16},
        MergeCase{"ShorterNeighboursFindNothing",
                  {{}, {2}, {2, 2}, {}, {}},
                  2,
                  4,
                  {{}, {2}, {2, 2, 4}, {}, {}},
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, NoMergeSpawnsTheNextBlockAtOnce) {
    Put(2, 4);
    Drop(2, 2);
    ASSERT_NE(GameController::instance->blockInPlay().current, nullptr);
    EXPECT_LT(GameController::instance->blockInPlay().current->node().localScale().x,
              0.5f);  // growing in since the landing frame
}

TEST_F(BoardTest, ChainContinuesInTheSpecialBlocksLane) {
    Stack(0, {4, 32});
    Stack(1, {2, 8, 32});
    Put(2, 2);
    Drop(2, 8);
    EXPECT_EQ(gc().currentLane, 1);
    EXPECT_EQ(gc().CurerentLane, &lane(1));
}

TEST_F(BoardTest, LabelsAndColoursFollowTheValue) {
    struct Shown {
        int32_t value;
        const char* label;
    };
    for (const Shown& s : {Shown{2, "2"}, Shown{1024, "1024"}, Shown{9999 + 1, "10K"},
                           Shown{16384, "16K"}, Shown{1 << 30, "1073741K"}})
        EXPECT_EQ(Block::Label(s.value), s.label);
    // Every value a block can reach has its own colour.
    for (int e = 1; e <= Block::kMaxExponent; ++e)
        ASSERT_LT(static_cast<size_t>(e), gc().templateColors.size()) << "no colour for 2^" << e;

    Put(2, 8192);
    Drop(2, 8192);
    ASSERT_EQ(Values(2), (std::vector<int32_t>{16384}));
    const Block& b = *lane(2).allBlocks[0];
    EXPECT_EQ(b.numTxt->text, "16K");
    EXPECT_EQ(b.blockImage->color, gc().templateColors[14]);
}

TEST_F(BoardTest, TheLargestValueMergesNoFurther) {
    constexpr int32_t kTop = Block::kMaxValue;
    Put(2, kTop);
    Drop(2, kTop);
    EXPECT_EQ(Values(2), (std::vector<int32_t>{kTop, kTop}));
    EXPECT_EQ(GameStatistic::CurrScore(), 0);
}

TEST_F(BoardTest, AMergeStopsAtTheLargestValue) {
    constexpr int32_t kHalf = Block::kMaxValue / 2;
    // Below, left and right could all be taken in; only one fits under the largest value.
    Stack(1, {2, kHalf});
    Put(2, kHalf);
    Stack(3, {4, kHalf});
    Drop(2, kHalf);
    ASSERT_FALSE(lane(2).allBlocks.empty());
    EXPECT_EQ(lane(2).allBlocks.front()->value, Block::kMaxValue);
    EXPECT_EQ(lane(2).allBlocks.front()->numTxt->text, "1073741K");
    EXPECT_EQ(GameStatistic::CurrScore(), Block::kMaxValue);
    // The two that did not fit stay where they were.
    EXPECT_EQ(Values(1), (std::vector<int32_t>{2, kHalf}));
    EXPECT_EQ(Values(3), (std::vector<int32_t>{4, kHalf}));
}

TEST_F(BoardTest, TheScoreStopsAtTheLargestInt) {
    gc().rules().SetScore(INT_MAX - 10);
    Put(2, 8);
    Drop(2, 8);
    EXPECT_EQ(GameStatistic::CurrScore(), INT_MAX);
    EXPECT_EQ(GameStatistic::BestScore(), INT_MAX);
}

TEST_F(BoardTest, EachMergeStepVibratesAndPlaysARisingMerge) {
    Stack(2, {16, 8, 4});
    Drop(2, 4);  // 8, then 16, then 32: three steps
    EXPECT_EQ(Values(2), (std::vector<int32_t>{32}));
    EXPECT_EQ(runtime->Vibrations(), (std::vector<int>{75, 75, 75}));
    std::vector<float> pitches;
    for (const AudioRecord& r : runtime->AudioRecords())
        if (r.kind == AudioRecord::Kind::Play && r.clip == "merge") pitches.push_back(r.pitch);
    EXPECT_EQ(pitches, (std::vector<float>{1, 2, 3}));
}

// ---- How a chain ends ----

TEST_F(BoardTest, ALaneOfFiveWarnsBeforeTheNextBlockEvenWithAFullLane) {
    Stack(0, {2, 4, 2, 4, 2});
    Stack(4, {4, 2, 4, 2, 4, 2});
    Drop(2, 8);
    EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
    EXPECT_TRUE(gc().gradientWarning->activeSelf());
    ASSERT_FALSE(runtime->AudioRecords().empty());
    EXPECT_EQ(runtime->AudioRecords().back().clip, "alert_loop");
    EXPECT_FLOAT_EQ(runtime->AudioRecords().back().volume, 0.25f);

    runtime->RunFor(1.3f);
    EXPECT_TRUE(gc().gradientWarning->activeSelf());
    EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
    runtime->RunFor(0.1f);
    EXPECT_FALSE(gc().gradientWarning->activeSelf());
    EXPECT_NE(GameController::instance->blockInPlay().current, nullptr);
    bool alertStopped = false;
    for (const AudioRecord& r : runtime->AudioRecords())
        if (r.kind == AudioRecord::Kind::Stop && r.source == "loopSource") alertStopped = true;
    EXPECT_TRUE(alertStopped);
    EXPECT_TRUE(gc().cover->enabled());  // a short lock with the new block
    runtime->RunFor(3);
    EXPECT_EQ(revives, 0);
}

TEST_F(BoardTest, AFullLaneOffersTheReviveAfterOneSecond) {
    Stack(4, {4, 2, 4, 2, 4, 2});
    Drop(0, 8);
    EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
    runtime->RunFor(0.95f);
    EXPECT_EQ(revives, 0);
    runtime->RunFor(0.1f);
    EXPECT_EQ(revives, 1);
    runtime->RunFor(2);
    EXPECT_EQ(GameController::instance->blockInPlay().current,
              nullptr);  // the round waits for the revive offer
}

TEST_F(BoardTest, CoinMilestonesAt1024AndThenEachDoubling) {
    UIAnimation& panel = *gc().coinReward;
    Put(2, 512);
    Drop(2, 512);
    EXPECT_TRUE(GameController::isAchivingCoin());
    EXPECT_EQ(gc().startReward, 11);
    EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
    runtime->RunFor(0.95f);
    EXPECT_FALSE(panel.mainChild->activeSelf());
    runtime->RunFor(0.1f);
    EXPECT_TRUE(panel.mainChild->activeSelf());
    EXPECT_EQ(CoinRewardController::instance->line1->text, "You gain 1024 points!!!");

    // Claiming hides the panel (0.65 s), pays, and the next block comes 1 s after that.
    CoinRewardController::instance->OnClaim();
    runtime->RunFor(1);
    EXPECT_FALSE(panel.mainChild->activeSelf());
    EXPECT_FALSE(GameController::isAchivingCoin());
    EXPECT_EQ(GameStatistic::CurrCoins(), 50);
    runtime->RunFor(0.6f);
    EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
    runtime->RunFor(0.1f);
    EXPECT_NE(GameController::instance->blockInPlay().current, nullptr);

    // A chain that ends on 1024 again earns nothing; the next milestone is 2048.
    Put(0, 512);
    Drop(0, 512);
    EXPECT_FALSE(GameController::isAchivingCoin());
    Put(4, 1024);
    Drop(4, 1024);
    EXPECT_TRUE(GameController::isAchivingCoin());
    EXPECT_EQ(gc().startReward, 12);
    runtime->RunFor(1.05f);
    EXPECT_EQ(CoinRewardController::instance->line1->text, "You gain 2048 points!!!");
}

}  // namespace
}  // namespace dl::testing
