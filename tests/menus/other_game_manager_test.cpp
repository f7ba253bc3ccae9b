// The other-games page: one pooled tile per icon opening its own link, the list held at the top
// for a second, and the network A interstitial after the page has slid out.
#include "menus/other_game_manager.h"

#include "menus/other_game.h"
#include "platform/core/class_wide.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "rating_fixture.h"

namespace dl::test {
namespace {

class OtherGamesTest : public RatingTest {
protected:
    OtherGameManager& Page() const { return *screens.otherGames; }
    ScrollView& List() const { return *Page().leaderBoardScrollRect; }
    void DragList(float dy) {
        // Left of the tiles' buttons, over a tile's face, which hands the drag to the list.
        const Vec2 from = HeadlessRuntime::CanvasCentreOf(*List().viewport) + Vec2{-300, 0};
        runtime.PointerDown(from);
        runtime.PointerMove(from + Vec2{0, dy / 2});
        runtime.PointerMove(from + Vec2{0, dy});
        runtime.PointerUp(from + Vec2{0, dy});
    }
};

TEST_F(OtherGamesTest, OneTilePerIconEachOpeningTheLinkOfItsIndex) {
    runtime.RunFor(1);
    ASSERT_TRUE(Shown(*Page().uiAnim));
    const auto& tiles = Page().tiles();
    ASSERT_EQ(tiles.size(), Page().gameIcons.size());
    ASSERT_EQ(Page().contentHolder->ChildCount(), tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        OtherGame& game = *tiles[i]->Get<OtherGame>();
        EXPECT_EQ(tiles[i]->parent(), Page().contentHolder);
        EXPECT_EQ(game.mainImg->sprite, Page().gameIcons[i]);
        ASSERT_LT(i, Page().gameNames.size());
        EXPECT_EQ(game.nameTxt->text, Page().gameNames[i]) << "each tile names its game";
        EXPECT_FALSE(game.nameTxt->text.empty());

        runtime.ClearRecords();
        runtime.Tap(HeadlessRuntime::CanvasCentreOf(game.downloadBtn->node()));
        ASSERT_EQ(runtime.OpenedUrls().size(), 1u);
        EXPECT_EQ(runtime.OpenedUrls()[0], settings.otherGameUrls[i]);
    }
    // Laid out one under the other from the top of the list.
    EXPECT_GT(tiles[0]->position().y, tiles[1]->position().y);
    EXPECT_GT(tiles[1]->position().y, tiles[2]->position().y);
}

TEST_F(OtherGamesTest, TheListStaysAtTheTopForASecondThenScrolls) {
    runtime.RunFor(0.5f);
    DragList(400);
    EXPECT_FLOAT_EQ(List().verticalNormalizedPosition(), 1);
    EXPECT_FALSE(Page().check);

    runtime.RunFor(0.6f);
    EXPECT_TRUE(Page().check);
    DragList(400);
    EXPECT_LT(List().verticalNormalizedPosition(), 0.99f);
}

TEST_F(OtherGamesTest, ClosingShowsTheNetworkAInterstitialAfterTheSlideOut) {
    runtime.RunFor(1);
    Tap("OtherGamesPage/Content/OkButton");
    Tap("OtherGamesPage/Content/OkButton");  // a second tap while it slides
    runtime.RunFor(Page().uiAnim->timeAnimation * 0.5f);
    EXPECT_EQ(ads.InterstitialsA(), 0);
    EXPECT_FALSE(Hidden(*Page().uiAnim));
    runtime.RunFor(Page().uiAnim->timeAnimation * 0.5f + 0.1f);
    EXPECT_TRUE(Hidden(*Page().uiAnim));
    EXPECT_EQ(ads.InterstitialsA(), 1);
    EXPECT_EQ(ads.InterstitialsB(), 0);
}

TEST(OtherGamesLinks, ATileWithoutALinkOpensNothing) {
    Scene scene;
    HeadlessRuntime runtime(scene);
    BuildSettings settings = TestSettings();
    settings.otherGameUrls.resize(2);
    Node& canvas = scene.CreateCanvas("Canvas", 10);
    RatingScreens screens = BuildRatingScreens(scene, canvas, settings);
    runtime.RunFor(1);
    ASSERT_EQ(screens.otherGames->tiles().size(), 3u);
    OtherGame& last = *screens.otherGames->tiles()[2]->Get<OtherGame>();
    runtime.Tap(HeadlessRuntime::CanvasCentreOf(last.downloadBtn->node()));
    EXPECT_TRUE(runtime.Logged("has no store link"));
    EXPECT_TRUE(runtime.OpenedUrls().empty());
    ClassWideState::ResetAll();
}

}  // namespace
}  // namespace dl::test
