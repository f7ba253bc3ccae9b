// The house ads as the scene builds them: drawn over everything and taking every touch while
// open, the video's countdown with its grant through the installed hooks, the banner strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ad_networks/ad_network_b.h"
#include "ads/ads_control.h"
#include "ads/ads_manager.h"
#include "ads/house_ad_presenter.h"
#include "ads/kestrel_ads_initialize.h"
#include "app/build_ads.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/game_statistic.h"
#include "platform/core/class_wide.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::test {
namespace {

// Members are destroyed in reverse order, so the runtime goes before the scene it refers to, and
// the store outlives both.
class HouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        settings.a.initDelay = settings.b.initDelay = 0.5f;
        settings.a.loadDelay = settings.b.loadDelay = 1.0f;
        settings.rewardedVideoSeconds = 3;
        // Same order as the titles in the call-to-action test, which finds the link by the title's
        // index.
        links.otherGameUrls = {"https://games.test/hex", "https://games.test/orbit",
                               "https://games.test/bubbles"};
    }
    // Runs before the fixture's members are destroyed, so class-wide state is reset while the
    // scene and the store still exist.
    void TearDown() override {
        ClassWideState::ResetAll();
        KeyValueStore::SetCurrent(nullptr);
    }
    // Builds with the settings as they stand, so a test changes them first. The 1.7 s cover the
    // 0.5 s start-up and the 1 s load, with 0.2 s to spare.
    void Build() {
        ads = BuildAds(scene, settings, links);
        runtime.RunFor(1.7f);
    }
    Node& Find(const std::string& path) {
        Node* n = runtime.FindNode(path);
        if (!n) ADD_FAILURE() << "no node " << path;
        return *n;
    }
    std::string TextOf(const std::string& path) { return Find(path).Get<Text>()->text; }
    // Looks at the panel's content, which stays active while the panel slides out; a test has to
    // let the slide finish before it expects false.
    bool Open(const char* panel) {
        return Find(std::string("AdsCanvas/") + panel + "/Content").activeInHierarchy();
    }

    AdSettings settings;
    BuildSettings links;
    KeyValueStore store;
    Scene scene;
    HeadlessRuntime runtime{scene};
    AdsScreens ads;
};

TEST_F(HouseAdsTest, AnOpenInterstitialIsDrawnOverAllAndTakesEveryTouchUntilClosed) {
    // A game button under the ads, on a canvas of its own.
    Node& game = scene.CreateCanvas("GameCanvas", 900);
    // The button fills the 1080 x 1920 canvas, so a tap on it lands under the ad, and only the
    // ad's cover can keep the click away.
    Node& buttonNode = game.AddChild("PlayButton");
    buttonNode.MakeRect({1080, 1920});
    buttonNode.Add<Image>();
    int clicks = 0;
    const Subscription joined = buttonNode.Add<Button>().onClick.Join([&] { ++clicks; });
    settings.testMode = true;  // the small print names the unit
    Build();

    ads.kestrelAds->ShowInterstitialAd();
    // Time for the panel to slide in.
    runtime.RunFor(0.6f);
    ASSERT_TRUE(Open("Interstitial"));
    const std::vector<DrawItem> items = scene.CollectDrawList();
    ASSERT_FALSE(items.empty());
    // The list is in drawing order, so its last item is the one on top; it must belong to the ads'
    // canvas and not to the game's.
    EXPECT_EQ(items.back().sortingOrder, kAdsCanvasOrder);
    EXPECT_TRUE(items.back().node->IsDescendantOf(*ads.canvas));
    EXPECT_NE(TextOf("AdsCanvas/Interstitial/Content/SmallPrint").find("video"), std::string::npos);

    // TapNode succeeding means only that the tap was made at the node's place; the click count
    // tells who received it.
    ASSERT_TRUE(runtime.TapNode("GameCanvas/PlayButton"));
    EXPECT_EQ(clicks, 0) << "the ad's cover takes the touch";
    ASSERT_TRUE(runtime.TapNode("AdsCanvas/Interstitial/Content/CloseButton"));
    EXPECT_FALSE(AdNetworkB::IsReady()) << "still sliding out, or loading the next one";
    runtime.RunFor(0.6f);
    EXPECT_FALSE(Open("Interstitial"));
    EXPECT_FALSE(ads.presenter->IsShowingFullScreen());
    // The same tap as before now reaches the game, which shows that the cover went away with the
    // ad.
    ASSERT_TRUE(runtime.TapNode("GameCanvas/PlayButton"));
    EXPECT_EQ(clicks, 1);
    // Longer than the 1 s load delay, so the next interstitial has arrived.
    runtime.RunFor(1.1f);
    EXPECT_TRUE(AdNetworkB::IsReady()) << "the closed interstitial was followed by a fresh one";
}

TEST_F(HouseAdsTest, TheCallToActionOpensThePromotedGame) {
    Build();
    ads.adsManager->ShowInter();
    runtime.RunFor(0.6f);
    // The link of the game the card shows.
    const std::string title = TextOf("AdsCanvas/Interstitial/Content/Title");
    const std::vector<std::string> games = {"Hex Garden", "Orbit Hopper", "Bubble Drift"};
    // The test doesn't fix which game is advertised; it reads the title and uses its index. "Orbit
    // Hopper" is at index 1, so the link must be otherGameUrls[1], the orbit one.
    const auto shown = std::find(games.begin(), games.end(), title);
    ASSERT_NE(shown, games.end()) << title;
    ASSERT_TRUE(runtime.TapNode("AdsCanvas/Interstitial/Content/ActionButton"));
    // An assertion, not an expectation, because the next line reads the first entry.
    ASSERT_EQ(runtime.OpenedUrls().size(), 1u);
    EXPECT_EQ(runtime.OpenedUrls()[0], links.otherGameUrls[shown - games.begin()]);
    EXPECT_TRUE(runtime.Logged("HandleAdLeavingApplication event received"));
    EXPECT_TRUE(Open("Interstitial")) << "the ad stays until it is closed";
}

