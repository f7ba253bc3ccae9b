// Ad network B's contract: start-up, per-placement readiness, shows with their results, the
// listeners and the banner, on the engine clock, with the game's presenter drawing the ads.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ad_network_fixture.h"

namespace dl::test {
namespace {

using Result = AdNetworkB::ShowResult;
using Kind = RecordingAdPresenter::Kind;

std::string Name(Result r) {
    return r == Result::Finished ? "Finished" : r == Result::Skipped ? "Skipped" : "Failed";
}

// Writes down every callback it hears.
class Recorder : public AdNetworkB::Listener {
public:
    std::vector<std::string> heard;
    // Runs after an event is written down, so a test can act in the middle of a callback, such as
    // by removing a listener.
    std::function<void()> onAny;
    void OnReady(const std::string& p) override { Hear("ready:" + p); }
    void OnStart(const std::string& p) override { Hear("start:" + p); }
    // The message is dropped; a test that cares about its text looks in the log.
    void OnError(const std::string&) override { Hear("error"); }
    void OnFinish(const std::string& p, Result r) override { Hear("finish:" + p + ":" + Name(r)); }

private:
    void Hear(std::string what) {
        heard.push_back(std::move(what));
        if (onAny) onAny();
    }
};

class AdNetworkBTest : public AdNetworkTest {
protected:
    void SetUp() override {
        AdNetworkTest::SetUp();
        AdNetworkB::AddListener(&listener);
    }
    // The listener was registered by address, so it is removed while the fixture still exists.
    void TearDown() override {
        AdNetworkB::RemoveListener(&listener);
        AdNetworkTest::TearDown();
    }
    // 1.6 s covers the 0.5 s start-up and the 1 s load; the ready events are then cleared so that
    // tests compare just what follows.
    void StartAndLoad() {
        AdNetworkB::Initialize("game-7", true);
        Run(1.6f);
        listener.heard.clear();
    }
    Recorder listener;
};

TEST_F(AdNetworkBTest, StartsAfterItsDelayThenEveryPlacementLoads) {
    AdNetworkB::Initialize("game-7", true);
    AdNetworkB::Initialize("other-game", false);  // only the first call counts
    Run(0.4f);
    EXPECT_FALSE(AdNetworkB::IsInitialized());
    Run(0.2f);
    ASSERT_TRUE(AdNetworkB::IsInitialized());
    EXPECT_EQ(AdNetworkB::gameId(), "game-7");
    EXPECT_TRUE(AdNetworkB::testMode());
    // At 0.6 s the network is up, but the loads it began at 0.5 s are not done until 1.5 s.
    EXPECT_FALSE(AdNetworkB::IsReady("rewardedVideo"));
    Run(1.0f);
    EXPECT_TRUE(AdNetworkB::IsReady());
    EXPECT_TRUE(AdNetworkB::IsReady("rewardedVideo"));
    EXPECT_FALSE(AdNetworkB::IsReady("Banner")) << "a banner placement is not shown with Show";
    EXPECT_FALSE(AdNetworkB::IsReady("nowhere"));
    std::vector<std::string> ready = listener.heard;
    // Sorted, so the test does not depend on the order in which placements finish.
    std::sort(ready.begin(), ready.end());
    EXPECT_EQ(ready,
              (std::vector<std::string>{"ready:Banner", "ready:rewardedVideo", "ready:video"}));
}

// One error and no start-up, even after twice the usual delay.
TEST_F(AdNetworkBTest, AnEmptyGameIdentifierIsRefused) {
    AdNetworkB::Initialize("", true);
    Run(1);
    EXPECT_FALSE(AdNetworkB::IsInitialized());
    EXPECT_EQ(listener.heard, std::vector<std::string>{"error"});
}

TEST_F(AdNetworkBTest, AShowStartsFinishesWithThePlayersChoiceAndLoadsTheNextAd) {
    struct Case {
        std::string placement;
        bool watchToTheEnd;
        Result expected;
    };
    const Case cases[] = {
        {"rewardedVideo", true, Result::Finished},
        {"rewardedVideo", false, Result::Skipped},
        {"video", true, Result::Finished},  // an interstitial closed by the player
    };
    StartAndLoad();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement + " " + Name(c.expected));
        listener.heard.clear();
        std::vector<Result> results;
        AdNetworkB::ShowOptions options;
        // Writes into the listener's list too, so the comparison below also proves that the
        // callback comes after OnFinish.
        options.resultCallback = [&](Result r) {
            results.push_back(r);
            listener.heard.push_back("callback");
        };
        AdNetworkB::Show(c.placement, options);
        EXPECT_EQ(listener.heard, std::vector<std::string>{"start:" + c.placement});
        EXPECT_FALSE(AdNetworkB::IsReady(c.placement));
        // This placement opens as an interstitial: closing it counts as Finished, and
        // watchToTheEnd is not read.
        if (c.placement == "video") {
            ASSERT_TRUE(presenter.InterstitialOpen());
            presenter.CloseInterstitial();
        } else {
            ASSERT_TRUE(presenter.VideoOpen());
            // The flag given to Initialize in StartAndLoad reaches the presenter with the ad.
            EXPECT_TRUE(presenter.shown().back().info.testMode);
            if (c.watchToTheEnd)
                presenter.FinishVideo();
            else
                presenter.SkipVideo();
        }
        EXPECT_EQ(listener.heard,
                  (std::vector<std::string>{"start:" + c.placement,
                                            "finish:" + c.placement + ":" + Name(c.expected),
                                            "callback"}));
        EXPECT_EQ(results, std::vector<Result>{c.expected});
        Run(1.1f);
        EXPECT_TRUE(AdNetworkB::IsReady(c.placement)) << "the placement fetched its next ad";
    }
}

