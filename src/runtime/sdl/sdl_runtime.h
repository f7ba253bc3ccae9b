#pragma once
// The desktop runtime: a resizable portrait window with its renderer, running a Scene frame by
// frame with mouse, touch and keys, paced to the target frame rate.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/draw_list.h"
#include "platform/core/geometry.h"
#include "platform/core/viewport.h"
#include "runtime/sdl/renderer_choice.h"
#include "runtime/sdl/sdl_input.h"
#include "runtime/sdl/sdl_screen_capture.h"

struct SDL_Window;
struct SDL_Renderer;

namespace dl {

class FrameBackEnd;
class Scene;
class SdlRenderer;
class SdlSystemBackend;

struct SdlRuntimeOptions {
    std::string title = "Doublane";
    int width = 540;  // window size in screen points; HiDPI screens draw more pixels
    int height = 960;
    std::string assetDir;
    std::string rasterCache;  // where drawn sprites are kept between runs; empty: nowhere
    Color letterbox{0, 0, 0, 1};
    RendererChoice renderer = RendererChoice::Auto;
    // Where what was found about the accelerated renderer is kept between runs (see
    // RendererNote); empty: nowhere.
    std::string rendererNote;
};

// While it lives, its screen capture and system backend are the current ones. SDL's hardware
// renderer (with vsync) is used where there is a real one (see RendererChoice); otherwise, and
// with the "offscreen" or "dummy" video driver always, our painter draws into the window's own
// surface and only the boxes it painted are sent to the screen, so that a screenshot taken
// without a display shows exactly what a window would.
//
// A frame whose draw list looks the same as the last one is not painted or presented again, a
// frame where a few items changed repaints only the boxes around them, frames are paced with
// SDL_Delay, and a screen that stands still is stepped less often, so it costs next to nothing.
class SdlTextMetrics;

class SdlRuntime {
public:
    // After this many frames in a row that painted nothing, Run steps at kIdleFrameRate until a
    // frame paints again or input comes; a timer falling due between two of those steps gets a
    // step of its own at its time.
    static constexpr int kIdleAfterFrames = 3;
    static constexpr int kIdleFrameRate = 10;
    // A longer gap (a breakpoint, a suspended laptop) is stepped as this much, not as one jump.
    static constexpr double kMaxFrameSeconds = 0.25;

    // Seconds from the start of one frame to the start of the next: a frame's slot at the
    // target rate, or at the idle rate once quietFrames have painted nothing, cut short by a
    // timer due sooner (secondsToNextTimer, as the scene tells it), though never to less than
    // the target rate's slot.
    static double NextFrameIn(int quietFrames, int targetFrameRate, double secondsToNextTimer);

    static std::unique_ptr<SdlRuntime> Open(const SdlRuntimeOptions& options, std::string* error);
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

    // Runs frames until the window is closed, shouldQuit() says so, or maxFrames frames ran
    // (maxFrames < 0: no limit). Returns the number of frames run.
    int64_t Run(Scene& scene, int64_t maxFrames, const std::function<bool()>& shouldQuit = {});
    // One frame of delta seconds without pacing; false when the window asked to close. A frame
    // that is not drawn only steps the scene, as a headless one does (the browser's fast steps).
    bool Frame(Scene& scene, float delta, bool draw = true);

    SDL_Window* window() const { return window_; }
    const Viewport& viewport() const { return viewport_; }
    const std::string& rendererName() const { return rendererName_; }
    bool software() const { return software_; }
    int64_t framesPainted() const { return framesPainted_; }
    int64_t framesPaintedInPart() const { return partialPaints_; }  // only a changed corner
    SdlScreenCapture& capture() { return *capture_; }
    const SdlRenderer& renderer() const;
    SdlRenderer& renderer();
    const FrameBackEnd& backEnd() const { return *backEnd_; }

private:
    SdlRuntime() = default;
    bool PumpEvents(Scene& scene);
    void UpdateScreen();
    void DrawFrame(Scene& scene);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameBackEnd> backEnd_;
    std::unique_ptr<SdlScreenCapture> capture_;
    std::unique_ptr<SdlSystemBackend> system_;
    std::unique_ptr<SdlTextMetrics> metrics_;
    SdlInput input_;
    std::vector<DrawItem> drawList_;  // kept from frame to frame, with its items' room
    Viewport viewport_;
    std::string rendererName_;
    bool software_ = false;
    // A display to wait on: without one (the offscreen and dummy drivers) SDL can only wait for
    // input by waking every millisecond to look, so an idle window just sleeps.
    bool waitsForInput_ = true;
    bool minimized_ = false;
    bool painted_ = false;
    bool textInput_ = true;  // SDL starts with text input on
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } imeBox_;  // where the input method was last told the field is, in window points
    int64_t framesPainted_ = 0;
    int64_t partialPaints_ = 0;
};

}  // namespace dl
