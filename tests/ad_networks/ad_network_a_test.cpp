// Ad network A's contract: start-up, the three ad objects' loads, shows and events, on the
// engine clock, with the game's presenter drawing the ads.
#include <memory>
#include <string>
#include <vector>

#include "ad_network_fixture.h"
#include "ad_networks/ad_network_a_banner_ad.h"
#include "ad_networks/ad_network_a_interstitial_ad.h"
#include "ad_networks/ad_network_a_rewarded_ad.h"

namespace dl::test {
namespace {

using namespace AdNetworkA;
using Kind = RecordingAdPresenter::Kind;

// Watch writes an ad's events into one list of strings, so a test can compare content and order in
// a single check. joined_ belongs to the fixture, so its subscriptions outlive the ads that the
// tests make in their own bodies.
class AdNetworkATest : public AdNetworkTest {
protected:
    // Every event of an interstitial, in order.
    void Watch(InterstitialAd& ad) {
        joined_.push_back(ad.loaded.Join([this] { events.push_back("loaded"); }));
        joined_.push_back(ad.failedToLoad.Join(
            [this](const std::string& m) { events.push_back("failedToLoad:" + m); }));
        joined_.push_back(ad.opening.Join([this] { events.push_back("opening"); }));
        joined_.push_back(ad.closed.Join([this] { events.push_back("closed"); }));
        joined_.push_back(ad.leavingApplication.Join([this] { events.push_back("leaving"); }));
    }
    void Watch(RewardedAd& ad) {
        joined_.push_back(ad.loaded.Join([this] { events.push_back("loaded"); }));
        joined_.push_back(ad.failedToLoad.Join(
            [this](const std::string& m) { events.push_back("failedToLoad:" + m); }));
        joined_.push_back(ad.opening.Join([this] { events.push_back("opening"); }));
        joined_.push_back(
            ad.failedToShow.Join([this](const std::string&) { events.push_back("failedToShow"); }));
        joined_.push_back(ad.closed.Join([this] { events.push_back("closed"); }));
        joined_.push_back(
            ad.earnedReward.Join([this](const Reward&) { events.push_back("earned"); }));
    }
    std::vector<std::string> events;
    std::vector<Subscription> joined_;
};

// The two runs of 0.4 s and 0.2 s end on either side of the 0.5 s start-up.
TEST_F(AdNetworkATest, InitializeCompletesAfterTheStartUpDelayAndAnswersLaterCallersToo) {
    int first = 0, second = 0;
    Initialize([&](InitStatus s) { first += s == InitStatus::Ready; });
    Run(0.4f);
    EXPECT_FALSE(IsInitialized());
    EXPECT_EQ(first, 0);
    Run(0.2f);
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ(first, 1);
    Initialize([&](InitStatus) { ++second; });
    EXPECT_EQ(second, 0) << "the answer comes on a later frame, never inside the call";
    Run(0.1f);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);
}

TEST_F(AdNetworkATest, AnInterstitialLoadsShowsOnceAndRaisesItsEventsInOrder) {
    InterstitialAd ad("unit-inter");
    Watch(ad);
    ad.Load();  // before Initialize: it waits for the SDK's start-up
    // 1.4 s is just short of the 1.5 s that start-up and load take together; the next run passes
    // it.
    Run(1.4f);
    EXPECT_FALSE(ad.IsLoaded());
    Run(0.2f);  // 0.5 s start-up + 1 s load
    ASSERT_TRUE(ad.IsLoaded());

    ad.Show();
    ASSERT_EQ(presenter.Count(Kind::Interstitial, "A"), 1);
    EXPECT_EQ(presenter.shown()[0].info.unit, "unit-inter");
    EXPECT_FALSE(ad.IsLoaded()) << "a shown ad is used up";
    presenter.ClickInterstitial();
    presenter.CloseInterstitial();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "leaving", "closed"}));

    ad.Show();  // used up: nothing more
    EXPECT_EQ(presenter.Count(Kind::Interstitial), 1);
}

