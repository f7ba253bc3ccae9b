// The network B wrapper: the rewarded video's grants by reward and mode, what never pays (a
// skipped or failed video, any interstitial), the not-ready paths and the banner routine.
#include <vector>

#include "ads_fixture.h"

namespace dl::test {
namespace {

// Checks the KestrelAdsInitialize wrapper: which finished videos pay, which results pay nothing,
// and how its banner waits for the network. A test shows an ad through the wrapper, ends it
// through the recording presenter and reads the grant counters. The wrapper keeps the last reward
// after a video has ended, so several tests follow one with other ads to see that the reward is
// not paid again. A placement is empty after each show until its next load is done, hence the
// waits between shows.
TEST_F(AdsTest, NetworkBRewardedVideoWatchedToTheEndGrantsByRewardAndMode) {
    struct Case {
        RewardType reward;
        int mode;
        int coins, revives, continues;
    };
    // Coins ignore the mode, while Remove3Lines depends on it: mode 0 revives, mode 1 continues
    // the advance game and mode 2 pays nothing.
    const Case cases[] = {
        {RewardType::BonusStar, 0, 1, 0, 0},    {RewardType::BonusStar, 1, 1, 0, 0},
        {RewardType::Remove3Lines, 0, 0, 1, 0}, {RewardType::Remove3Lines, 1, 0, 0, 1},
        {RewardType::Remove3Lines, 2, 0, 0, 0}, {RewardType::None, 0, 0, 0, 0},
    };
    BuildAndLoad();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reward " << static_cast<int>(c.reward) << " mode " << c.mode);
        grants = {};
        mode = c.mode;
        // The previous pass used the video up, so this relies on the wait at the end of the loop.
        ASSERT_TRUE(AdNetworkB::IsReady(b->myPlacementId));
        b->ShowRewardedVideo(c.reward);
        EXPECT_EQ(b->reward, c.reward);
        ASSERT_TRUE(presenter.VideoOpen());
        EXPECT_EQ(presenter.shown().back().info.unit, "rewardedVideo");
        presenter.FinishVideo();
        EXPECT_EQ(grants.coins, c.coins);
        EXPECT_EQ(grants.revives, c.revives);
        EXPECT_EQ(grants.advanceContinues, c.continues);
        runtime.RunFor(1.1f);  // the placement loads its next video
    }
}

TEST_F(AdsTest, NetworkBSkippedOrFailedVideosGrantNothing) {
    BuildAndLoad();
    b->ShowRewardedVideo(RewardType::BonusStar);
    presenter.SkipVideo();
    EXPECT_EQ(grants.total(), 0);
    EXPECT_FALSE(runtime.Logged("The ad did not finish due to an error."));

    runtime.RunFor(1.1f);
    // Set once the next video has had time to load, so the failure comes from showing it and not
    // from loading it.
    settings.b.rewarded.failShow = true;
    Reconfigure();
    b->ShowRewardedVideo(RewardType::Remove3Lines);
    EXPECT_FALSE(presenter.VideoOpen());
    runtime.RunFor(5);
    EXPECT_EQ(grants.total(), 0);
    ASSERT_EQ(LogCount("The ad did not finish due to an error."), 1);
    // LogCount compares only text, so the level is checked here on the line itself.
    for (const LogLine& l : runtime.LogLines())
        if (l.text == "The ad did not finish due to an error.") {
            EXPECT_EQ(l.level, LogLevel::Warning);
        }
}

TEST_F(AdsTest, AnInterstitialNeverGrantsEvenRightAfterARewardedVideo) {
    BuildAndLoad();
    int paid = 0;
    for (RewardType reward : {RewardType::BonusStar, RewardType::Remove3Lines}) {
        SCOPED_TRACE(static_cast<int>(reward));
        b->ShowRewardedVideo(reward);
        presenter.FinishVideo();
        // The running total becomes 1 after the bonus star and 2 after the revive. Everything
        // shown later in the pass must leave it there.
        ASSERT_EQ(grants.total(), ++paid);

        b->ShowInterstitialAd();
        ASSERT_TRUE(presenter.InterstitialOpen());
        EXPECT_EQ(presenter.shown().back().info.unit, "video");
        presenter.CloseInterstitial();  // watched to the end
        // One full round of the counter, so the last call opens an ad and resets the count, and
        // the second pass starts from zero again.
        for (int i = 0; i < AdsControl::kCallsPerAd; ++i) control->showAds();
        ASSERT_TRUE(presenter.InterstitialOpen()) << "the counted interstitial";
        presenter.CloseInterstitial();
        // Both networks' interstitials and the video were used, so all need a new load before the
        // next pass.
        runtime.RunFor(1.1f);
        EXPECT_EQ(grants.total(), paid);
        EXPECT_EQ(b->reward, reward) << "the last reward stays; it is never cleared";
    }
}

TEST_F(AdsTest, ARewardedVideoThatIsNotReadyKeepsTheOldRewardAndGrantsNothingLater) {
    BuildAndLoad();
    b->ShowRewardedVideo(RewardType::BonusStar);
    presenter.FinishVideo();
    ASSERT_EQ(grants.coins, 1);
    // No time has run since the video ended, so its replacement cannot have loaded yet.
    ASSERT_FALSE(AdNetworkB::IsReady(b->myPlacementId)) << "the next video is still loading";

    b->ShowRewardedVideo(RewardType::Remove3Lines);
    EXPECT_TRUE(
        runtime.Logged("Rewarded video is not ready at the moment! Please try again later!"));
    // Unlike AdsManager, this wrapper stores the reward only when it can show a video.
    EXPECT_EQ(b->reward, RewardType::BonusStar);
    EXPECT_FALSE(presenter.VideoOpen());

    // What comes later pays nothing for the call that showed nothing.
    runtime.RunFor(2);
    b->ShowInterstitialAd();
    presenter.CloseInterstitial();
    runtime.RunFor(2);
    EXPECT_EQ(grants.coins, 1);
    EXPECT_EQ(grants.revives, 0);
}

TEST_F(AdsTest, ShowInterstitialAdWithoutAReadyAdOnlyLogs) {
    settings.b.interstitial.fill = false;
    BuildAndLoad();
    b->ShowInterstitialAd();
    EXPECT_TRUE(runtime.Logged("Interstitial ad not ready at the moment! Please try again later!"));
    EXPECT_EQ(presenter.Count(Kind::Interstitial, "B"), 0);
}

TEST_F(AdsTest, TwoBannerCallsBeforeTheNetworkStartsEachShowTheBannerOnceItHas) {
    settings.b.initDelay = 3.2f;
    // With no load time, the moment the banner appears depends only on the network's start and the
    // routine's looks.
    settings.b.loadDelay = 0;
    settings.a.banner.fill = false;  // only network B's banner in view
    Build();
    runtime.Step();
    b->ShowBanner();
    b->ShowBanner();
    runtime.RunFor(3.1f);
    EXPECT_EQ(presenter.BannerShowCalls("B"), 0);
    // Looks come 0.5 s apart from the first frame on, so the first one after 3.2 s falls near 3.5
    // s, and this run ends near 3.7 s.
    runtime.RunFor(0.6f);  // started at 3.2 s; the next look is at most 0.5 s later
    EXPECT_EQ(presenter.BannerShowCalls("B"), 2);
    EXPECT_TRUE(presenter.BannerVisible("B"));
    runtime.RunFor(5);
    EXPECT_EQ(presenter.BannerShowCalls("B"), 2) << "each routine ends after its show";
}

TEST_F(AdsTest, TheBannerRoutineWaitsAsLongAsTheNetworkNeeds) {
    settings.b.initDelay = 120;
    settings.b.loadDelay = 0;
    Build();
    runtime.Step();
    b->ShowBanner();
    runtime.RunFor(119);
    EXPECT_FALSE(presenter.BannerVisible("B"));
    // Ends about 120.6 s in: the 120 s start, up to 0.5 s until the next look, and a little to
    // spare.
    runtime.RunFor(1.6f);
    EXPECT_TRUE(presenter.BannerVisible("B"));
    b->HideBanner();
    EXPECT_FALSE(presenter.BannerVisible("B"));
}

TEST_F(AdsTest, ADestroyedNetworkBWrapperStopsListening) {
    BuildAndLoad();
    b->ShowRewardedVideo(RewardType::BonusStar);
    // The video is still open here and outlives the wrapper, so its result arrives when nobody
    // should be listening. From the next step on, b must not be used.
    scene.Destroy(b->node());
    runtime.Step();
    EXPECT_EQ(KestrelAdsInitialize::instance, nullptr);
    presenter.FinishVideo();
    EXPECT_EQ(grants.total(), 0);
}

}  // namespace
}  // namespace dl::test
