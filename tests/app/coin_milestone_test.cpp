// Coin milestones as a player earns them: a block of 1024 made anywhere in a chain opens the
// coin-reward panel when the chain ends, also when the chain has moved on to another block.
#include "app/played_scene_fixture.h"
#include "main_mode/coin_reward_controller.h"

namespace dl::testing {
namespace {

using CoinMilestone = PlayedSceneTest;

TEST_F(CoinMilestone, AMilestoneMadeBeforeTheChainHandsOverOpensThePanelOnceAndPaysOnce) {
    // A 512 dropped beside the 512 makes 1024; the 4 resting on that 512 falls into its place and
    // takes the chain over, taking in the 4 beside it, so the chain ends on an 8.
    Stack(0, {4});
    Stack(1, {512, 4});
    NextValues(512);
    TapToPlay();
    const int before = chainEnds;
    DropInto(2);
    AwaitChainEnd(before);
    ASSERT_EQ(lane(2).allBlocks.size(), 1u);
    EXPECT_EQ(lane(2).allBlocks[0]->value, 1024);
    ASSERT_EQ(lane(1).allBlocks.size(), 1u);
    EXPECT_EQ(lane(1).allBlocks[0]->value, 8);  // where the chain ended
    EXPECT_TRUE(lane(0).allBlocks.empty());

    ASSERT_TRUE(AwaitShown(kCoinReward, 2));
    const CoinRewardController& panel = *CoinRewardController::instance;
    EXPECT_EQ(panel.line1->text, "You gain 1024 points!!!");
    EXPECT_EQ(panel.line2->text, "Next tartget: 2048");
    EXPECT_EQ(panel.line3->text, "Your rewards: 50 Coins");
    const int32_t coins = GameStatistic::CurrCoins();
    ASSERT_TRUE(TapWhenShown(kCoinReward, "ClaimButton"));
    ASSERT_TRUE(AwaitBlock());
    EXPECT_EQ(GameStatistic::CurrCoins(), coins + 50);

    // The next 1024 of the round is no milestone any more: the next one is 2048.
    Stack(4, {512});
    const int again = chainEnds;
    DropInto(4);
    AwaitChainEnd(again);
    ASSERT_EQ(lane(4).allBlocks.back()->value, 1024);
    runtime->RunFor(2);
    EXPECT_FALSE(Covering(kCoinReward));
    EXPECT_EQ(GameStatistic::CurrCoins(), coins + 50);
}

}  // namespace
}  // namespace dl::testing
