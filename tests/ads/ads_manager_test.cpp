// The network A wrapper: its three ads at start-up, the interstitial and its log lines, the
// rewarded video's grants and the failed load that stays failed.
#include "ads_fixture.h"

namespace dl::test {
namespace {

// Checks the AdsManager wrapper from start-up through showing, closing and failing to load. Calls
// go in through the wrapper, the recording presenter plays the part of the player, and the results
// are read from log lines, the wrapper's ad objects and the grant counters. Time moves only when
// the runtime is run, so an ad that was closed or requested stays unloaded until a test runs past
// the 1 s load delay.
TEST_F(AdsTest, NetworkALoadsItsThreeAdsOnceStartedAndKeepsItsBannerHidden) {
    Build();
    EXPECT_EQ(AdsManager::instance, a);
    a->ShowInter();
    EXPECT_TRUE(runtime.Logged("Ads Not Loaded"));
    EXPECT_FALSE(a->IsRewardAdsLoaded());
    runtime.RunFor(1.7f);
    EXPECT_EQ(LogCount("HandleAdLoaded event received"), 1);
    EXPECT_TRUE(a->IsRewardAdsLoaded());
    ASSERT_TRUE(a->bannerView);
    EXPECT_TRUE(a->bannerView->IsLoaded());
    EXPECT_FALSE(a->bannerView->IsVisible()) << "hidden right after it was requested";
    EXPECT_EQ(a->bannerView->adUnitId(), "doublane-banner");
    EXPECT_EQ(a->interstitial->adUnitId(), "doublane-inter");
    EXPECT_EQ(a->rewardAds->adUnitId(), "doublane-reward");
}

TEST_F(AdsTest, NetworkAInterstitialShowsLogsItsEventsAndReloadsWhenClosed) {
    BuildAndLoad();
    // Kept only to compare addresses; closing the ad replaces the object, so it must not be
    // dereferenced later.
    AdNetworkA::InterstitialAd* first = a->interstitial.get();
    a->ShowInter();
    ASSERT_EQ(presenter.Count(Kind::Interstitial, "A"), 1);
    EXPECT_EQ(presenter.shown().back().info.unit, "doublane-inter");
    EXPECT_TRUE(runtime.Logged("HandleAdOpened event received"));
    presenter.ClickInterstitial();
    EXPECT_TRUE(runtime.Logged("HandleAdLeavingApplication event received"));
    presenter.CloseInterstitial();
    EXPECT_EQ(LogCount("HandleAdClosed event received"), 1);
    EXPECT_NE(a->interstitial.get(), first) << "a fresh interstitial replaces the closed one";

    runtime.RunFor(1.1f);
    // One line from start-up and one from the replacement. The rewarded video and the banner add
    // none, so the count follows the interstitial alone.
    EXPECT_EQ(LogCount("HandleAdLoaded event received"), 2);
    a->ShowInter();
    EXPECT_EQ(presenter.Count(Kind::Interstitial, "A"), 2);
}

TEST_F(AdsTest, ShowInterWithoutALoadedInterstitialOnlyLogs) {
    settings.a.interstitial.fill = false;
    BuildAndLoad();
    a->ShowInter();
    EXPECT_TRUE(runtime.Logged("HandleFailedToReceiveAd event received with message: No fill"));
    // LogCount matches the whole text of a line, so one with anything added would not be counted.
    EXPECT_EQ(LogCount("Ads Not Loaded"), 1);
    EXPECT_EQ(presenter.Count(Kind::Interstitial), 0);
}

TEST_F(AdsTest, NetworkAFailedLoadsAreNotRetried) {
    settings.a.interstitial.failLoad = true;
    settings.a.rewarded.failLoad = true;
    settings.a.loadError = "No connection";
    BuildAndLoad();
    // Thirty times the load delay, so a retry would have logged a second failure by now.
    runtime.RunFor(30);
    EXPECT_EQ(LogCount("HandleFailedToReceiveAd event received with message: No connection"), 1);
    EXPECT_FALSE(a->IsRewardAdsLoaded());
    a->ShowInter();
    EXPECT_TRUE(runtime.Logged("Ads Not Loaded"));

    // Fill coming back later changes nothing until the next launch.
    settings.a.interstitial.failLoad = settings.a.rewarded.failLoad = false;
    // Hands the new settings to the networks without rebuilding the wrapper. The 5 s that follow
    // would be enough for a load, had one been requested.
    Reconfigure();
    runtime.RunFor(5);
    EXPECT_FALSE(a->interstitial->IsLoaded());
    EXPECT_FALSE(a->IsRewardAdsLoaded());
}

TEST_F(AdsTest, NetworkARewardedVideoGrantsByItsRewardWhenWatchedToTheEnd) {
    // The finish field picks between watching to the end and skipping; the last two cases repeat
    // paying rewards with a skip and expect nothing.
    struct Case {
        RewardType reward;
        int mode;
        bool finish;
        int coins, revives;
    };
    const Case cases[] = {
        {RewardType::BonusStar, 0, true, 1, 0},
        {RewardType::Remove3Lines, 0, true, 0, 1},
        {RewardType::Remove3Lines, 1, true, 0, 1},  // network A revives the main board whatever the
                                                    // mode
        {RewardType::None, 0, true, 0, 0},
        {RewardType::BonusStar, 0, false, 0, 0},  // skipped
        {RewardType::Remove3Lines, 0, false, 0, 0},
    };
    BuildAndLoad();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reward " << static_cast<int>(c.reward) << " mode "
                                        << c.mode << (c.finish ? " finished" : " skipped"));
        // The recorder holds references to grants and mode, so assigning them here resets the
        // counters and switches the mode it reports.
        grants = {};
        mode = c.mode;
        ASSERT_TRUE(a->IsRewardAdsLoaded());
        a->ShowReward(c.reward);
        EXPECT_EQ(a->reward, c.reward);
        ASSERT_TRUE(presenter.VideoOpen());
        if (c.finish)
            presenter.FinishVideo();
        else
            presenter.SkipVideo();
        EXPECT_EQ(grants.coins, c.coins);
        EXPECT_EQ(grants.revives, c.revives);
        EXPECT_EQ(grants.advanceContinues, 0);
        // A shown video is used up whether it was finished or skipped. The next pass asserts a
        // loaded one, so it depends on the wait below.
        EXPECT_FALSE(a->IsRewardAdsLoaded());
        runtime.RunFor(1.1f);  // the closed video was replaced by a fresh one
    }
}

TEST_F(AdsTest, NetworkARewardedVideoThatIsNotLoadedShowsNothingAndPaysNothing) {
    settings.a.rewarded.fill = false;
    BuildAndLoad();
    a->ShowReward(RewardType::BonusStar);
    // The reward is kept even though no video opens, so a stored reward alone is no sign that
    // something was shown.
    EXPECT_EQ(a->reward, RewardType::BonusStar) << "stored before the show, which is not checked";
    EXPECT_FALSE(presenter.VideoOpen());
    runtime.RunFor(5);
    EXPECT_EQ(grants.total(), 0);
}

}  // namespace
}  // namespace dl::test