// The expected text tells the two failures apart: no fill has a fixed message, while an injected
// failure carries loadError, which is set in every case but shows up only when failLoad is on.
TEST_F(AdNetworkATest, LoadResultsFollowTheSettingsAndAFailureIsFinal) {
    struct Case {
        bool fill;
        bool failLoad;
        std::string expected;
    };
    const Case cases[] = {
        {true, false, "loaded"},
        {false, false, "failedToLoad:No fill"},
        {true, true, "failedToLoad:Timed out"},
        {false, true, "failedToLoad:Timed out"},  // an injected failure wins over no fill
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        settings.a.interstitial.fill = c.fill;
        settings.a.interstitial.failLoad = c.failLoad;
        settings.a.loadError = "Timed out";
        Apply();
        events.clear();
        InterstitialAd ad("unit");
        Watch(ad);
        ad.Load();
        // A retry would add a second entry and break the comparison with a list of one.
        Run(20);  // nothing is retried, however long we wait
        EXPECT_EQ(events, std::vector<std::string>{c.expected});
        EXPECT_EQ(ad.IsLoaded(), c.expected == "loaded");
    }
}

// Tests that an ad may be destroyed while it is raising closed. request() assigns slot, which
// deletes the ad whose handler called it, and then assigns both subscriptions anew, including the
// one whose handler is running.
TEST_F(AdNetworkATest, AnAdReleasedInsideItsOwnClosedEventIsReplacedSafely) {
    // What a wrapper does: the closed handler loads the next ad into the same slot.
    std::unique_ptr<InterstitialAd> slot;
    int loads = 0, closes = 0;
    Subscription onLoaded, onClosed;
    std::function<void()> request = [&] {
        slot = std::make_unique<InterstitialAd>("unit");
        onLoaded = slot->loaded.Join([&] { ++loads; });
        onClosed = slot->closed.Join([&] {
            // Counted before request(), which replaces this handler's own subscription, so nothing
            // here runs after that call.
            ++closes;
            request();
        });
        slot->Load();
    };
    request();
    Run(1.6f);
    ASSERT_EQ(loads, 1);
    slot->Show();
    presenter.CloseInterstitial();
    EXPECT_EQ(closes, 1);
    // The SDK is already up, so the second ad needs just its 1 s load.
    Run(1.1f);
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(slot->IsLoaded());
}

// Two moments of release are tried: during the load, and while the ad is on screen.
TEST_F(AdNetworkATest, AReleasedAdRaisesNothing) {
    int heard = 0;
    {
        InterstitialAd loading("unit");
        const Subscription joined = loading.loaded.Join([&] { ++heard; });
        loading.Load();
        // 0.6 s is past the start-up but inside the load, which would end at 1.5 s; the run of 2 s
        // after the block goes beyond that point.
        Run(0.6f);
    }
    Run(2);
    EXPECT_EQ(heard, 0);

    auto shown = std::make_unique<InterstitialAd>("unit");
    const Subscription joined2 = shown->closed.Join([&] { ++heard; });
    shown->Load();
    Run(1.1f);
    shown->Show();
    shown.reset();
    presenter.CloseInterstitial();  // the player closes an ad whose object is gone
    EXPECT_EQ(heard, 0);
}

// Three shows that do not happen, with different results: another ad being open or no presenter
// being set leaves the ad loaded, while an injected show failure uses it up.
TEST_F(AdNetworkATest, AnInterstitialWaitsWhileAnotherAdIsOpenAndAFailedShowUsesItUp) {
    InterstitialAd first("one"), second("two");
    first.Load();
    second.Load();
    Run(1.6f);
    first.Show();
    second.Show();  // the first is still open
    EXPECT_EQ(presenter.Count(Kind::Interstitial), 1);
    EXPECT_TRUE(second.IsLoaded()) << "kept for a later show";
    presenter.CloseInterstitial();
    second.Show();
    EXPECT_EQ(presenter.Count(Kind::Interstitial), 2);
    presenter.CloseInterstitial();

    // With no presenter the show has nowhere to go, so the ad must stay loaded for the later try
    // below.
    AdPresenter::SetCurrent(nullptr);
    InterstitialAd third("three");
    third.Load();
    Run(1.1f);
    third.Show();
    EXPECT_TRUE(third.IsLoaded());
    presenter.Install();

    settings.a.interstitial.failShow = true;
    Apply();
    third.Show();
    // Still the 2 from before: the failed show put nothing on screen.
    EXPECT_EQ(presenter.Count(Kind::Interstitial), 2);
    EXPECT_FALSE(third.IsLoaded());
    EXPECT_TRUE(Log::Contains("could not be shown"));
}

