// The tap-to-play screen waits over the game that was chosen: the lanes for the main mode, the
// advance grid and its bar for the advance mode, never the other game's board.
#include <cmath>

#include "app/screens.h"
#include "platform/core/viewport.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprite_renderer.h"
#include "shell_fixture.h"

namespace dl::test {
namespace {

constexpr const char* kTapToPlay = "PlayCanvas/PlayScreen/TapToPlay";
constexpr const char* kLanes = "PlayCanvas/PlayScreen/Board";

class WaitingScreenTest : public ShellTest {
protected:
    // Whether a tap at the node's centre lands on it (nothing lies over it).
    bool Reachable(const std::string& path) const {
        const Node& target = Find(path);
        const Node* hit =
            scene->HitTest(Viewport::CanvasToWorld(HeadlessRuntime::CanvasCentreOf(target)));
        for (; hit; hit = hit->parent())
            if (hit == &target) return true;
        return false;
    }
    // From home as a guest, through the mode selection and the call to action.
    void Choose(const char* card) {
        Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
        runtime->RunFor(1.5f);
        Tap(std::string(kModes) + "/Content/" + card + "Card/" + card + "Button");
        runtime->RunFor(5.0f);
        ASSERT_TRUE(Reachable(kTapToPlay)) << card;
    }
    bool LanesInView() const {
        const Vec2 at = Find(kLanes).position();
        return std::abs(at.x) < 1 && std::abs(at.y) < 1;
    }
    bool GridInView() const {
        return Get<Canvas>("AdvanceCanvas").sortingOrder >= kPlayCanvasOrder &&
               Get<SpriteRenderer>("AdvanceBoard/BoardBackground").sortingOrder >= kPlayCanvasOrder;
    }
};

TEST_F(WaitingScreenTest, ShowsTheChosenGameBehindItAndKeepsItsTouches) {
    LaunchToHome();
    // Twice round: the second time comes after a return home from the other game's screen.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Choose("Advance");
        EXPECT_FALSE(LanesInView()) << "the lanes stand behind the advance tap-to-play";
        EXPECT_TRUE(GridInView());
        // The advance bar shows, but its pause button lies under the waiting screen's cover.
        EXPECT_FALSE(Reachable("AdvanceCanvas/GameWindow/PauseButton"));
        Tap(std::string(kTapToPlay) + "/Hint/HomeButton");
        runtime->RunFor(1.5f);
        ASSERT_TRUE(Shown(kMenu));

        Choose("Classic");
        EXPECT_TRUE(LanesInView()) << "no lanes behind the main mode's tap-to-play";
        EXPECT_FALSE(GridInView());
        Tap(std::string(kTapToPlay) + "/Hint/HomeButton");
        runtime->RunFor(1.5f);
        ASSERT_TRUE(Shown(kMenu));
    }
    // And a tap plays the advance round over its grid.
    Choose("Advance");
    Tap(kTapToPlay);
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Reachable("AdvanceCanvas/GameWindow/PauseButton"));
    EXPECT_FALSE(LanesInView());
}

}  // namespace
}  // namespace dl::test
