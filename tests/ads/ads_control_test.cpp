// The counted interstitial: every third call may show one, its own network A ad first, then
// network B's; the count lives in the store and survives a restart.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <ostream>

#include "ads_fixture.h"
#include "case_name.h"

namespace dl::test {
namespace {

// One row of the table: which networks have an interstitial to offer, and how many each must have
// shown after the third call.
struct CounterCase {
    const char* what;
    bool aFill, bFill;
    int shownA, shownB;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CounterCase; failures then print the description and not raw bytes.
void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << c.what;
}

class CountedInterstitial : public AdsTest, public testing::WithParamInterface<CounterCase> {};

TEST_P(CountedInterstitial, EveryThirdCallOffersOneAndResetsTheCount) {
    const CounterCase& c = GetParam();
    settings.a.interstitial.fill = c.aFill;
    settings.b.interstitial.fill = c.bFill;
    BuildAndLoad();

    // The key doesn't exist before the first call. The -1 default in the reads below tells a
    // missing key from a stored 0.
    EXPECT_FALSE(store.HasKey(AdsControl::kCounterKey));
    control->showAds();
    EXPECT_EQ(store.GetInt(AdsControl::kCounterKey, -1), 1);
    control->showAds();
    EXPECT_EQ(store.GetInt(AdsControl::kCounterKey, -1), 2);
    EXPECT_EQ(presenter.shown().size(), 0u);
    control->showAds();
    // The count goes back to 0 even when neither network had an ad, as the third row shows: the
    // turn is used up and not kept for the next call.
    EXPECT_EQ(store.GetInt(AdsControl::kCounterKey, -1), 0);
    EXPECT_EQ(presenter.Count(Kind::Interstitial, "A"), c.shownA);
    EXPECT_EQ(presenter.Count(Kind::Interstitial, "B"), c.shownB);
    // Only network A's ad has a unit to compare, and the guard also keeps back() off an empty list
    // in the row where nothing is shown.
    if (c.shownA) {
        EXPECT_EQ(presenter.shown().back().info.unit, "doublane-control-inter");
    }
    // The wait is longer than the 1 s load, which gives a replacement time to arrive. The fourth
    // call should then show nothing because of the count, not for want of an ad.
    presenter.CloseInterstitial();
    runtime.RunFor(1.1f);

    control->showAds();  // the fourth starts over
    EXPECT_EQ(store.GetInt(AdsControl::kCounterKey, -1), 1);
    EXPECT_EQ(presenter.Count(Kind::Interstitial), c.shownA + c.shownB);
}

// The empty first argument leaves the suite without a prefix. GoogleTest needs unique test names
// without spaces, so the descriptions go through CaseName.
INSTANTIATE_TEST_SUITE_P(, CountedInterstitial,
                         testing::Values(CounterCase{"network A first", true, true, 1, 0},
                                         CounterCase{"else network B", false, true, 0, 1},
                                         CounterCase{"neither ready", false, false, 0, 0}),
                         [](const testing::TestParamInfo<CounterCase>& info) {
                             return CaseName(info.param.what);
                         });

TEST_F(AdsTest, TheCountSurvivesARestartOfTheApp) {
    // mkdtemp writes the directory's name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/doublane-ads-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/store.json";
    auto disk = std::make_unique<KeyValueStore>(path);
    KeyValueStore::SetCurrent(disk.get());
    BuildAndLoad();
    control->showAds();
    control->showAds();
    // The app is killed without a flush of its own, and starts again.
    KeyValueStore::SetCurrent(nullptr);
    // The right side runs first: the new store is created while the old one still exists, before
    // its destructor could write anything.
    disk = std::make_unique<KeyValueStore>(path);
    KeyValueStore::SetCurrent(disk.get());
    // Two calls before the restart and one after make three, so the next call shows the
    // interstitial.
    EXPECT_EQ(disk->GetInt(AdsControl::kCounterKey), 2);
    control->showAds();
    EXPECT_EQ(presenter.Count(Kind::Interstitial), 1);
    disk = std::make_unique<KeyValueStore>(path);
    KeyValueStore::SetCurrent(disk.get());
    EXPECT_EQ(disk->GetInt(AdsControl::kCounterKey, -1), 0);
    KeyValueStore::SetCurrent(nullptr);
    // The store is released before its directory is deleted, and it is no longer the current one
    // by then.
    disk.reset();
    std::filesystem::remove_all(pattern);
}

// The -7 is taken as 0 and then counted up to 1. Counting on from -7 would give -6 and put off the
// next interstitial by ten calls.
TEST_F(AdsTest, ADamagedNegativeCountCountsAsZero) {
    BuildAndLoad();
    store.SetInt(AdsControl::kCounterKey, -7);
    control->showAds();
    EXPECT_EQ(store.GetInt(AdsControl::kCounterKey), 1);
}

TEST_F(AdsTest, ItShowsItsOwnBannerAndASecondCopyRemovesItself) {
    BuildAndLoad();
    EXPECT_EQ(AdsControl::_instance, control);
    ASSERT_TRUE(control->bannerView);
    EXPECT_TRUE(control->bannerView->IsVisible());
    EXPECT_EQ(control->bannerView->adUnitId(), "doublane-control-banner");
    EXPECT_EQ(presenter.BannerShowCalls("A"), 1);

    Node& second = scene.CreateNode("AdsControl2");
    AdsControl& copy = second.Add<AdsControl>();
    // Already true when Add returns, before a frame has run, so the copy never gets a banner view.
    EXPECT_TRUE(second.destroyed());
    EXPECT_FALSE(copy.bannerView);
    runtime.Step();
    EXPECT_EQ(AdsControl::_instance, control);
    // Two seconds outlast the 0.5 s start-up and 1 s load, so a banner asked for by the copy would
    // have shown up in the count.
    runtime.RunFor(2);
    EXPECT_EQ(presenter.BannerShowCalls("A"), 1);
}

}  // namespace
}  // namespace dl::test