TEST_F(HouseAdsTest, ARewardedVideoCountsDownAndPaysTheBonusCoinsOnlyAtTheEnd) {
    Build();
    // Starting from zero lets the last check compare the total with the bonus exactly.
    ASSERT_EQ(GameStatistic::CurrCoins(), 0);
    ads.kestrelAds->ShowRewardedVideo(RewardType::BonusStar);
    runtime.RunFor(0.45f);  // slid in; the video starts
    ASSERT_TRUE(Open("RewardedVideo"));
    const std::string countdown = "AdsCanvas/RewardedVideo/Content/Timer/Countdown";
    EXPECT_EQ(TextOf(countdown), "3");
    // About 1.5 of the 3 seconds have now played. The countdown rounds the rest up to 2, and the
    // progress bar is half full; the tolerance of 0.05 allows for the slide-in and for whole
    // frames.
    runtime.RunFor(1.5f);
    EXPECT_EQ(TextOf(countdown), "2");
    const float filled =
        Find("AdsCanvas/RewardedVideo/Content/Progress/Fill").Get<Image>()->fillAmount;
    EXPECT_NEAR(filled, 0.5f, 0.05f);
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
    // Brings the playing time to about 3.1 s, just past the video's 3 s, while the panel is still
    // there to be read.
    runtime.RunFor(1.6f);  // the countdown ran out; the player slides out
    EXPECT_EQ(TextOf(countdown), "0");
    // Lets the player finish sliding out; the coins are checked after that.
    runtime.RunFor(0.5f);
    EXPECT_FALSE(Open("RewardedVideo"));
    EXPECT_EQ(GameStatistic::CurrCoins(), GameStatistic::coinBonus);
}

TEST_F(HouseAdsTest, ClosingTheVideoBeforeTheEndSkipsItAndPaysNothing) {
    Build();
    ads.kestrelAds->ShowRewardedVideo(RewardType::BonusStar);
    // Includes the slide-in, so the 3 s video is still well short of its end when it is closed.
    runtime.RunFor(1.5f);
    ASSERT_TRUE(runtime.TapNode("AdsCanvas/RewardedVideo/Content/CloseButton"));
    // Longer than the whole video: a countdown still running behind the closed panel would have
    // ended and paid by now.
    runtime.RunFor(5);
    EXPECT_FALSE(Open("RewardedVideo"));
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
}

TEST_F(HouseAdsTest, TheBannerStripSitsAtTheBottomWhileABannerIsShown) {
    // With this banner filled, the strip would be up right after the build, and the check that it
    // starts hidden would fail.
    settings.a.banner.fill = false;  // the older component's own banner stays away
    settings.testMode = true;
    Build();
    Node& strip = Find("AdsCanvas/Banner");
    EXPECT_FALSE(strip.activeSelf());
    ads.kestrelAds->ShowBanner();
    // The strip is checked a frame after the call to show it, but directly after the call to hide
    // it.
    runtime.Step();
    ASSERT_TRUE(strip.activeSelf());
    // Positions count from the middle of the 1920 high canvas, so its bottom edge is at -960 and
    // the strip's centre lies half its height above. A strip 160 high would sit at -880.
    EXPECT_FLOAT_EQ(strip.anchoredPosition().y, -960 + ads.presenter->bannerHeight / 2);
    EXPECT_NE(TextOf("AdsCanvas/Banner/SmallPrint").find("Test ad - network B - Banner"),
              std::string::npos);
    ads.kestrelAds->HideBanner();
    EXPECT_FALSE(strip.activeSelf());
}

// Needs no call to show the banner: the build and its 1.7 s are enough. Test mode keeps its
// default, off, so the small print must be empty.
TEST_F(HouseAdsTest, TheOlderComponentsBannerIsOnScreenFromTheStartWithoutTestLabels) {
    Build();
    EXPECT_TRUE(Find("AdsCanvas/Banner").activeSelf());
    // Out of test mode (the build's setting) a player reads no network or unit.
    EXPECT_EQ(TextOf("AdsCanvas/Banner/SmallPrint"), "");
}

// BuildAds is called directly, because Build would run 1.7 s and the test has to see the video
// before it is ready.
TEST_F(HouseAdsTest, TheCoinRewardPanelReachesTheVideosThroughItsWiredVideo) {
    settings.a.initDelay = 5;
    ads = BuildAds(scene, settings, links);
    runtime.Step();
    BonusVideo* video = CoinRewardController::bonusVideo;
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->IsReady());
    // Covers network A's 5 s start-up and 1 s load; network B, at 0.5 s and 1 s, is done long
    // before.
    runtime.RunFor(6.1f);
    EXPECT_TRUE(video->IsReady());
    video->Show();
    EXPECT_TRUE(ads.presenter->IsShowingFullScreen());
    // The panel's video asks for the same reward as the countdown test, the one that pays the
    // bonus coins.
    EXPECT_EQ(ads.kestrelAds->reward, RewardType::BonusStar);
}

}  // namespace
}  // namespace dl::test
