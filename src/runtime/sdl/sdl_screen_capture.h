#pragma once
// Screen capture from an SDL renderer: reads the last drawn frame and writes it as an RGB PNG.

#include <string>

#include "platform/services/screen_capture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace dl {

// The frame is read from the texture the runtime draws each frame into (it keeps its pixels
// after the window is presented), or from the renderer's output when there is none.
class SdlScreenCapture : public ScreenCapture {
public:
    explicit SdlScreenCapture(SDL_Renderer* renderer) : renderer_(renderer) {}

    void SetFrameTexture(SDL_Texture* frame) { frame_ = frame; }
    bool CaptureToPng(const std::string& path) override;

    // Writes through a temporary file beside path and renames it over, so a reader never sees
    // half a picture and a failed write leaves the old file in place.
    static bool WritePng(SDL_Surface* surface, const std::string& path);

private:
    SDL_Renderer* renderer_;
    SDL_Texture* frame_ = nullptr;
};

}  // namespace dl
