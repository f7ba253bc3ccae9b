#pragma once
// Frames drawn by SDL's accelerated renderer into a texture of their own, which keeps the last
// frame's pixels (a back buffer does not) and is then copied to the window, vsynced.

#include <string>

#include "runtime/sdl/frame_back_end.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace dl {

class HardwareBackEnd : public FrameBackEnd {
public:
    HardwareBackEnd(SDL_Renderer* renderer, const std::string& assetDir);
    ~HardwareBackEnd() override;

    void Present() override;
    void Resized(int pixelWidth, int pixelHeight) override;
    void Reset(bool allTextures) override;
    SDL_Texture* frameTexture() const override { return frame_; }

protected:
    void BeginPaint() override;
    void EndPaint() override;
    // Without its frame texture, every frame is drawn whole.
    bool KeepsPixels() const override { return frame_ != nullptr; }

private:
    void MakeFrame(int pixelWidth, int pixelHeight);

    SDL_Renderer* sdl_;
    SDL_Texture* frame_ = nullptr;
    int frameW_ = 0, frameH_ = 0;
};

}  // namespace dl
