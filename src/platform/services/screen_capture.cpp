#include "platform/services/screen_capture.h"

#include "platform/services/log.h"

namespace dl {

namespace {

// Until a runtime that draws provides a capture, asking for one fails visibly.
class NoScreenCapture : public ScreenCapture {
public:
    bool CaptureToPng(const std::string& path) override {
        Log::Warning("No screen capture available; " + path + " not written");
        return false;
    }
};

ScreenCapture* current = nullptr;

}  // namespace

ScreenCapture::~ScreenCapture() {
    if (current == this) current = nullptr;
}

ScreenCapture& ScreenCapture::Current() {
    static NoScreenCapture none;
    return current ? *current : none;
}

void ScreenCapture::SetCurrent(ScreenCapture* capture) {
    current = capture;
}

}  // namespace dl
