#pragma once
// Capture of the drawn screen into a PNG file; the runtime that draws provides it.

#include <string>

namespace dl {

class ScreenCapture {
public:
    virtual ~ScreenCapture();  // a destroyed current capture stops being current
    // Writes the last drawn frame (RGB) to path, replacing any file there. False on failure.
    virtual bool CaptureToPng(const std::string& path) = 0;

    // Class-wide capture; until the runtime sets one, every capture fails with a warning line.
    static ScreenCapture& Current();
    static void SetCurrent(ScreenCapture* capture);  // nullptr restores that default
};

}  // namespace dl
