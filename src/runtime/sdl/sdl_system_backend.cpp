/*
 * Opens links, saves shared files and plays vibrations on a desktop through SDL. A shared file is
 * copied under a dated name into the folder that SharedFolder derives from the environment and the
 * desktop's own settings; then that folder is opened and the callback gets the outcome. The haptic
 * device is opened by the first vibration and kept until the destructor closes it.
 */
#include "runtime/sdl/sdl_system_backend.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/log.h"
#include "platform/services/url_escape.h"
#include "platform/services/user_folders.h"

namespace dl {

// The device is closed before the subsystem it belongs to. Both checks are needed: Vibrate may
// never have run, or may have started the subsystem and found no usable device.
SdlSystemBackend::~SdlSystemBackend() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (hapticReady_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool SdlSystemBackend::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

namespace {

// The desktop's pictures folder: XDG_PICTURES_DIR, else its line in user-dirs.dirs (written by
// xdg-user-dirs, in the player's language: "$HOME/Bilder"), else ~/Pictures.
std::string PicturesFolder(const std::string& home) {
    if (const char* set = std::getenv("XDG_PICTURES_DIR"); set && set[0] == '/') return set;
    if (home.empty()) return {};  // never the current folder
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs =
        (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream file(dirs);
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(file, line);) {
        // The size check rejects a line that stops right after the key: its last character is the
        // key's own opening quote, not a closing one.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With a home of /home/a, "$HOME/Bilder" loses its first five characters and becomes
        // /home/a/Bilder.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // "$HOME/" alone means the home folder itself: the pictures are not set apart.
        if (!value.empty() && value[0] == '/' && value != home && value != home + "/") return value;
    }
    return home + "/Pictures";
}

}  // namespace

std::string SdlSystemBackend::SharedFolder() {
    const std::string pictures = PicturesFolder(UserFolders::Home());
    return pictures.empty() ? pictures : pictures + "/Doublane";
}

void SdlSystemBackend::ShareFile(const std::string& path, const std::string&, const std::string&,
                                 ShareCallback done) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = SharedFolder();
    if (folder.empty()) {
        Log::Warning("No pictures folder to save the shared file in (no HOME or passwd entry)");
        if (done) done(false, "there is no pictures folder (no home folder is set)");
        return;
    }
    fs::create_directories(folder, ec);
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    const fs::path target =
        folder / (std::string("Doublane ") + stamp + fs::path(path).extension().string());
    // When the folder could not be made the copy is skipped, so ec still holds that first error
    // for the report below.
    if (!ec) fs::copy_file(path, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        Log::Warning("Could not save the shared file: " + ec.message());
        if (done) done(false, ec.message());
        return;
    }
    Log::Debug("Shared file saved as " + target.string());
    // Show where it went; a desktop without a file manager just does not open one.
    std::string url = "file://";
    for (const auto& part : folder) {
        if (part == "/") continue;
        url.append("/").append(UrlEscape(part.string()));
    }
    SDL_OpenURL(url.c_str());
    if (done) done(true, target.string());
}

void SdlSystemBackend::Vibrate(int milliseconds) {
    if (!hapticTried_) {
        // Set before the attempt, so a machine without haptics is probed once and not at each
        // call.
        hapticTried_ = true;
        hapticReady_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        if (hapticReady_ && SDL_NumHaptics() > 0) {
            haptic_ = SDL_HapticOpen(0);
            // A device that cannot rumble is closed again, so a non-null haptic_ means one that is
            // ready to play.
            if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
        }
    }
    if (haptic_ && SDL_HapticRumblePlay(haptic_, 0.6f, static_cast<Uint32>(milliseconds)) == 0)
        return;
    Log::Debug("Vibrate: " + std::to_string(milliseconds) + " ms");
}

}  // namespace dl
