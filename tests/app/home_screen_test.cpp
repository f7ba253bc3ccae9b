// The way home and back: every Home button shows the home screen the game opens with, and nothing
// of the home screen stays over the play screen once the player has left it for play.
#include "app/played_scene_fixture.h"

namespace dl::testing {
namespace {

class HomeScreen : public PlayedSceneTest {
public:
    // Home from the pause panel of the round under way.
    void HomeFromPause() {
        Tap(kPauseButton);
        ASSERT_TRUE(TapWhenShown(kPause, "HomeButton"));
    }
    // Home from the game-over panel, the round under way lost on a full lane.
    void HomeFromGameOver() {
        Stack(0, {2, 4, 2, 4, 32});  // the block in play (2 to 16) merges with none of them
        DropInto(0);
        ASSERT_TRUE(TapWhenShown(kRevive, "CloseChanceButton"));
        ASSERT_TRUE(TapWhenShown(kRate, "CloseButton", 6));
        ASSERT_TRUE(TapWhenShown(kGameOver, "HomeButton"));
        runtime->RunFor(0.8f);  // the panel slides out, then its interstitial comes
        CloseAds();
    }

    // Nothing of the home screen lies over the board.
    void ExpectOnlyThePlayScreen() {
        EXPECT_FALSE(Covering(kMenu));
        EXPECT_FALSE(Covering(kHomeRate));
        EXPECT_FALSE(Covering(kOtherGames));
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(Reachable(lane(i).node())) << "lane " << i;
        EXPECT_TRUE(Reachable(*runtime->FindNode(kPauseButton)));
        for (Button* item : {gc().rocketBtn, gc().removeColumnBtn, gc().remove3LineBtn})
            EXPECT_TRUE(Reachable(item->node())) << item->node().name();
    }
};

TEST_F(HomeScreen, EveryHomeButtonShowsTheHomeScreenOfTheLaunch) {
    TapToPlay();
    for (auto goHome : {&HomeScreen::HomeFromPause, &HomeScreen::HomeFromGameOver}) {
        (this->*goHome)();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(AwaitShown(kMenu)) << "no home screen";
        EXPECT_EQ(Content(kMenu)->Find("Title")->Get<Text>()->text, "Doublane");
        EXPECT_TRUE(AwaitShown(kHomeRate));
        PlayFromHome();
        TapToPlay();
        EXPECT_TRUE(gc().allBlocks.empty());
    }
}

TEST_F(HomeScreen, LeavingForPlaySlidesTheRateStripOut) {
    // At launch, passed in the fixture.
    TapToPlay();
    runtime->RunFor(1);
    ExpectOnlyThePlayScreen();

    // And after a return home.
    HomeFromPause();
    ASSERT_TRUE(AwaitShown(kHomeRate));
    PlayFromHome();
    TapToPlay();
    runtime->RunFor(1);
    ExpectOnlyThePlayScreen();
}

}  // namespace
}  // namespace dl::testing
