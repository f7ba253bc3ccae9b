#pragma once
// Frames painted by our own painter straight into the window's surface, where only the boxes
// painted are sent to the screen: the way without a graphics card (or an emulated one), and
// without a display at all, so that a screenshot taken offscreen shows what a window would.

#include <string>
#include <vector>

#include "runtime/sdl/frame_back_end.h"
#include "runtime/sdl/underlay_painter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;

namespace dl {

class SoftwareBackEnd : public FrameBackEnd {
public:
    // renderer: SDL's software renderer of the window, for what our painter cannot paint itself.
    SoftwareBackEnd(SDL_Window* window, SDL_Renderer* renderer, const std::string& assetDir);

    void Present() override;
    void Resized(int pixelWidth, int pixelHeight) override;
    void Reset(bool allTextures) override;
    int64_t underlaysRestored() const override { return underlays_.restores(); }
    size_t underlayBytes() const override { return underlays_.bytes(); }

protected:
    bool KeepsPixels() const override { return true; }
    SdlRenderer::BoxPainter* BoxesFor(const std::vector<char>& steady) override;

private:
    SDL_Window* window_;
    SDL_Renderer* sdl_;
    int width_ = 0, height_ = 0;
    std::vector<SDL_Rect> shownBoxes_;
    UnderlayPainter underlays_;
};

}  // namespace dl
