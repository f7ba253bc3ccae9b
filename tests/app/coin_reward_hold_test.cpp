// The coin-reward panel holds the round: no block comes or falls while it, or the video that
// triples its coins, covers the board, and the round goes on once the panel is gone.
#include "app/played_scene_fixture.h"

namespace dl::testing {
namespace {

using CoinRewardHold = PlayedSceneTest;

TEST_F(CoinRewardHold, NoBlockComesWhileThePanelOrItsVideoCoversTheBoard) {
    Stack(2, {512});
    NextValues(512);
    TapToPlay();
    const int before = chainEnds;
    DropInto(2);
    AwaitChainEnd(before);
    const int32_t spawned = gc().count;
    const int32_t coins = GameStatistic::CurrCoins();

    // x3: the video plays over the panel, then the panel stays until the player closes it.
    ASSERT_TRUE(TapWhenShown(kCoinReward, "TripleButton"));
    EXPECT_EQ(GameStatistic::CurrCoins(), coins + 150);
    bool video = false;
    bool blockUnder = false;
    RunWatching(4, [&] {
        video = video || Covering(kVideo);
        blockUnder =
            blockUnder || GameController::instance->blockInPlay().current || gc().count != spawned;
    });
    EXPECT_TRUE(video) << "the tripling video did not play";
    EXPECT_FALSE(Covering(kVideo));
    EXPECT_TRUE(Shown(kCoinReward));
    EXPECT_FALSE(blockUnder) << "a block came while the panel covered the board";

    // Closed: the next block comes a second after the panel has gone, and falls.
    ASSERT_TRUE(TapWhenShown(kCoinReward, "CloseButton"));
    bool early = false;
    RunWatching(1.5f, [&] {
        early = early || (GameController::instance->blockInPlay().current && Covering(kCoinReward));
    });
    EXPECT_FALSE(early) << "the block came before the panel had gone";
    ASSERT_TRUE(AwaitBlock());
    Block& next = *GameController::instance->blockInPlay().current;
    const float y = next.GetAnchorY();
    runtime->RunFor(0.2f);
    EXPECT_LT(next.GetAnchorY(), y);
    const int again = chainEnds;
    DropInto(0);
    AwaitChainEnd(again);
}

}  // namespace
}  // namespace dl::testing
