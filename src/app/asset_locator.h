#pragma once
// Where the game's assets (sprites, font, sounds) are: the one place that decides it.

#include <string>

namespace dl {

// In this order, the first folder that holds the assets (it has ui/panel.svg):
//   1. $DOUBLANE_ASSET_DIR, when set (a developer's or a packager's override);
//   2. <folder of the executable>/../share/doublane/assets, an installed game
//      (e.g. /usr/bin/doublane and /usr/share/doublane/assets);
//   3. builtIn, the build tree's asset folder the executable was built with.
// When none holds them, builtIn (the game then runs without pictures or sound and says so).
std::string FindAssetDir(const std::string& builtIn);

// The folder of the running executable, or empty where it cannot be known.
std::string ExecutableDir();

}  // namespace dl
