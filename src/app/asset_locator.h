#pragma once
// Where the game's assets (sprites, font, sounds) are: the one place that decides it, for a game
// run from its build tree and for an installed one.

#include <string>

namespace dl {

class AssetLocator {
public:
    struct Places {
        std::string executable;   // this program's own path (/proc/self/exe)
        std::string buildTree;    // <build>/assets, where the build puts them
        std::string installed;    // relative to the prefix, "share/games/doublane"
        std::string prefix;       // the configured install prefix, e.g. "/usr/local"
        std::string environment;  // $DOUBLANE_ASSET_DIR (a developer's or a packager's override)
    };

    // The first folder that holds the assets (it has the game's font), in this order: the
    // environment's; the installed one beside the executable (<exe>/../share/games/doublane,
    // so a copied or moved prefix works); the build tree's; the configured prefix's. The build
    // tree's when none does (the game then runs without pictures or sound and says so).
    static std::string Find(const Places& places);
    // Find() for this process, from the folders the build configured.
    static std::string ForThisProgram(const std::string& buildTree, const std::string& installed,
                                      const std::string& prefix);
    // The folder of the running executable, or empty where it cannot be known.
    static std::string ExecutableDir();
};

}  // namespace dl
