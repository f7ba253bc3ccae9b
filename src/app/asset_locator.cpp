/*
 * Finds the asset folder by probing candidate folders for the font file. ForThisProgram gathers
 * the places from the process, the environment and the build's settings, and Find turns them into
 * an ordered list and takes the first that passes HoldsAssets. The file system look-ups use error
 * codes, so a failed one moves on to the next candidate instead of throwing.
 */
#include "app/asset_locator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "runtime/sdl/sdl_renderer.h"

namespace dl {

namespace {

// The empty test matters: an empty folder joined with the font's name would be looked up in the
// current directory.
bool HoldsAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(dir / SdlRenderer::kFontFile, ec);
}

}  // namespace

std::string AssetLocator::ExecutableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string AssetLocator::Find(const Places& places) {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (!places.environment.empty()) candidates.push_back(places.environment);
    // The first parent_path drops the file name and the second the bin folder: /opt/game/bin/app
    // leads to /opt/game, then the installed path is added.
    if (!places.executable.empty() && !places.installed.empty())
        candidates.push_back(fs::path(places.executable).parent_path().parent_path() /
                             places.installed);
    candidates.push_back(places.buildTree);
    if (!places.prefix.empty() && !places.installed.empty())
        candidates.push_back(fs::path(places.prefix) / places.installed);
    for (const fs::path& dir : candidates)
        if (HoldsAssets(dir)) return dir.lexically_normal().string();
    return places.buildTree;
}

std::string AssetLocator::ForThisProgram(const std::string& buildTree, const std::string& installed,
                                         const std::string& prefix) {
    Places places;
    std::error_code ec;
    // A failed read gives an empty string, which makes Find leave out the folder beside the
    // executable.
    places.executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    places.buildTree = buildTree;
    places.installed = installed;
    places.prefix = prefix;
    if (const char* env = std::getenv("DOUBLANE_ASSET_DIR")) places.environment = env;
    return Find(places);
}

}  // namespace dl