// Whatever the cause, the caller gets the same pair, OnError then OnFinish with Failed, inside
// Show itself, so a game waiting for a result is not left hanging.
TEST_F(AdNetworkBTest, AShowThatCannotHappenReportsAnErrorAndFinishesFailed) {
    struct Case {
        const char* why;
        std::function<void(AdSettings&)> set;
        bool start;
        std::string placement;
    };
    const Case cases[] = {
        {"not initialised", [](AdSettings&) {}, false, "rewardedVideo"},
        {"no fill", [](AdSettings& s) { s.b.rewarded.fill = false; }, true, "rewardedVideo"},
        {"load fails", [](AdSettings& s) { s.b.rewarded.failLoad = true; }, true, "rewardedVideo"},
        {"show fails", [](AdSettings& s) { s.b.rewarded.failShow = true; }, true, "rewardedVideo"},
        {"unknown placement", [](AdSettings&) {}, true, "nowhere"},
        {"banner placement", [](AdSettings&) {}, true, "Banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from a network that is down, which the first case relies on. The
        // listener is added again afterwards; if it were still registered, adding it twice would
        // have no effect.
        AdNetworkB::Shutdown();
        AdNetworkB::AddListener(&listener);
        // A copy, so one case's failure does not carry over to the next.
        AdSettings s = settings;
        c.set(s);
        AdNetworkB::Configure(s);
        if (c.start) {
            AdNetworkB::Initialize("game-7", true);
            Run(1.6f);
        }
        listener.heard.clear();
        AdNetworkB::Show(c.placement);
        EXPECT_EQ(listener.heard,
                  (std::vector<std::string>{"error", "finish:" + c.placement + ":Failed"}));
        EXPECT_FALSE(presenter.VideoOpen());
    }
}

// 30 s leaves room for many retries, so a count of one error shows there were none.
TEST_F(AdNetworkBTest, AFailingLoadIsReportedAndNotRetried) {
    settings.b.loadError = "Server said no";
    settings.b.interstitial.failLoad = true;
    Apply();
    AdNetworkB::Initialize("game-7", true);
    Run(30);
    // The interstitial is the placement set to fail, yet IsReady() without a name is false: it
    // does not mean that any placement is ready.
    EXPECT_FALSE(AdNetworkB::IsReady());
    EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), "error"), 1);
    EXPECT_TRUE(Log::Contains("Server said no"));
}

// listener was added in SetUp, ahead of second, so it hears the error first and its hook removes
// second before its turn. The double add also matters: a duplicate entry would survive one
// removal.
TEST_F(AdNetworkBTest, AListenerRemovedDuringACallbackHearsNothingMore) {
    Recorder second;
    AdNetworkB::AddListener(&second);
    AdNetworkB::AddListener(&second);  // once only
    listener.onAny = [&] { AdNetworkB::RemoveListener(&second); };
    AdNetworkB::Initialize("", true);  // one error, heard by the first, which removes the second
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(second.heard.empty());
}

TEST_F(AdNetworkBTest, TheBannerWaitsForTheNetworkThenShowsHidesAndReloadsAfterADestroy) {
    AdNetworkB::ShowBanner("Banner");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"error"}) << "not initialised yet";
    AdNetworkB::Initialize("game-7", true);
    Run(0.6f);
    AdNetworkB::SetBannerPosition(AdNetworkB::BannerPosition::BottomCenter);
    // The request is remembered: no further ShowBanner call is made before the banner appears at
    // 1.6 s.
    AdNetworkB::ShowBanner("Banner");  // still loading: it comes when the load is done
    EXPECT_FALSE(AdNetworkB::IsBannerVisible());
    Run(1.0f);
    EXPECT_TRUE(AdNetworkB::IsBannerVisible());
    EXPECT_TRUE(presenter.BannerVisible("B"));

    AdNetworkB::HideBanner();
    EXPECT_FALSE(presenter.BannerVisible("B"));
    AdNetworkB::ShowBanner("Banner");  // kept loaded: back at once
    EXPECT_TRUE(presenter.BannerVisible("B"));

    // Passing true destroys the banner instead of hiding it, so its loaded ad is lost and the next
    // show needs another 1 s load.
    AdNetworkB::HideBanner(true);
    AdNetworkB::ShowBanner("Banner");
    EXPECT_FALSE(presenter.BannerVisible("B")) << "a destroyed banner loads again first";
    Run(1.1f);
    EXPECT_TRUE(presenter.BannerVisible("B"));

    listener.heard.clear();
    // video has had time to load by now, but it is not a banner placement, so the call ends in an
    // error.
    AdNetworkB::ShowBanner("video");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"error"});
}

}  // namespace
}  // namespace dl::test
