#pragma once
// The web addresses that come with each build: store page, privacy page, support mail and our other
// games.

#include <string>
#include <vector>

namespace dl {

// The scene hands these to the screens that open them; nothing typed or downloaded ever
// changes them. Even so, SystemServices only opens http, https and mailto addresses.
struct BuildSettings {
    std::string storeUrl = "https://doublane.example/store";
    std::string privacyUrl = "https://doublane.example/privacy";
    std::string supportMail = "support@doublane.example";
    // Store links of our other games, in the order of their icons on the other-games page
    // (icons/other_game_hex.svg, other_game_orbit.svg, other_game_bubbles.svg).
    std::vector<std::string> otherGameUrls = {
        "https://doublane.example/games/hex-garden",
        "https://doublane.example/games/orbit-hopper",
        "https://doublane.example/games/bubble-drift",
    };
};

}  // namespace dl
