// The star-rating panel: choosing stars, confirming with too few or enough stars, and what is kept.
#include <unistd.h>

#include <filesystem>

#include "app/palette.h"
#include "feedback/ui_animation.h"
#include "main_mode/const_param.h"
#include "menus/other_game_manager.h"
#include "menus/star_rate.h"
#include "platform/core/class_wide.h"
#include "platform/ui/image.h"
#include "rating_fixture.h"

namespace dl::test {
namespace {

// Drives the rating panel by taps on the headless runtime and checks what a confirmed choice leads
// to: one to three stars bring the thanks panel and then the B interstitial, four or five store
// ConstParam::Rate and open the store page. SetUp puts the other-games page away and opens the
// panel, so the fixture's tests start with it at rest. Panels slide, so a test must let time run
// before it expects one to be Shown or Hidden. The last test builds its own scene over a store on
// disk.
class RateControllerTest : public RatingTest {
protected:
    void SetUp() override {
        RatingTest::SetUp();
        // The other-games page greets the player at start; these tests are about the rating panel.
        screens.otherGames->node().SetActive(false);
        runtime.Step();
        OpenRatePanel();
    }
    // Waits out the slide, because Shown needs the content at x = 0. A failed assertion here
    // leaves only this helper, but when SetUp made the call, googletest then skips the test body.
    void OpenRatePanel() {
        screens.ratePanel->DoShow();
        runtime.RunFor(1);
        ASSERT_TRUE(Shown(*screens.ratePanel));
    }
    void ChooseStars(int n) { Tap("RatePanel/Content/Stars/Star" + std::to_string(n)); }
    void Confirm() { Tap("RatePanel/Content/RateNowButton"); }
    UIAnimation& Thanks() const { return *screens.rateController->thanksPanel; }
    // Stars count from 1 as in the node names, so star 3 is index 2 of starsBtn.
    Color StarColor(int n) const {
        return screens.rateController->starsBtn.at(n - 1)->buttonImage->color;
    }
    Color FaceColor() const {
        return Find("RatePanel/Content/RateNowButton/Face").Get<Image>()->color;
    }
};

// The other tests see the slide finished within two seconds, so a panel still standing after that
// means the press was ignored. HasKey asks more than reading a zero would: no entry may be written
// at all.
TEST_F(RateControllerTest, ConfirmWithoutAStarDoesNothing) {
    EXPECT_EQ(FaceColor(), palette::ToColor(palette::tintOff));
    Confirm();
    runtime.RunFor(2);
    EXPECT_TRUE(Shown(*screens.ratePanel));
    EXPECT_TRUE(Hidden(Thanks()));
    EXPECT_TRUE(runtime.OpenedUrls().empty());
    EXPECT_EQ(ads.InterstitialsB(), 0);
    EXPECT_FALSE(store.HasKey(ConstParam::Rate));
}

// After four and then two, stars 1 and 2 carry tintOn and 3 to 5 tintOff, so a lower choice must
// also put out stars 3 and 4, which the first choice lit.
TEST_F(RateControllerTest, StarsLightUpToTheChosenOneAndTheLastChoiceCounts) {
    ChooseStars(4);
    EXPECT_EQ(RateController::totalStar(), 4);
    EXPECT_EQ(FaceColor(), Color::White());
    ChooseStars(2);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(StarColor(n),
                  n <= 2 ? palette::ToColor(palette::tintOn) : palette::ToColor(palette::tintOff))
            << n;

    // Four then two counts as two: an interstitial, no store page, nothing stored.
    Confirm();
    runtime.RunFor(2);
    EXPECT_EQ(ads.InterstitialsB(), 1);
    EXPECT_TRUE(runtime.OpenedUrls().empty());
    // The default of 0 lets this pass with no entry as well as with a stored zero.
    EXPECT_EQ(store.GetInt(ConstParam::Rate, 0), 0);

    // The choice is still there when the panel comes back.
    OpenRatePanel();
    EXPECT_EQ(RateController::totalStar(), 2);
    EXPECT_EQ(StarColor(2), palette::ToColor(palette::tintOn));
    EXPECT_EQ(StarColor(3), palette::ToColor(palette::tintOff));
}

TEST_F(RateControllerTest, OneToThreeStarsShowTheInterstitialOnceTheThanksPanelIsIn) {
    // The three rounds share one scene, so each clears the ad counts first and ends by closing the
    // thanks panel and reopening the rating panel for the next.
    for (int stars : {1, 2, 3}) {
        SCOPED_TRACE(stars);
        ads.Clear();
        ChooseStars(stars);
        Confirm();
        // The thanks panel is sliding in and the rating panel out: no advertisement yet.
        runtime.RunFor(Thanks().timeAnimation * 0.5f);
        EXPECT_FALSE(Shown(Thanks()));
        EXPECT_EQ(ads.InterstitialsB(), 0);
        // The other half plus 0.1 s runs past the end of the slide, which keeps the check off its
        // exact last frame.
        runtime.RunFor(Thanks().timeAnimation * 0.5f + 0.1f);
        EXPECT_TRUE(Shown(Thanks()));
        EXPECT_EQ(ads.InterstitialsB(), 1);
        EXPECT_TRUE(Hidden(*screens.ratePanel));
        EXPECT_TRUE(runtime.OpenedUrls().empty());
        EXPECT_FALSE(store.HasKey(ConstParam::Rate));

        Tap("ThankYouPanel/Content/OkButton");
        runtime.RunFor(1);
        EXPECT_TRUE(Hidden(Thanks()));
        OpenRatePanel();
    }
}

TEST_F(RateControllerTest, FourOrFiveStarsStoreRateAndOpenTheStoreAsTheThanksSlideBegins) {
    for (int stars : {4, 5}) {
        SCOPED_TRACE(stars);
        // Without this, the 1 stored for four stars would satisfy the check for five.
        store.DeleteAll();
        runtime.ClearRecords();
        ads.Clear();
        ChooseStars(stars);
        Confirm();
        // Checked straight after the tap with no RunFor between, so neither the rating nor the
        // link may wait for the slide to finish.
        EXPECT_EQ(store.GetInt(ConstParam::Rate, 0), 1);
        ASSERT_EQ(runtime.OpenedUrls().size(), 1u);
        EXPECT_EQ(runtime.OpenedUrls()[0], settings.storeUrl);
        EXPECT_FALSE(Shown(Thanks()));  // opened as the slide begins, not after it

        runtime.RunFor(2);
        EXPECT_TRUE(Shown(Thanks()));
        EXPECT_TRUE(Hidden(*screens.ratePanel));
        EXPECT_EQ(ads.InterstitialsB(), 0);
        EXPECT_EQ(runtime.OpenedUrls().size(), 1u);

        Tap("ThankYouPanel/Content/OkButton");
        runtime.RunFor(1);
        OpenRatePanel();
    }
}

// No time is run between the two confirms, so the second lands as the slide-out starts. The high
// rating is judged by its one link, the low one by its one interstitial.
TEST_F(RateControllerTest, ASecondTapOnConfirmDuringTheSlideOutActsOnce) {
    ChooseStars(5);
    Confirm();
    Confirm();
    runtime.RunFor(2);
    EXPECT_EQ(UrlsOpened(settings.storeUrl), 1u);

    // After the slide-out the panel works again.
    Tap("ThankYouPanel/Content/OkButton");
    runtime.RunFor(1);
    OpenRatePanel();
    ChooseStars(1);
    Confirm();
    Confirm();
    runtime.RunFor(2);
    // The count was not cleared in this test, so it also shows that the five-star round brought no
    // interstitial.
    EXPECT_EQ(ads.InterstitialsB(), 1);
}

TEST_F(RateControllerTest, EveryPressClicks) {
    // Clips played before the presses are left out by counting from here: one star and one confirm
    // add two.
    const size_t before = runtime.PlayedClips().size();
    ChooseStars(3);
    Confirm();
    EXPECT_EQ(runtime.PlayedClips().size(), before + 2);
}

// A rating survives a restart: the store is written to disk at once.
TEST(RateControllerPersistence, ARatingOfFourIsOnDiskRightAway) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("doublane-rate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / KeyValueStore::kFileName).string();
    {
        // Declared before the scene and the runtime, so it is destroyed after them.
        KeyValueStore onDisk(path);
        KeyValueStore::SetCurrent(&onDisk);
        Scene scene;
        HeadlessRuntime runtime(scene);
        Node& canvas = scene.CreateCanvas("Canvas", 10);
        RatingScreens screens = BuildRatingScreens(scene, canvas, TestSettings());
        screens.otherGames->node().SetActive(false);
        runtime.Step();
        screens.ratePanel->DoShow();
        runtime.RunFor(1);
        ASSERT_TRUE(runtime.TapNode("Canvas/RatePanel/Content/Stars/Star4"));
        ASSERT_TRUE(runtime.TapNode("Canvas/RatePanel/Content/RateNowButton"));
        // The current store points at onDisk, so it is cleared before the block ends and onDisk
        // goes away.
        KeyValueStore::SetCurrent(nullptr);
        ClassWideState::ResetAll();
    }
    // A second store object on the same path can know the rating only from the file, and the
    // default of 0 makes a missing entry fail.
    KeyValueStore reloaded(path);
    EXPECT_EQ(reloaded.GetInt(ConstParam::Rate, 0), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dl::test
