// The browser build's system services: a URL (store page, privacy page, mailto) opens in a new
// tab, a shared file is handed to the browser as a download, vibration goes to the page's
// navigator.vibrate where it has one. Replaces runtime/sdl/sdl_system_backend.cpp.
#include "runtime/sdl/sdl_system_backend.h"

#include <emscripten.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/services/log.h"

namespace dl {

SdlSystemBackend::~SdlSystemBackend() = default;

bool SdlSystemBackend::OpenUrl(const std::string& url) {
    // The browser lets a page open a tab shortly after the player's tap, which is when the
    // game's buttons call this; a blocked one is a warning, as a failed open is on the desktop.
    const int opened = EM_ASM_INT(
        {
            var tab = window.open(UTF8ToString($0), '_blank');
            if (!tab) return 0;
            tab.opener = null;
            return 1;
        },
        url.c_str());
    if (!opened) Log::Warning("Could not open " + url + ": the browser blocked the new tab");
    return opened != 0;
}

// The page has no folder of the player's to save into: the browser's downloads are it.
std::string SdlSystemBackend::SharedFolder() {
    return {};
}

void SdlSystemBackend::ShareFile(const std::string& path, const std::string&, const std::string&,
                                 ShareCallback done) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    const std::string name =
        std::string("Doublane ") + stamp + std::filesystem::path(path).extension().string();
    // The file's bytes as a download link the page clicks; the browser then saves it.
    const int saved = EM_ASM_INT(
        {
            try {
                var data = FS.readFile(UTF8ToString($0));
                var name = UTF8ToString($1);
                var options = new Object();
                options.type = name.slice(-4).toLowerCase() == '.png' ? 'image/png' : '';
                var link = document.createElement('a');
                link.href = URL.createObjectURL(new Blob([data], options));
                link.download = name;
                link.style.display = 'none';
                document.body.appendChild(link);
                link.click();
                link.remove();
                setTimeout(
                    function() { URL.revokeObjectURL(link.href); }, 60000);
                return 1;
            } catch (error) {
                console.warn('doublane: the download could not start: ' + error);
                return 0;
            }
        },
        path.c_str(), name.c_str());
    if (!saved) {
        Log::Warning("Could not hand " + path + " to the browser");
        if (done) done(false, "the browser did not take the file");
        return;
    }
    Log::Debug("Shared file offered as the download " + name);
    if (done) done(true, name);
}

void SdlSystemBackend::Vibrate(int milliseconds) {
    // Browsers refuse to vibrate (with an error in the console) before the player's first tap:
    // the page asks only after one.
    const int buzzed = EM_ASM_INT(
        {
            const tapped = !navigator.userActivation || navigator.userActivation.hasBeenActive;
            return tapped && navigator.vibrate && navigator.vibrate($0) ? 1 : 0;
        },
        milliseconds);
    if (!buzzed) Log::Debug("Vibrate: " + std::to_string(milliseconds) + " ms");
}

}  // namespace dl
