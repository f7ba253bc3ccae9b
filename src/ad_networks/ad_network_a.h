#pragma once
// Ad network A, the SDK's entry points: start-up with a completion callback, and the shared
// settings its banner, interstitial and rewarded-video objects (ad_network_a_*.h) follow.
// Its ads are the game's house ads, drawn by the current AdPresenter; every wait runs on the
// engine clock (AdClock).

#include <functional>
#include <string>

#include "ad_networks/ad_settings.h"
#include "platform/core/lifetime.h"

namespace dl::AdNetworkA {

enum class InitStatus { Ready, NotReady };

// A default ad request: no targeting, no extras.
struct AdRequest {};

// FullWidth: the width of the screen, at the height the network picks; Standard: a fixed strip.
enum class AdSize { FullWidth, Standard };
enum class AdPosition { Bottom, Top };

// What a finished rewarded video pays, as the ad unit is set up at the network.
struct Reward {
    std::string type = "coins";
    double amount = 1;
};

// The message of a load that found no ad to give.
inline constexpr const char* kNoFillMessage = "No fill";

// The settings the SDK follows from now on (the build's defaults until called).
void Configure(const AdSettings& settings);
const AdSettings& Settings();
// Forgets everything: not initialised, default settings; callbacks still waiting are dropped.
void Shutdown();

// Starts the SDK; onComplete runs once it is ready (on a later frame, also when it is ready
// already). Calling it again only adds another callback.
void Initialize(std::function<void(InitStatus)> onComplete);
bool IsInitialized();

// For the ad objects: why a load of this format fails under the current settings, or empty
// when it gives an ad.
std::string LoadFailure(const AdFormatSettings& format);

// For the ad objects: runs `then` once the SDK is ready, starting it when nobody has (a load
// made before Initialize waits for the start-up, as with a real SDK). Dropped if owner goes.
void WhenInitialized(LifetimeWatch owner, std::function<void()> then);

// For the ad objects: one load, as every format does it: after the SDK's start-up and the load
// delay, `done` gets the failure of the format (empty when an ad came). Dropped if owner goes.
void LoadAd(LifetimeWatch owner, AdFormatSettings AdNetworkSettings::*format,
            std::function<void(const std::string& failure)> done);

}  // namespace dl::AdNetworkA
