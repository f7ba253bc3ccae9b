// The revive offer: prices over a round, the countdown, decline, time-out and the videos.
#include "platform/services/log.h"
#include "round_panels_fixture.h"

namespace dl::testing {
namespace {

using ReviveTest = RoundPanelsTest;

float Countdown(ReviveManager& r) {
    return r.countDownSlider->value();
}

TEST_F(ReviveTest, PricesDoubleOverTheOffersOfARoundAndHoldingThePricePaysIt) {
    FillLane(2);
    SetCoins(199);
    OpenOffer();
    EXPECT_EQ(revive().reviveTime, 1);
    EXPECT_EQ(revive().reviveCostTxt->text, "200");
    EXPECT_EQ(revive().adsFreeText->text, "Remove 3 lines");
    EXPECT_EQ(revive().coinTxt->text, "199");

    // One coin short: only the need-more-coins sound, and the clock runs on.
    const float before = Countdown(revive());
    Tap(revive().reviveCoinsBtn);
    EXPECT_EQ(Played("need_more_coins"), 1);
    EXPECT_EQ(GameStatistic::CurrCoins(), 199);
    runtime->RunFor(0.5f);
    EXPECT_LT(Countdown(revive()), before);
    EXPECT_TRUE(Shown(panels.reviveAnim));
    EXPECT_EQ(BlocksIn(2), 6u);

    // Holding the price pays it: the offer slides out and the top three rows go.
    SetCoins(200);
    Tap(revive().reviveCoinsBtn);
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
    const float stopped = Countdown(revive());
    runtime->RunFor(1.5f);
    EXPECT_TRUE(Hidden(panels.reviveAnim));
    EXPECT_EQ(Countdown(revive()), stopped);  // the countdown was stopped
    EXPECT_EQ(BlocksIn(2), 3u);
    EXPECT_EQ(BlocksIn(0), 1u);  // rows 0 to 2 stay
    EXPECT_EQ(gameOvers, 0);

    // The revive keeps the count: the next loss of the round costs 400 and its video gives coins.
    OpenOffer();
    EXPECT_EQ(revive().reviveTime, 2);
    EXPECT_EQ(revive().reviveCostTxt->text, "400");
    EXPECT_EQ(revive().adsFreeText->text, "+ 30 Coins");
    SetCoins(399);
    Tap(revive().reviveCoinsBtn);
    EXPECT_EQ(GameStatistic::CurrCoins(), 399);
    EXPECT_EQ(Played("need_more_coins"), 2);

    // And a third one 800.
    SetCoins(400);
    Tap(revive().reviveCoinsBtn);
    runtime->RunFor(1.5f);
    OpenOffer();
    EXPECT_EQ(revive().reviveCostTxt->text, "800");
}

// The price is dimmed while the coins held fall short of it (the test the pay button makes), and
// brightens as soon as they reach it: here through the coin video of a second offer.
TEST_F(ReviveTest, APriceTheCoinsDoNotExceedIsDimmed) {
    const Text& cost = *revive().reviveCostTxt;
    ASSERT_NE(revive().costColor, revive().costDimColor);
    FillLane(1);
    SetCoins(199);
    OpenOffer();
    EXPECT_EQ(cost.color, revive().costDimColor);  // 199 of 200 does not pay
    SetCoins(200);
    EXPECT_EQ(cost.color, revive().costColor);
    Tap(revive().reviveCoinsBtn);  // paid: none left
    runtime->RunFor(2.5f);

    SetCoins(380);
    OpenOffer();  // 400 now
    EXPECT_EQ(cost.text, "400");
    EXPECT_EQ(cost.color, revive().costDimColor);
    Tap(revive().reviveAdsBtn);
    presenter.FinishVideo();
    runtime->RunFor(1);
    EXPECT_EQ(GameStatistic::CurrCoins(), 410);
    EXPECT_EQ(cost.color, revive().costColor);
    Tap(revive().reviveCoinsBtn);
    EXPECT_EQ(GameStatistic::CurrCoins(), 10);
}

TEST_F(ReviveTest, TheCountdownStartsAsTheOfferBeginsToSlideIn) {
    LoseRound();
    runtime->Step(3);
    EXPECT_TRUE(Moving(panels.reviveAnim)) << "the offer should still be sliding in";
    EXPECT_FLOAT_EQ(revive().countDownSlider->maxValue, 5);
    EXPECT_LT(Countdown(revive()), 5);
    EXPECT_GT(Countdown(revive()), 4.8f);
}

TEST_F(ReviveTest, RunningOutEndsTheRoundAtOnceAndTheNextRoundStartsAt200) {
    OpenOffer();
    runtime->RunFor(4);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_GT(Countdown(revive()), 0.15f);  // still running
    runtime->RunFor(0.5f);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_NEAR(Countdown(revive()), 0.15f, 1e-4f);
    EXPECT_EQ(revive().reviveTime, 0);
    // Game over comes at once; the offer is still on its way out.
    EXPECT_FALSE(Hidden(panels.reviveAnim));
    runtime->RunFor(1);
    EXPECT_TRUE(Hidden(panels.reviveAnim));

    OpenOffer();
    EXPECT_EQ(revive().reviveCostTxt->text, "200");
    EXPECT_EQ(revive().adsFreeText->text, "Remove 3 lines");
}

TEST_F(ReviveTest, DecliningEndsTheRoundOnceAndResetsTheCount) {
    OpenOffer();
    revive().reviveTime = 3;  // as after a few revives
    Tap(revive().closeChance);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(revive().reviveTime, 0);
    const float stopped = Countdown(revive());
    // A second tap while it slides out does not end the round twice.
    Tap(revive().closeChance);
    runtime->RunFor(6);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(Hidden(panels.reviveAnim));
    EXPECT_EQ(Countdown(revive()), stopped);
}

// Whatever leaves the round while an offer is open (here the events alone, as another mode
// may raise them), the offer closes with it and never ends the round after.
TEST_F(ReviveTest, AnOpenOfferClosesWithTheRound) {
    for (ClassWideEvent<>* leave :
         {&GameManager::actionOnResartGame, &GameManager::actionOnGoHome}) {
        OpenOffer();
        leave->Invoke();
        EXPECT_FALSE(revive().isOffering());
        runtime->RunFor(6);
        EXPECT_EQ(gameOvers, 0);
        EXPECT_TRUE(Hidden(panels.reviveAnim));
    }
}

TEST_F(ReviveTest, TheFirstOffersVideoRevivesAndTheNextOffersVideoGivesCoins) {
    FillLane(1);
    SetCoins(0);
    OpenOffer();
    Tap(revive().reviveAdsBtn);
    ASSERT_EQ(Videos(), 1);
    ASSERT_TRUE(presenter.VideoOpen());
    // No countdown while the video plays: it would end the round behind it.
    const float stopped = Countdown(revive());
    runtime->RunFor(2);
    EXPECT_EQ(Countdown(revive()), stopped);
    presenter.FinishVideo();
    runtime->RunFor(1.5f);
    EXPECT_TRUE(Hidden(panels.reviveAnim));
    EXPECT_EQ(BlocksIn(1), 3u);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);

