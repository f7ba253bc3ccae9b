#include "runtime/sdl/sdl_runtime.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/audio_device.h"
#include "platform/services/http_client.h"
#include "platform/services/log.h"
#include "platform/services/system_services.h"
#include "platform/ui/input_field.h"
#include "runtime/sdl/hardware_back_end.h"
#include "runtime/sdl/renderer_choice.h"
#include "runtime/sdl/renderer_note.h"
#include "runtime/sdl/sdl_renderer.h"
#include "runtime/sdl/sdl_system_backend.h"
#include "runtime/sdl/sdl_text_metrics.h"
#include "runtime/sdl/software_back_end.h"
#include "runtime/sdl/window_fit.h"

namespace dl {

namespace {
// What an accelerated renderer really is when it emulates its GL on the processor ("llvmpipe
// (LLVM 15.0.6, 256 bits)"); empty for a real one.
std::string EmulatedRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return {};
    if (info.flags & SDL_RENDERER_SOFTWARE) return info.name ? info.name : "software";
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
    // The renderer's context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return {};
    const std::string text(reinterpret_cast<const char*>(name));
    return IsEmulatedGl(text) ? text : std::string();
}

// Which display a window is on, as far as the environment tells: the video driver and the
// display's name.
std::string DisplayName(const char* driver) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    return std::string(driver ? driver : "?") + " " + (wayland ? wayland : "") + "|" + (x ? x : "");
}

// The window manager's frame before it is known: a title bar of this height.
constexpr WindowFrame kFrameGuess{32, 0, 0, 0};
constexpr int kMinWidth = 180, kMinHeight = 320;

}  // namespace

