#pragma once
// Finds the game's asset folder (sprites, font, sounds), the one place that knows where a built
// or an installed game keeps them.

#include <string>

namespace dl {

class AssetLocator {
public:
    // Where the game's data lives below an install prefix (share/doublane).
    struct Places {
        std::string executable;   // this program's own path (/proc/self/exe)
        std::string buildTree;    // <build>/assets, where the build puts them
        std::string installed;    // relative to the prefix, e.g. "share/doublane"
        std::string prefix;       // the configured install prefix, e.g. "/usr/local"
        std::string environment;  // $DOUBLANE_ASSET_DIR, when set: always wins
    };

    // The first folder that holds the game's font, in this order: the environment's, the
    // installed one next to the executable (<exe>/../share/doublane, so a moved prefix works),
    // the build tree's, the configured prefix's. The build tree's when none does (the game then
    // says which assets are missing).
    static std::string Find(const Places& places);
    // Find() for this process, from the folders the build configured.
    static std::string ForThisProgram(const std::string& buildTree, const std::string& installed,
                                      const std::string& prefix);
};

}  // namespace dl
