/*
 * Finds an absolute base folder from the environment first and the passwd database second, then
 * joins the game's path onto it as text, without touching the disk.
 */
#include "platform/services/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace dl {

namespace {

bool Absolute(const char* path) {
    return path && path[0] == '/';
}

// The result points into storage owned by getpwuid, which a later passwd lookup may overwrite, so
// copy it before then.
const char* PasswdHome() {
    const passwd* pw = getpwuid(getuid());
    return pw ? pw->pw_dir : nullptr;
}

}  // namespace

std::string UserFolders::Home() {
    if (const char* home = std::getenv("HOME"); Absolute(home)) return home;
    if (const char* home = PasswdHome(); Absolute(home)) return home;
    return {};
}

std::string UserFolders::GameFolder(const char* variable, const std::string& underHome) {
    return Choose(std::getenv(variable), std::getenv("HOME"), PasswdHome(), underHome);
}

std::string UserFolders::Choose(const char* xdgValue, const char* homeValue, const char* passwdHome,
                                const std::string& underHome) {
    // underHome plays no part here: "/x" gives "/x/doublane", whereas home "/h" with ".cache"
    // gives "/h/.cache/doublane".
    if (Absolute(xdgValue)) return std::string(xdgValue) + "/doublane";
    const char* home = Absolute(homeValue)    ? homeValue
                       : Absolute(passwdHome) ? passwdHome
                                              : nullptr;
    if (!home) return {};
    return std::string(home) + "/" + underHome + "/doublane";
}

}  // namespace dl
