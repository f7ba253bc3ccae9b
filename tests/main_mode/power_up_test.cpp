// Power-ups bought with coins and aimed at placed blocks, and the revive clearance.
#include <string>

#include "main_mode/board_fixture.h"
#include "main_mode/top_game_controller.h"
#include "panels/start_btn_controller.h"
#include "platform/core/pool.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace dl::testing {
namespace {

class PowerUps : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        StartBtnController::instance->InactiveBtn();
    }
    Button& ButtonFor(int type) {
        return *(type == 1   ? gc().rocketBtn
                 : type == 2 ? gc().removeColumnBtn
                             : gc().remove3LineBtn);
    }
    void TapButton(int type) { runtime->Tap(CanvasOf(ButtonFor(type).node())); }
    void TapBlock(const Block& b) { runtime->Tap(CanvasOf(b.node())); }
    float HintY() { return gc().topGame->itemTutor->localPosition().y; }
    // A falling block to freeze: power-ups are bought while a block is in play.
    Block& InPlay() {
        Block& b = Spawn(4, 2);
        runtime->RunFor(0.6f);
        return b;
    }
};

struct PriceCase {
    int type;
    int32_t coins;
    bool arms;
    int32_t left;
};

class Prices : public PowerUps, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(Prices, ArmingPaysOnlyWhenCoveredAndARefusalIsSeen) {
    const PriceCase& c = GetParam();
    Put(0, 2);
    InPlay();
    GameStatistic::CurrCoins(c.coins);
    runtime->ClearRecords();
    TapButton(c.type);
    EXPECT_EQ(gc().powerUps().armed, c.arms);
    EXPECT_EQ(GameStatistic::CurrCoins(), c.left);
    EXPECT_EQ(Played("need_more_coins"), !c.arms);
    // Too few coins shows why over the power-ups, also with the sound off.
    EXPECT_EQ(gc().itemRefusedHint->activeInHierarchy(), !c.arms);
    if (!c.arms) {
        const int32_t price = c.type == 1 ? 200 : c.type == 2 ? 400 : 800;
        EXPECT_EQ(gc().itemRefusedTxt->text, "You need " + std::to_string(price) + " coins");
    }
    if (c.arms) {
        EXPECT_EQ(gc().powerUps().itemType(), c.type);
        EXPECT_FALSE(lane(0).laneImg->raycastTarget);  // blocks take the touches now
        EXPECT_TRUE(lane(0).allBlocks[0]->blockImage->raycastTarget);
        runtime->RunFor(0.3f);
        EXPECT_FLOAT_EQ(HintY(), 0);
        EXPECT_EQ(gc().topGame->txtTutor->text,
                  gc().topGame->tutorTxt[static_cast<size_t>(c.type - 1)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , Prices,
    ::testing::Values(PriceCase{1, 199, false, 199}, PriceCase{1, 200, true, 0},
                      PriceCase{2, 399, false, 399}, PriceCase{2, 400, true, 0},
                      PriceCase{3, 799, false, 799}, PriceCase{3, 1000, true, 200}),
    [](const ::testing::TestParamInfo<PriceCase>& info) {
        const PriceCase& c = info.param;
        return "PowerUp" + std::to_string(c.type) + "At" + std::to_string(c.coins) +
               (c.arms ? "CoinsArms" : "CoinsRefused");
    });

TEST_F(PowerUps, PricesAreShownOnTheButtons) {
    EXPECT_EQ(gc().hud().labels.cannonPrice->text, "200");
    EXPECT_EQ(gc().hud().labels.hammerColPrice->text, "400");
    EXPECT_EQ(gc().hud().labels.hammerNumsPrice->text, "800");
}

TEST_F(PowerUps, NothingIsBoughtOnAnEmptyBoardOrWhileOneIsArmed) {
    InPlay();
    GameStatistic::CurrCoins(900);
    TapButton(1);
    EXPECT_FALSE(gc().powerUps().armed);
    EXPECT_EQ(GameStatistic::CurrCoins(), 900);

    Put(0, 2);
    TapButton(1);
    ASSERT_TRUE(gc().powerUps().armed);
    EXPECT_EQ(GameStatistic::CurrCoins(), 700);
    TapButton(2);  // armed already: nothing charged
    EXPECT_EQ(GameStatistic::CurrCoins(), 700);
    EXPECT_EQ(gc().powerUps().itemType(), 1);
    runtime->ClearRecords();
    TapButton(3);  // and too few coins for this one: only the sound
    EXPECT_EQ(GameStatistic::CurrCoins(), 700);
    EXPECT_TRUE(Played("need_more_coins"));
}

TEST_F(PowerUps, NotBoughtWhileAChainRunsOrADroppedBlockFalls) {
    Put(0, 2);
    GameStatistic::CurrCoins(1000);
    Put(2, 4);
    Spawn(2, 4);
    gc().blockInPlay().OnLanePointerDown(lane(2));
    gc().blockInPlay().OnLanePointerUp();
    gc().powerUps().OnItemButton(1,
                                 GameStatistic::cannonPrice);  // the dropped block is still falling
    EXPECT_FALSE(gc().powerUps().armed);
    runtime->RunFor(0.2f);  // landed; the merge is under way
    ASSERT_EQ(GameController::instance->blockInPlay().current, nullptr);
    gc().powerUps().OnItemButton(1, GameStatistic::cannonPrice);
    EXPECT_FALSE(gc().powerUps().armed);
    EXPECT_EQ(GameStatistic::CurrCoins(), 1000);
}

// A power-up wanted while no block is falling is refused as one without the coins is, with the
// same sound, and a short hint over the power-ups says why; nothing is charged.
enum class NoFallingBlock { BeforeTheFirstBlock, WhileADroppedBlockFalls, WhileAChainRuns };

class RefusedPowerUp : public PowerUps, public ::testing::WithParamInterface<NoFallingBlock> {};

TEST_P(RefusedPowerUp, IsHeardAndExplained) {
    const NoFallingBlock when = GetParam();
    Put(0, 2);
    Put(2, 4);
    GameStatistic::CurrCoins(1000);
    if (when != NoFallingBlock::BeforeTheFirstBlock) {
        Spawn(2, 4);
        runtime->RunFor(0.6f);
        runtime->Tap(CanvasOf(lane(2).node()));  // the player drops it there
        if (when == NoFallingBlock::WhileAChainRuns) {
            runtime->RunFor(0.2f);  // landed on the 4: the merge is under way
            ASSERT_EQ(GameController::instance->blockInPlay().current, nullptr);
        } else {
            ASSERT_NE(GameController::instance->blockInPlay().current, nullptr);
            ASSERT_TRUE(GameController::instance->blockInPlay().current->checkTarget);
        }
    }
    ASSERT_FALSE(gc().itemRefusedHint->activeSelf());
    runtime->ClearRecords();
    TapButton(1);
    EXPECT_FALSE(gc().powerUps().armed);
    EXPECT_EQ(GameStatistic::CurrCoins(), 1000);
    EXPECT_TRUE(Played("need_more_coins"));
    EXPECT_TRUE(gc().itemRefusedHint->activeInHierarchy());
    EXPECT_EQ(gc().itemRefusedTxt->text, "Wait for the next block");
    runtime->RunFor(GameController::kItemRefusedHintTime + 0.1f);
    EXPECT_FALSE(gc().itemRefusedHint->activeSelf());
}

// Each case's name, as the end of its test's name.
std::string WhenName(const ::testing::TestParamInfo<NoFallingBlock>& info) {
    switch (info.param) {
        case NoFallingBlock::BeforeTheFirstBlock:
            return "BeforeTheFirstBlock";
        case NoFallingBlock::WhileADroppedBlockFalls:
            return "WhileADroppedBlockFalls";
        case NoFallingBlock::WhileAChainRuns:
            return "WhileAChainRuns";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(, RefusedPowerUp,
                         ::testing::Values(NoFallingBlock::BeforeTheFirstBlock,
                                           NoFallingBlock::WhileADroppedBlockFalls,
                                           NoFallingBlock::WhileAChainRuns),
                         WhenName);

// A price the balance does not cover is dimmed, and brightens the moment the coins cover it.
TEST_F(PowerUps, PricesTheBalanceDoesNotCoverAreDimmed) {
    const std::vector<std::pair<int32_t, std::vector<bool>>> cases = {
        {0, {false, false, false}},  {199, {false, false, false}}, {200, {true, false, false}},
        {399, {true, false, false}}, {400, {true, true, false}},   {799, {true, true, false}},
        {800, {true, true, true}},
    };
    const Text* labels[] = {gc().hud().labels.cannonPrice, gc().hud().labels.hammerColPrice,
                            gc().hud().labels.hammerNumsPrice};
    ASSERT_NE(gc().hud().labels.priceColor, gc().hud().labels.priceDimColor);
    for (const auto& [coins, affordable] : cases) {
        SCOPED_TRACE(coins);
        GameStatistic::CurrCoins(coins);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(labels[i]->color, affordable[i] ? gc().hud().labels.priceColor
                                                      : gc().hud().labels.priceDimColor)
                << i;
    }

    // Spending on a power-up dims what the rest no longer buys.
    Put(0, 2);
    InPlay();
    GameStatistic::CurrCoins(900);
    TapButton(3);
    ASSERT_TRUE(gc().powerUps().armed);
    EXPECT_EQ(gc().hud().labels.cannonPrice->color, gc().hud().labels.priceDimColor);  // 100 left
}

TEST_F(PowerUps, TheCannonFiresARocketThatRemovesTheChosenBlock) {
    Stack(1, {2, 4, 8});
    Block& falling = InPlay();
    GameStatistic::CurrCoins(200);
    GameStatistic::CurrScore(30);
    TapButton(1);
    Block& target = *lane(1).allBlocks[0];
    TapBlock(target);
    EXPECT_EQ(gc().powerUps().blockToDestroy.get(), &target);
    EXPECT_TRUE(gc().powerUps().armed);  // armed until the rocket lands
    runtime->RunFor(0.6f);               // the shot animation ends with the launch
    EXPECT_TRUE(runtime->Logged("SHOOT"));
    EXPECT_TRUE(Played("cannon_shot"));
    runtime->RunFor(0.5f);
    EXPECT_FALSE(gc().powerUps().armed);
    EXPECT_EQ(Values(1), (std::vector<int32_t>{4, 8}));
    EXPECT_EQ(lane(1).allBlocks[0]->id, 0);
    EXPECT_TRUE(Played("explosion"));
    EXPECT_EQ(GameStatistic::CurrScore(), 30);
    EXPECT_EQ(gc().powerUps().rocket(), nullptr);
    EXPECT_EQ(scene->pool().Available("Rocket"), 1u);
    EXPECT_TRUE(lane(0).laneImg->raycastTarget);
    runtime->RunFor(0.3f);
    EXPECT_FLOAT_EQ(HintY(), TopGameController::kHiddenY);
    EXPECT_NE(falling.GetAnchorY(), 0.f);
}

TEST_F(PowerUps, ACannonShotWithoutATargetLaunchesNothing) {
    Put(1, 2);
    Block& falling = InPlay();
    GameStatistic::CurrCoins(200);
    gc().powerUps().OnItemButton(1, GameStatistic::cannonPrice);
    gc().powerUps().OnBlockAimed(falling);  // the block in play is no target
    runtime->RunFor(1.5f);
    EXPECT_TRUE(gc().powerUps().armed);
    EXPECT_EQ(gc().powerUps().rocket(), nullptr);
    EXPECT_EQ(Values(1), (std::vector<int32_t>{2}));
}

TEST_F(PowerUps, TheColumnHammerClearsOneLaneOnly) {
    Stack(1, {2, 4, 8, 16, 32, 64});
    Stack(2, {2, 4});
    Block& falling = InPlay();
    GameStatistic::CurrCoins(400);
    TapButton(2);
    TapBlock(*lane(1).allBlocks[3]);
    EXPECT_EQ(gc().powerUps().colToDestroy, 1);
    runtime->RunFor(0.65f);  // the strike
    EXPECT_TRUE(runtime->Logged("Item Type: 2"));
    EXPECT_FALSE(gc().powerUps().armed);
    EXPECT_EQ(lane(1).allBlocks.size(), 6u);  // the sweep runs first
    const float y = falling.GetAnchorY();
    runtime->RunFor(0.4f);
    EXPECT_FLOAT_EQ(falling.GetAnchorY(), y);  // the block in play waits for the sweep
    runtime->RunFor(0.15f);
    EXPECT_TRUE(lane(1).allBlocks.empty());
    EXPECT_EQ(Values(2), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(gc().allBlocks.size(), 2u);
    EXPECT_EQ(GameStatistic::CurrScore(), 0);
    runtime->Step(2);
    EXPECT_LT(falling.GetAnchorY(), y);
}

TEST_F(PowerUps, TheNumberHammerRemovesEveryBlockOfOneNumber) {
    Stack(0, {4, 2});
    Stack(1, {8, 4, 16});
    Stack(3, {4});
    InPlay();
    GameStatistic::CurrCoins(800);
    TapButton(3);
    TapBlock(*lane(3).allBlocks[0]);
    runtime->RunFor(0.65f);
    EXPECT_TRUE(runtime->Logged("Destroy Number: 4"));
    EXPECT_EQ(Values(0), (std::vector<int32_t>{2}));
    EXPECT_EQ(Values(1), (std::vector<int32_t>{8, 16}));
    EXPECT_TRUE(lane(3).allBlocks.empty());
    runtime->RunFor(0.2f);
    const Block& fallen = *lane(0).allBlocks[0];
    EXPECT_EQ(fallen.id, 0);
    EXPECT_FLOAT_EQ(fallen.GetAnchorY(), fallen.targetList[0]);
    EXPECT_EQ(GameStatistic::CurrScore(), 0);
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
}

// Which touch target takes a tap follows the power-up: armed, the placed blocks take it and the
// lanes do nothing; unarmed, a tap on a placed block is a tap on its lane.
TEST_F(PowerUps, ArmedTapsAimAtBlocksAndUnarmedTapsSteerOnTheLanes) {
    Stack(1, {2, 4});
    Block& falling = InPlay();  // over lane 4
    GameStatistic::CurrCoins(400);
    TapButton(2);
    ASSERT_TRUE(gc().powerUps().armed);
    runtime->Tap(CanvasOf(lane(3).node()));  // an empty lane: no steering, no drop
    EXPECT_EQ(gc().currentLane, 4);
    EXPECT_FALSE(falling.checkTarget);
    EXPECT_TRUE(gc().powerUps().armed);
    TapBlock(*lane(1).allBlocks[1]);
    EXPECT_EQ(gc().powerUps().colToDestroy, 1);
    runtime->RunFor(1.2f);  // the strike and the sweep
    ASSERT_TRUE(lane(1).allBlocks.empty());

    Stack(1, {2, 4});
    gc().powerUps().colToDestroy = -1;
    TapBlock(*lane(1).allBlocks[1]);
    EXPECT_EQ(gc().powerUps().colToDestroy, -1);  // nothing aimed
    EXPECT_EQ(gc().currentLane, 1);               // the lane took it: steered there and dropped
    EXPECT_TRUE(falling.checkTarget);
    Settle();
    EXPECT_EQ(Values(1), (std::vector<int32_t>{2, 4, 2}));
}

// ---- The revive clearance ----

TEST_F(BoardTest, TheReviveRemovesTheTopThreeRowsAndPlayGoesOn) {
    Stack(0, {2, 4, 8, 16, 32, 64});
    Stack(1, {4, 8, 2, 4});
    Stack(2, {8, 2});
    gc().EnableAndDonotHide();
    gc().revive().Remove3Line();
    EXPECT_EQ(Values(0), (std::vector<int32_t>{2, 4, 8}));
    EXPECT_EQ(Values(1), (std::vector<int32_t>{4, 8, 2}));
    EXPECT_EQ(Values(2), (std::vector<int32_t>{8, 2}));
    EXPECT_EQ(gc().allBlocks.size(), 8u);
    runtime->RunFor(0.95f);
    EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
    runtime->RunFor(0.1f);
    EXPECT_NE(GameController::instance->blockInPlay().current, nullptr);
    EXPECT_TRUE(gc().cover->enabled());
    runtime->RunFor(0.5f);
    EXPECT_FALSE(gc().cover->enabled());
}

TEST_F(BoardTest, TheReviveClearsALowBoardEntirely) {
    Stack(0, {2, 4, 8});
    Stack(3, {16});
    gc().revive().Remove3Line();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(lane(i).allBlocks.empty());
    EXPECT_TRUE(gc().allBlocks.empty());
}

TEST_F(BoardTest, GivingUpTheReviveEndsTheRound) {
    int overs = 0;
    const Subscription joined = GameManager::actionOnGameOver.Join([&] { ++overs; });
    gc().revive().OnCancelChance();
    EXPECT_EQ(overs, 1);
}

}  // namespace
}  // namespace dl::testing
