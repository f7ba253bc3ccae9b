// Screenshot sharing: the frame just drawn lands in "shared img.png" in the cache folder and goes
// to the share target, whose result is logged; a failed capture shares nothing.
#include "menus/share_manager.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/services/screen_capture.h"
#include "platform/services/system_services.h"
#include "platform/ui/image.h"
#include "runtime/headless/headless_runtime.h"
#include "runtime/sdl/sdl_renderer.h"
#include "runtime/sdl/sdl_screen_capture.h"

namespace dl::test {
namespace {

namespace fs = std::filesystem;

// A private cache folder for the test, through XDG_CACHE_HOME.
class CacheHome {
public:
    // mkdtemp fills in the six X's in place, which is why the pattern is a mutable string. dir_ is
    // set only once the folder exists and stays empty on failure.
    CacheHome() {
        std::string pattern = (fs::temp_directory_path() / "doublane-share-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // hadOld_ tells a variable that was unset from one that was set but empty, so the
        // destructor can restore either state.
        if (const char* old = std::getenv("XDG_CACHE_HOME")) old_ = old, hadOld_ = true;
        setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
    }
    ~CacheHome() {
        if (hadOld_)
            setenv("XDG_CACHE_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        // The overload taking an error_code reports a failed removal there instead of throwing out
        // of a destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_, old_;
    bool hadOld_ = false;
};

// The real capture of the desktop runtime, reading a software renderer that paints the scene.
class SoftwareScreen {
public:
    static constexpr int kWidth = 108, kHeight = 192;
    // Builds surface, renderer, painter and capture in that order, each needing the one before.
    // The draw callback keeps this pointer, so the scene must not be drawn once this object is
    // gone.
    explicit SoftwareScreen(Scene& scene) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        // On failure no capture is installed and no callback is set; tests must check ok() before
        // they step.
        if (!renderer_) return;
        painter_ = std::make_unique<SdlRenderer>(renderer_, DOUBLANE_ASSET_DIR);
        capture_ = std::make_unique<SdlScreenCapture>(renderer_);
        ScreenCapture::SetCurrent(capture_.get());
        scene.onDraw = [this, &scene] {
            painter_->Draw(scene.CollectDrawList(), Viewport(kWidth, kHeight));
        };
    }
    // Undoes the constructor backwards: the current capture is cleared before it is destroyed,
    // painter and capture go before the renderer they were given, and the renderer goes before the
    // surface it draws into.
    ~SoftwareScreen() {
        ScreenCapture::SetCurrent(nullptr);
        capture_.reset();
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return renderer_ != nullptr; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> painter_;
    std::unique_ptr<SdlScreenCapture> capture_;
};

struct Pixel {
    int r, g, b;
};

// Width, height and the centre pixel of a PNG; width 0 when it cannot be read.
struct PngInfo {
    int width = 0, height = 0;
    Pixel centre{0, 0, 0};
};
// Converts whatever format was loaded to RGBA32, whose bytes lie in the order r, g, b, a on any
// platform. The centre is found through pitch, since rows may be padded: for 108 by 192 it is row
// 96, byte 54 * 4 = 216 of that row.
PngInfo ReadPng(const std::string& path) {
    PngInfo info;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return info;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return info;
    info.width = rgba->w;
    info.height = rgba->h;
    const auto* p =
        static_cast<const uint8_t*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4;
    info.centre = {p[0], p[1], p[2]};
    SDL_FreeSurface(rgba);
    return info;
}

// Member order matters: cache comes first so that XDG_CACHE_HOME points at the private folder
// before scene and runtime exist, and is restored only after both are destroyed.
class ShareManagerTest : public ::testing::Test {
protected:
    ShareManagerTest() {
        Node& canvas = scene.CreateCanvas("Canvas", 0);
        Node& fill = canvas.AddChild("Backdrop");
        fill.MakeRect({0, 0}).rect().Stretch();
        backdrop = &fill.Add<Image>(Color::Rgba(255, 0, 0));
        share = &scene.CreateNode("ShareManager").Add<ShareManager>();
    }

    CacheHome cache;
    Scene scene;
    HeadlessRuntime runtime{scene};
    Image* backdrop = nullptr;
    ShareManager* share = nullptr;
};

TEST_F(ShareManagerTest, SharesAPngOfTheFrameDrawnAfterTheRequest) {
    SoftwareScreen screen(scene);
    ASSERT_TRUE(screen.ok()) << SDL_GetError();
    // Leaves a red frame behind, so a capture that took the previous frame would show r near 255
    // and fail the colour checks.
    runtime.Step();  // a red frame

    share->Share();
    EXPECT_TRUE(SystemServices::Shares().empty());  // nothing before the frame is drawn
    // The colour changes after the request: a capture made inside Share() itself would still be
    // red.
    backdrop->color = Color::Rgba(0, 200, 0);       // what this frame will show
    runtime.Step();

    const std::string path = cache.dir() + "/doublane/shared img.png";
    EXPECT_EQ(ShareManager::SharedImagePath(), path);
    const PngInfo png = ReadPng(path);
    ASSERT_EQ(png.width, SoftwareScreen::kWidth);
    EXPECT_EQ(png.height, SoftwareScreen::kHeight);
    // A tolerance of 8 leaves room for rounding in drawing: green passes from 192 to 208.
    EXPECT_NEAR(png.centre.r, 0, 8);
    EXPECT_NEAR(png.centre.g, 200, 8);

    // Asserted, not just expected, because the lines below index the first entry.
    ASSERT_EQ(SystemServices::Shares().size(), 1u);
    EXPECT_EQ(SystemServices::Shares()[0].path, path);
    EXPECT_EQ(SystemServices::Shares()[0].subject, "Subject goes here");
    EXPECT_EQ(SystemServices::Shares()[0].text, "Hello world!");
    EXPECT_TRUE(runtime.Logged("Share result: Shared, selected app: Saved"));

    // The next share replaces the file.
    backdrop->color = Color::Rgba(0, 0, 255);
    share->Share();
    runtime.Step();
    EXPECT_NEAR(ReadPng(path).centre.b, 255, 8);
    EXPECT_EQ(SystemServices::Shares().size(), 2u);
}

TEST(ShareNoticeTest, SaysWhereTheScreenshotWentOrWhyNot) {
    // This path is expected in full, so it has to lie outside the HOME of whoever runs the tests.
    EXPECT_EQ(ShareManager::ShareNotice(true, "/home/ana/Pictures/Doublane/Doublane 1.png"),
              "Screenshot saved as /home/ana/Pictures/Doublane/Doublane 1.png");
    // With HOME unset or empty there is nothing to shorten, and the case is skipped.
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(ShareManager::ShareNotice(true, std::string(home) + "/Pictures/a.png"),
                  "Screenshot saved as ~/Pictures/a.png");
    }
    EXPECT_EQ(ShareManager::ShareNotice(true, "Doublane 1.png"),
              "Screenshot saved as Doublane 1.png");
    EXPECT_EQ(ShareManager::ShareNotice(true, "Mail"), "Screenshot shared.");
    EXPECT_EQ(ShareManager::ShareNotice(false, "No room left"),
              "The screenshot could not be saved: No room left");
}

// A share target that fails.
class RefusingBackend : public SystemBackend {
public:
    bool OpenUrl(const std::string&) override { return false; }
    // Answers inside the call, so the result is there before ShareFile returns.
    void ShareFile(const std::string&, const std::string&, const std::string&,
                   ShareCallback done) override {
        done(false, "No room left");
    }
    void Vibrate(int) override {}
};

TEST_F(ShareManagerTest, AFailedShareIsLoggedWithItsReason) {
    SoftwareScreen screen(scene);
    ASSERT_TRUE(screen.ok()) << SDL_GetError();
    RefusingBackend refusing;
    SystemServices::SetBackend(&refusing);
    share->Share();
    runtime.Step();
    // The backend is a local, so it is unhooked before it goes out of scope. It has to stay set
    // through Step(), which is when the share takes place.
    SystemServices::SetBackend(nullptr);
    EXPECT_TRUE(runtime.Logged("Share result: NotShared, selected app: No room left"));
}

// A capture that cannot read the screen.
class BrokenCapture : public ScreenCapture {
public:
    // Writes nothing, so a file already at the path stays as it was.
    bool CaptureToPng(const std::string&) override { return false; }
};

TEST_F(ShareManagerTest, AFailedCaptureSharesNothingNotEvenAnOlderScreenshot) {
    const std::string path = ShareManager::SharedImagePath();
    // An ofstream does not create folders, and nothing has been shared yet in this fresh cache.
    fs::create_directories(fs::path(path).parent_path());
    { std::ofstream(path) << "an older screenshot"; }
    BrokenCapture broken;
    ScreenCapture::SetCurrent(&broken);
    share->Share();
    runtime.Step();
    ScreenCapture::SetCurrent(nullptr);
    // The older file is still on disk, so a share decided by the file's existence alone would
    // leave one entry here.
    EXPECT_TRUE(SystemServices::Shares().empty());
    EXPECT_FALSE(runtime.Logged("Share result"));
    EXPECT_TRUE(runtime.Logged("nothing shared"));
}

}  // namespace
}  // namespace dl::test
