#include "menus/share_manager.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "menus/loading_manager.h"
#include "platform/services/log.h"
#include "platform/services/screen_capture.h"
#include "platform/services/system_services.h"

namespace dl {

std::string ShareManager::SharedImagePath() {
    const std::string cache = SystemServices::CacheDir();
    return cache.empty() ? cache : (std::filesystem::path(cache) / kFileName).string();
}

std::string ShareManager::ShareNotice(bool ok, const std::string& result) {
    if (!ok) return "The screenshot could not be saved: " + result;
    // A file: a path, or a bare file name (the browser's download, which lands wherever its
    // downloads go).
    const bool file = result.find('/') != std::string::npos ||
                      (result.size() > 4 && result.compare(result.size() - 4, 4, ".png") == 0);
    if (file) {
        // A file under the home folder reads as ~/...: shorter, and what a player types.
        const char* home = std::getenv("HOME");
        const std::string root = home && *home ? std::string(home) + "/" : std::string();
        if (!root.empty() && result.rfind(root, 0) == 0)
            return "Screenshot saved as ~/" + result.substr(root.size());
        return "Screenshot saved as " + result;
    }
    return "Screenshot shared.";
}

void ShareManager::Share() {
    StartRoutine(TakeScreenshotAndShare());
}

Routine ShareManager::TakeScreenshotAndShare() {
    co_await EndOfFrame{};

    const std::string path = SharedImagePath();
    if (path.empty()) {
        if (LoadingManager* overlay = LoadingManager::instance)
            overlay->DoShowNotice(ShareNotice(false, "there is no folder to keep it in"));
        co_return;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) {
        Log::Warning("Could not create the cache folder for the screenshot: " + ec.message());
        co_return;
    }
    if (!ScreenCapture::Current().CaptureToPng(path)) {
        Log::Warning("Screenshot not taken; nothing shared");
        co_return;
    }

    // The platform reports success and a short result text; the text names where the file
    // went (on the desktop the folder it was saved to is shown), which is the chosen target.
    SystemServices::ShareFile(path, kSubject, kText, [](bool ok, const std::string& target) {
        Log::Debug(std::string("Share result: ") + (ok ? "Shared" : "NotShared") +
                   ", selected app: " + target);
        if (LoadingManager* overlay = LoadingManager::instance)
            overlay->DoShowNotice(ShareNotice(ok, target));
    });
}

}  // namespace dl