// The reward comes before closed, so a game can count on it by the time the ad reports its end.
TEST_F(AdNetworkATest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        bool finish;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, {"loaded", "opening", "earned", "closed"}},
        {false, {"loaded", "opening", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finish ? "finished" : "skipped");
        // Both rounds write into the fixture's list, so the first round's events must go.
        events.clear();
        RewardedAd ad("unit-reward");
        Watch(ad);
        ad.Load();
        Run(1.6f);
        ad.Show();
        ASSERT_TRUE(presenter.VideoOpen());
        EXPECT_FLOAT_EQ(presenter.shown().back().seconds, 2);
        if (c.finish)
            presenter.FinishVideo();
        else
            presenter.SkipVideo();
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(AdNetworkATest, ARewardedVideoThatCannotShowRaisesFailedToShow) {
    RewardedAd ad("unit");
    Watch(ad);
    // The answer comes inside the call: no time passes before the check.
    ad.Show();  // not loaded
    EXPECT_EQ(events, std::vector<std::string>{"failedToShow"});

    settings.a.rewarded.failShow = true;
    Apply();
    events.clear();
    ad.Load();
    Run(1.6f);
    ad.Show();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "failedToShow"}));
    EXPECT_FALSE(presenter.VideoOpen());
    // A show that fails after loading uses the ad up, as with interstitials.
    EXPECT_FALSE(ad.IsLoaded());
}

// Loading and visibility are separate: Hide during a load does not stop it, but keeps the banner
// off the screen until Show.
TEST_F(AdNetworkATest, ABannerShowsWhenLoadedUnlessHiddenAndGoesWhenDestroyed) {
    BannerAd hiddenEarly("banner-1", AdSize::FullWidth, AdPosition::Bottom);
    hiddenEarly.Load();
    hiddenEarly.Hide();  // before its load is done, as the game's wrapper does
    BannerAd shown("banner-2", AdSize::FullWidth, AdPosition::Bottom);
    shown.Load();
    Run(1.6f);
    EXPECT_TRUE(hiddenEarly.IsLoaded());
    EXPECT_FALSE(hiddenEarly.IsVisible());
    EXPECT_TRUE(shown.IsVisible());
    ASSERT_EQ(presenter.VisibleBanners().size(), 1u);

    hiddenEarly.Show();
    EXPECT_EQ(presenter.VisibleBanners().size(), 2u);
    // Destroy is final where Hide is not: hiddenEarly came back with Show, shown does not.
    shown.Destroy();
    hiddenEarly.Hide();
    EXPECT_TRUE(presenter.VisibleBanners().empty());
    shown.Show();  // destroyed: stays gone
    EXPECT_TRUE(presenter.VisibleBanners().empty());

    settings.a.banner.fill = false;
    Apply();
    BannerAd empty("banner-3", AdSize::FullWidth, AdPosition::Bottom);
    std::string message;
    const Subscription joined = empty.failedToLoad.Join([&](const std::string& m) { message = m; });
    empty.Load();
    Run(1.1f);
    EXPECT_EQ(message, kNoFillMessage);
    EXPECT_FALSE(presenter.BannerVisible("A"));
}

// Shutdown falls within the 0.5 s start-up, and the 1 s run would reach its end; the waiting
// caller is dropped, not answered late.
TEST_F(AdNetworkATest, ShutdownDropsWhatWasPending) {
    int answered = 0;
    Initialize([&](InitStatus) { ++answered; });
    Shutdown();
    Run(1);
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(IsInitialized());
}

}  // namespace
}  // namespace dl::test