    // Second offer: the video adds 30 coins and the offer stays open, without a countdown.
    OpenOffer();
    EXPECT_EQ(revive().reviveCostTxt->text, "400");
    Tap(revive().reviveAdsBtn);
    presenter.FinishVideo();
    runtime->RunFor(6);
    EXPECT_EQ(GameStatistic::CurrCoins(), 30);
    EXPECT_EQ(revive().coinTxt->text, "30");
    EXPECT_TRUE(Shown(panels.reviveAnim));
    EXPECT_EQ(gameOvers, 0);
    EXPECT_EQ(BlocksIn(1), 3u);
    // The player can still decline.
    Tap(revive().closeChance);
    EXPECT_EQ(gameOvers, 1);
}

TEST_F(ReviveTest, TapsWhileAWatchedReviveSlidesOutNeitherPayNorEndTheRound) {
    FillLane(2);
    SetCoins(1000);
    OpenOffer();
    Tap(revive().reviveAdsBtn);
    ASSERT_TRUE(presenter.VideoOpen());
    presenter.FinishVideo();
    EXPECT_FALSE(revive().isOffering());
    // The offer is on its way out: a double tap on pay coins, then one on decline.
    Tap(revive().reviveCoinsBtn);
    Tap(revive().reviveCoinsBtn);
    Tap(revive().closeChance);
    EXPECT_TRUE(Moving(panels.reviveAnim)) << "the taps should land while it slides out";
    runtime->RunFor(1.5f);
    EXPECT_TRUE(Hidden(panels.reviveAnim));
    EXPECT_EQ(GameStatistic::CurrCoins(), 1000);
    EXPECT_EQ(Played("need_more_coins"), 0);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_EQ(BlocksIn(2), 3u);         // three rows cleared, once
    EXPECT_EQ(revive().reviveTime, 1);  // a revive keeps the count: the next offer costs 400
}

TEST_F(ReviveTest, ASkippedVideoGrantsNothingAndLeavesTheOfferOpen) {
    FillLane(3);
    SetCoins(0);
    OpenOffer();
    Tap(revive().reviveAdsBtn);
    ASSERT_TRUE(presenter.VideoOpen());
    presenter.SkipVideo();
    runtime->RunFor(7);
    EXPECT_TRUE(Shown(panels.reviveAnim));
    EXPECT_EQ(BlocksIn(3), 6u);
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_EQ(revive().reviveTime, 1);
}

class ReviveWithoutVideoTest : public RoundPanelsTest {
protected:
    ReviveWithoutVideoTest() { adSettings.b.rewarded.fill = false; }
};

TEST_F(ReviveWithoutVideoTest, NoVideoReadyStopsTheCountdownAndWaitsForTheChoice) {
    FillLane(0);
    SetCoins(250);
    OpenOffer();
    Tap(revive().reviveAdsBtn);
    EXPECT_EQ(Videos(), 0);
    EXPECT_TRUE(
        runtime->Logged("Rewarded video is not ready at the moment! Please try again later!"));
    runtime->RunFor(7);
    EXPECT_TRUE(Shown(panels.reviveAnim));
    EXPECT_EQ(gameOvers, 0);
    // Paying still works.
    Tap(revive().reviveCoinsBtn);
    runtime->RunFor(1.5f);
    EXPECT_EQ(GameStatistic::CurrCoins(), 50);
    EXPECT_EQ(BlocksIn(0), 3u);
    EXPECT_TRUE(Hidden(panels.reviveAnim));
}

TEST_F(ReviveTest, ScoreBestAndCoinsFollowTheirEvents) {
    GameStatistic::BestScore(900);
    GameStatistic::CurrScore(120);
    SetCoins(75);
    EXPECT_EQ(revive().scoreTxt->text, "120");
    EXPECT_EQ(revive().bestScoreTxt->text, "900");
    EXPECT_EQ(revive().coinTxt->text, "75");
}

TEST(RevivePrice, LabelsPrintWholeNumbersAndNeverWrapRound) {
    EXPECT_EQ(ReviveManager::PriceText(200), "200");
    EXPECT_EQ(ReviveManager::PriceText(409600), "409600");
    ReviveManager r;
    r.reviveTime = 40;  // far beyond any coin balance
    EXPECT_GT(r.Price(), 2147483647.0);
}

}  // namespace
}  // namespace dl::testing
