#pragma once
// What the operating system does for SystemServices: open URLs, share files, vibrate.

#include <functional>
#include <string>

namespace dl {

using ShareCallback = std::function<void(bool ok, const std::string& result)>;

// The SDL runtime installs its own (SDL_OpenURL and friends); the default one only logs.
class SystemBackend {
public:
    virtual ~SystemBackend();  // a destroyed installed backend is uninstalled
    virtual bool OpenUrl(const std::string& url) = 0;
    // Calls done exactly once, possibly before returning.
    virtual void ShareFile(const std::string& path, const std::string& subject,
                           const std::string& text, ShareCallback done) = 0;
    virtual void Vibrate(int milliseconds) = 0;
    // The system clipboard's text; this default keeps it inside the game.
    virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }
    virtual std::string ClipboardText() { return clipboard_; }

private:
    std::string clipboard_;
};

}  // namespace dl
