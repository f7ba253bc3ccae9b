#pragma once
// The desktop's system services through SDL: URLs in the browser or mail client, a shared
// screenshot saved to the pictures folder and shown, vibration through haptics where present.
// The browser build has its own (runtime/web/sdl_system_backend.cpp): new tabs, downloads.

#include <string>

#include "platform/services/system_backend.h"

typedef struct _SDL_Haptic SDL_Haptic;

namespace dl {

class SdlSystemBackend : public SystemBackend {
public:
    SdlSystemBackend() = default;
    ~SdlSystemBackend() override;
    SdlSystemBackend(const SdlSystemBackend&) = delete;
    SdlSystemBackend& operator=(const SdlSystemBackend&) = delete;

    bool OpenUrl(const std::string& url) override;
    // A desktop has no share sheet: the file is copied to Doublane in the pictures folder
    // (XDG_PICTURES_DIR, as user-dirs.dirs names it, else ~/Pictures) under a dated
    // name, the folder is shown, and done gets (true, "Saved") or (false, the reason).
    void ShareFile(const std::string& path, const std::string& subject, const std::string& text,
                   ShareCallback done) override;
    void Vibrate(int milliseconds) override;
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;

    static std::string SharedFolder();

private:
    // The browser build (runtime/web/sdl_system_backend.cpp) has no haptics device to open.
    [[maybe_unused]] SDL_Haptic* haptic_ = nullptr;
    [[maybe_unused]] bool hapticTried_ = false;
    [[maybe_unused]] bool hapticReady_ = false;
};

}  // namespace dl
