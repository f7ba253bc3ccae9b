#pragma once
// Which way a window's frames are drawn: SDL's accelerated renderer on a real graphics device,
// our own software painter straight into the window's surface where there is none, or where
// the "accelerated" renderer is OpenGL emulated on the processor (Mesa's llvmpipe on a VM, a
// remote desktop, Xvfb), which costs many times what our painter does.

#include <string>
#include <string_view>

namespace dl {

enum class RendererChoice {
    Auto,      // by what the machine has
    Software,  // always our painter
    Hardware,  // SDL's accelerated renderer whatever it is, our painter only when there is none
};

// "auto", "software" or "hardware"; false for anything else.
bool ParseRendererChoice(std::string_view text, RendererChoice& out);

// Whether a GL_RENDERER string names a rasteriser that runs on the processor.
bool IsEmulatedGl(std::string_view glRenderer);

// Whether the machine has a graphics device an accelerated renderer could use. On Linux that is
// a node under devRoot ("/dev"): a DRM card or render node, or NVIDIA's own; without one, GL can
// only be emulated. Elsewhere there always is one.
bool HasGraphicsDevice(const std::string& devRoot = "/dev");

}  // namespace dl
