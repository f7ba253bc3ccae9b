#include "app/asset_locator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace dl {

namespace {

bool HoldsAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(dir / "ui" / "panel.svg", ec);
}

}  // namespace

std::string ExecutableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string FindAssetDir(const std::string& builtIn) {
    if (const char* env = std::getenv("DOUBLANE_ASSET_DIR"); env && *env && HoldsAssets(env))
        return env;
    if (const std::string exeDir = ExecutableDir(); !exeDir.empty()) {
        const std::filesystem::path installed =
            std::filesystem::path(exeDir) / ".." / "share" / "doublane" / "assets";
        if (HoldsAssets(installed)) return installed.lexically_normal().string();
    }
    return builtIn;
}

}  // namespace dl
