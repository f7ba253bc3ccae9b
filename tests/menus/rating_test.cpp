// The home-screen rate panel: shown at start and on every return home, its button opens the store
// page.
#include "menus/rating.h"

#include "feedback/ui_animation.h"
#include "rating_fixture.h"

namespace dl::test {
namespace {

class HomeRatingTest : public RatingTest {
protected:
    UIAnimation& Anim() const { return *screens.homeRating->uiAnim; }
};

TEST_F(HomeRatingTest, SlidesInAtStartAndOpensTheStorePage) {
    EXPECT_TRUE(Hidden(Anim()));
    runtime.RunFor(1);
    EXPECT_TRUE(Shown(Anim()));
    // The other-games page lies over the home screen at start; close it first.
    Tap("OtherGamesPage/Content/OkButton");
    runtime.RunFor(1);

    Tap("HomeRatePanel/Content/RateButton");
    ASSERT_EQ(runtime.OpenedUrls().size(), 1u);
    EXPECT_EQ(runtime.OpenedUrls()[0], settings.storeUrl);
    EXPECT_TRUE(Shown(Anim()));
}

TEST_F(HomeRatingTest, EveryReturnHomeHidesTheBannerAndShowsThePanelAgain) {
    runtime.RunFor(1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Anim().DoHide();  // the main menu slides it out on the way to play
        ads.ShowBannerB();
        runtime.RunFor(1);
        ASSERT_TRUE(Hidden(Anim()));
        ASSERT_TRUE(ads.BannerBVisible());

        GameManager::actionOnGoHome.Invoke();
        EXPECT_FALSE(ads.BannerBVisible());
        runtime.RunFor(1);
        EXPECT_TRUE(Shown(Anim()));
    }
}

}  // namespace
}  // namespace dl::test