std::unique_ptr<SdlRuntime> SdlRuntime::Open(const SdlRuntimeOptions& options, std::string* error) {
#if defined(__GLIBC__)
    // Rasters come and go in megabytes. glibc would otherwise raise its mmap threshold after
    // the first one is freed and keep the next ones in a heap it never gives back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("SDL could not start its video: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool noDisplay =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    std::unique_ptr<SdlRuntime> rt(new SdlRuntime());
    // On a screen, the window opens where all of it and its title bar can be seen.
    SDL_Rect free{};
    const bool fits =
        !noDisplay && SDL_GetDisplayUsableBounds(0, &free) == 0 && free.w > 0 && free.h > 0;
    const ScreenBox usable{free.x, free.y, free.w, free.h};
    ScreenBox place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height};
    if (fits) place = FitFirstWindow(options.width, options.height, usable, kFrameGuess);
    rt->window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!rt->window_) {
        if (error) *error = std::string("Could not open the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(rt->window_, kMinWidth, kMinHeight);
    // The emblem in the title bar and the task switcher (made at build time, see assets/).
    if (!options.assetDir.empty()) {
        if (SDL_Surface* icon = SDL_LoadBMP((options.assetDir + "/ui/window_icon.bmp").c_str())) {
            SDL_SetWindowIcon(rt->window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    // The real frame, where the window manager tells it: it has when the window is shown, and
    // SDL reads it with the window's first events (which stay queued for the first frame).
    WindowFrame frame;
    if (fits) SDL_PumpEvents();
    if (fits &&
        SDL_GetWindowBordersSize(rt->window_, &frame.top, &frame.left, &frame.bottom,
                                 &frame.right) == 0 &&
        (frame.top | frame.left | frame.bottom | frame.right) != 0) {
        const ScreenBox refit = FitFirstWindow(options.width, options.height, usable, frame);
        if (refit.w != place.w || refit.h != place.h)
            SDL_SetWindowSize(rt->window_, refit.w, refit.h);
        // Placed again even where the numbers are the same: a window manager may have put its
        // frame, not the window, where the window was asked to be.
        SDL_SetWindowPosition(rt->window_, refit.x, refit.y);
    }
    // Why the frames are drawn the way they are, said once in the log.
    std::string why;
    bool software = true;
    const RendererNote note(options.rendererNote);
    const std::string display = DisplayName(driver);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::string known;
    if (noDisplay)
        why = "no display";
    else if (options.renderer == RendererChoice::Software)
        why = "asked for";
    else if (options.renderer == RendererChoice::Auto && !HasGraphicsDevice())
        why = "no graphics device, so GL could only be emulated";
    else if (options.renderer == RendererChoice::Auto &&
             !(known = note.Emulated(display, now)).empty())
        why = "the accelerated renderer is " + known + ", emulated on the processor (found before)";
    else
        software = false;
    if (!software) {
        rt->renderer_ = SDL_CreateRenderer(rt->window_, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!rt->renderer_) {
            why = std::string("no accelerated renderer (") + SDL_GetError() + ")";
            software = true;
        } else if (options.renderer == RendererChoice::Auto) {
            const std::string emulated = EmulatedRenderer(rt->renderer_);
            if (!emulated.empty()) {
                SDL_DestroyRenderer(rt->renderer_);
                rt->renderer_ = nullptr;
                why = "the accelerated renderer is " + emulated + ", emulated on the processor";
                software = true;
                note.NoteEmulated(display, emulated, now);
            }
        }
    }
    if (software) {
        // Our painter draws into the window's own surface, which SDL must then show as it is:
        // without this hint it may put that surface behind a GL texture (an emulated GL, where
        // there is no graphics card), which costs far more than the drawing itself.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        rt->renderer_ = SDL_CreateRenderer(rt->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!rt->renderer_) {
        if (error) *error = std::string("Could not create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(rt->renderer_, &info);
    rt->rendererName_ = info.name ? info.name : "";
    rt->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    rt->waitsForInput_ = !noDisplay;
    Log::Debug(std::string("Drawing ") +
               (rt->software_ ? "with our own painter into the window's surface"
                              : "with SDL's " + rt->rendererName_ + " renderer") +
               " on video driver " + (driver ? driver : "?") + (why.empty() ? "" : ": " + why));

    // A software window is painted by our own routines, straight into its surface.
    if (rt->software_)
        rt->backEnd_ =
            std::make_unique<SoftwareBackEnd>(rt->window_, rt->renderer_, options.assetDir);
    else
        rt->backEnd_ = std::make_unique<HardwareBackEnd>(rt->renderer_, options.assetDir);
    SdlRenderer& painter = rt->backEnd_->renderer();
    rt->metrics_ = std::make_unique<SdlTextMetrics>(painter.texts());
    TextMetrics::SetCurrent(rt->metrics_.get());
    painter.SetLetterboxColor(options.letterbox);
    painter.sprites().SetDiskCache(options.rasterCache);
    painter.texts().SetDiskCache(options.rasterCache.empty() ? std::string()
                                                             : options.rasterCache + "/texts");
    rt->capture_ = std::make_unique<SdlScreenCapture>(rt->renderer_);
    rt->system_ = std::make_unique<SdlSystemBackend>();
    rt->UpdateScreen();
    ScreenCapture::SetCurrent(rt->capture_.get());
    SystemServices::SetBackend(rt->system_.get());
    return rt;
}

SdlRuntime::~SdlRuntime() {
    if (capture_ && &ScreenCapture::Current() == capture_.get()) ScreenCapture::SetCurrent(nullptr);
    if (system_ && &SystemServices::Backend() == system_.get()) SystemServices::SetBackend(nullptr);
    system_.reset();
    metrics_.reset();
    backEnd_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlRuntime::UpdateScreen() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    viewport_ = Viewport(pw, ph);
    input_.SetScreen(viewport_, ww > 0 ? static_cast<float>(pw) / ww : 1.f,
                     wh > 0 ? static_cast<float>(ph) / wh : 1.f);
    backEnd_->Resized(pw, ph);
    capture_->SetFrameTexture(backEnd_->frameTexture());
}

const SdlRenderer& SdlRuntime::renderer() const {
    return backEnd_->renderer();
}

SdlRenderer& SdlRuntime::renderer() {
    return backEnd_->renderer();
}

bool SdlRuntime::PumpEvents(Scene& scene) {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateScreen();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input_.Release(scene);
                        scene.QueueFocusLost();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized_ = true;
                        scene.QueueFocusLost();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        minimized_ = false;
                        backEnd_->Invalidate();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        backEnd_->Invalidate();
                        break;
                    default:
                        break;
                }
                break;
            // A phone port sends these when the app leaves the screen: the same path as a
            // desktop window losing the focus.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                input_.Release(scene);
                scene.QueueFocusLost();
                break;
            case SDL_RENDER_DEVICE_RESET:
            case SDL_RENDER_TARGETS_RESET:
                backEnd_->Reset(e.type == SDL_RENDER_DEVICE_RESET);
                capture_->SetFrameTexture(backEnd_->frameTexture());
                break;
            default:
                input_.Handle(e, scene);
                break;
        }
    }
    input_.Flush(scene);
    return open;
}

void SdlRuntime::DrawFrame(Scene& scene) {
    if (minimized_) return;
    const auto collect = [this, &scene](int lowestOrder) -> const std::vector<DrawItem>& {
        scene.CollectDrawList(drawList_, lowestOrder);
        return drawList_;
    };
    if (!backEnd_->Draw(collect, viewport_)) return;
    painted_ = true;
    ++framesPainted_;
    if (backEnd_->paintedInPart()) ++partialPaints_;
}

bool SdlRuntime::Frame(Scene& scene, float delta, bool draw) {
    // Text input (and a phone's keyboard, and an input method) only while a field takes it.
    if (InputField::AnyFocused() != textInput_) {
        textInput_ = InputField::AnyFocused();
        if (textInput_)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    // An input method's candidate window opens below the field being typed into.
    if (const InputField* field = InputField::Focused(); field && field->node().hasRect()) {
        const Vec2 half = Viewport::CanvasToWorld(field->node().RectSize()) / 2.f;
        const Vec2 centre = field->node().position();
        const Vec2 topLeft = viewport_.WorldToScreen({centre.x - half.x, centre.y + half.y});
        const Vec2 bottomRight = viewport_.WorldToScreen({centre.x + half.x, centre.y - half.y});
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &pw, &ph);
        const float sx = pw > 0 ? static_cast<float>(ww) / pw : 1,
                    sy = ph > 0 ? static_cast<float>(wh) / ph : 1;
        SDL_Rect box{static_cast<int>(topLeft.x * sx), static_cast<int>(topLeft.y * sy),
                     static_cast<int>((bottomRight.x - topLeft.x) * sx),
                     static_cast<int>((bottomRight.y - topLeft.y) * sy)};
        if (box.x != imeBox_.x || box.y != imeBox_.y || box.w != imeBox_.w || box.h != imeBox_.h) {
            imeBox_ = {box.x, box.y, box.w, box.h};
            SDL_SetTextInputRect(&box);
        }
    }
    if (!PumpEvents(scene)) return false;
    HttpClient::Current().Poll();
    AudioDevice::Current().Poll();
    painted_ = false;
    if (draw) scene.onDraw = [this, &scene] { DrawFrame(scene); };
    scene.Step(delta);
    scene.onDraw = nullptr;
    // Presented after the end-of-frame routines, which may still read the frame (captures).
    if (painted_) backEnd_->Present();
    return true;
}

double SdlRuntime::NextFrameIn(int quietFrames, int targetFrameRate, double secondsToNextTimer) {
    const int target = std::max(1, targetFrameRate);
    if (quietFrames < kIdleAfterFrames) return 1.0 / target;
    // Never sooner than a frame at the target rate: a routine that waits no time at all in a
    // loop is stepped as often as on a busy screen, not in a spin.
    return std::clamp(secondsToNextTimer, 1.0 / target, 1.0 / std::min(kIdleFrameRate, target));
}

}  // namespace dl
