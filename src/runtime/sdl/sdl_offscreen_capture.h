#pragma once
// Screen capture for a run without a window: paints the scene's current draw list with the SDL
// software renderer into a picture of a window's size and writes it as a PNG.

#include <memory>
#include <string>

#include "platform/core/geometry.h"
#include "platform/services/screen_capture.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace dl {

class Scene;
class SdlRenderer;

// Needs no display and no video driver: the software renderer draws into memory with the same
// painter as the window, so the picture is what a window of that size shows.
class SdlOffscreenCapture : public ScreenCapture {
public:
    SdlOffscreenCapture(const Scene& scene, int width, int height, std::string assetDir,
                        Color letterbox = {0, 0, 0, 1});
    ~SdlOffscreenCapture() override;
    SdlOffscreenCapture(const SdlOffscreenCapture&) = delete;
    SdlOffscreenCapture& operator=(const SdlOffscreenCapture&) = delete;

    bool CaptureToPng(const std::string& path) override;

private:
    bool Ready();

    const Scene& scene_;
    int width_, height_;
    std::string assetDir_;
    Color letterbox_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> painter_;
};

}  // namespace dl
