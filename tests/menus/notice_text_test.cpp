// A long notice is drawn as a player can read it: broken into lines across the overlay's card,
// not shrunk onto one line.
#include <filesystem>

#include "app/game_app.h"
#include "app/palette.h"
#include "menus/loading_manager.h"
#include "runtime/render_test_support.h"
#include "runtime/sdl/sdl_offscreen_capture.h"
#include "runtime/sdl/sdl_renderer.h"
#include "runtime/sdl/sdl_text_cache.h"
#include "runtime/sdl/sdl_text_metrics.h"
#include "shell_fixture.h"

namespace dl::test {
namespace {

TEST_F(ShellTest, ALongNoticeWrapsAcrossTheCardAtALegibleSize) {
    LaunchToHome();
    LoadingManager::instance->DoShowNotice(
        "The username may hold only letters, digits, dots, dashes and underscores");
    runtime->RunFor(1.5f);
    const std::string path = std::filesystem::temp_directory_path() / "doublane-notice.png";
    SdlOffscreenCapture capture(*scene, GameApp::kScreenWidth, GameApp::kScreenHeight,
                                DOUBLANE_ASSET_DIR);
    ASSERT_TRUE(capture.CaptureToPng(path));
    Picture shot(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(shot.ok());

    // The message's box on the 540 x 960 shot: half a pixel a canvas unit.
    const Node& message = Find("LoadingCanvas/LoadingOverlay/Content/Message");
    const Vec2 at = HeadlessRuntime::CanvasCentreOf(message);
    const Vec2 size = message.rect().sizeDelta;
    const int x0 = static_cast<int>(270 + (at.x - size.x / 2) / 2);
    const int x1 = static_cast<int>(270 + (at.x + size.x / 2) / 2);
    const int y0 = static_cast<int>(480 - (at.y + size.y / 2) / 2);
    const int y1 = static_cast<int>(480 - (at.y - size.y / 2) / 2);
    const Rgb ink{palette::textDark.r, palette::textDark.g, palette::textDark.b};
    std::vector<int> lines;  // heights of the bands of rows with ink
    int run = 0;
    for (int y = y0; y <= y1; ++y) {
        if (y < y1 && shot.Count(ink, x0, y, x1, y + 1, 30) > 0) {
            ++run;
        } else if (run > 0) {
            lines.push_back(run);
            run = 0;
        }
    }
    ASSERT_GE(lines.size(), 2u) << "the notice stands on one line";
    for (int h : lines) EXPECT_GE(h, 12) << "letters under 17 pixels of font";
}

}  // namespace
}  // namespace dl::test
