// SDL touch events, as a phone port delivers them, reach the lanes of the real board the same
// way the mouse does: the finger chooses the lane and its release drops the block there. The
// window here is wider than the portrait canvas, so the fingers also cross the letterbox maths.
#include <SDL_events.h>

#include "main_mode/game_controller.h"
#include "main_mode/lane.h"
#include "menus/shell_fixture.h"
#include "platform/core/viewport.h"
#include "runtime/sdl/sdl_input.h"

namespace dl::test {
namespace {

class TouchLanesTest : public ShellTest {
protected:
    static constexpr int kWidth = 900, kHeight = 960;  // letterboxed left and right

    void SetUp() override {
        ShellTest::SetUp();
        input.SetScreen(viewport, 1, 1);
    }
    void ToPlay() {
        LaunchToHome();
        Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
        runtime->RunFor(1.5f);
        Tap(std::string(kModes) + "/Content/ClassicCard/ClassicButton");
        runtime->RunFor(5.0f);
        Tap("PlayCanvas/PlayScreen/TapToPlay");
        runtime->RunFor(2.5f);
    }
    // A lane's centre in window pixels.
    Vec2 PixelOf(int lane) const {
        const Node& n = GameController::instance->allLanes[static_cast<size_t>(lane)]->node();
        return viewport.CanvasToScreen(HeadlessRuntime::CanvasCentreOf(n));
    }
    void Send(SDL_Event e) {
        input.Handle(e, *scene);
        input.Flush(*scene);
        runtime->Step();
    }
    void Finger(Uint32 type, Vec2 pixel) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 3;
        e.tfinger.x = pixel.x / kWidth;
        e.tfinger.y = pixel.y / kHeight;
        Send(e);
    }
    void Mouse(Uint32 type, Vec2 pixel) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(pixel.x);
        e.button.y = static_cast<int>(pixel.y);
        Send(e);
    }
    size_t Stacked(int lane) const {
        return GameController::instance->allLanes[static_cast<size_t>(lane)]->allBlocks.size();
    }

    Viewport viewport{kWidth, kHeight};
    SdlInput input;
};

TEST_F(TouchLanesTest, AFingerChoosesAndDropsLikeTheMouse) {
    ToPlay();
    struct Case {
        const char* how;
        bool finger;
        int lane;
    };
    for (const Case& c :
         {Case{"finger", true, 0}, Case{"mouse", false, 4}, Case{"finger", true, 2}}) {
        ASSERT_NE(GameController::instance->blockInPlay().current, nullptr) << c.how;
        const size_t before = Stacked(c.lane);
        const Vec2 at = PixelOf(c.lane);
        if (c.finger) {
            Finger(SDL_FINGERDOWN, at);
            EXPECT_EQ(GameController::instance->currentLane, c.lane) << c.how;
            Finger(SDL_FINGERUP, at);
        } else {
            Mouse(SDL_MOUSEBUTTONDOWN, at);
            EXPECT_EQ(GameController::instance->currentLane, c.lane) << c.how;
            Mouse(SDL_MOUSEBUTTONUP, at);
        }
        runtime->RunFor(2.5f);  // the drop, the landing and the next block
        EXPECT_EQ(Stacked(c.lane), before + 1) << c.how << " in lane " << c.lane;
    }
}

}  // namespace
}  // namespace dl::test
