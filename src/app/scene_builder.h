#pragma once
// Builds the authored scene: every screen with its nodes, layout, colours, texts and sprites.

#include <cstdint>
#include <optional>
#include <string>

#include "ad_networks/ad_settings.h"
#include "menus/build_settings.h"
#include "online/service_settings.h"

namespace dl {

class Scene;

// What the command line and the build hand to the scene.
struct AppConfig {
    std::optional<uint64_t> seed;  // --seed N; none: seeded from entropy
    std::string dataDir;           // --data-dir; empty: the default data folder
    ServiceSettings service;       // --server replaces its base URL (ends in api/v1/)
    std::string login;             // --login: the bot logs in with this name before it plays
    std::string passwordFile;      // --password-file: first line is that login's password
    std::string password;          // read from passwordFile at start; never logged
    std::string assetDir;          // sprites, font and generated sounds
    bool bot = false;              // the play bot steers the game
    int rounds = 0;                // rounds the bot plays (0: not given, one round)
    int mode = 0;                  // --mode main|advance: the mode the play screen starts in
    bool headless = false;         // no window; the scene is stepped at a fixed 1/60 s
    AdSettings ads = AdSettings::FromEnvironment();  // fill, delays and failures of the house ads
    BuildSettings links;  // store, privacy, support and other-games addresses
};

// Builds the whole authored scene into an empty scene, inside one authoring pass, so every
// behaviour is created with its references wired.
void BuildScene(Scene& scene, const AppConfig& config);

}  // namespace dl
