#pragma once
// Builds the ads: the ads canvas over everything with the house-ad panels (interstitial card,
// rewarded-video player, banner strip), the three ad wrappers, the two ad networks' settings,
// and the hooks through which the wrappers pay their rewards.

#include "ad_networks/ad_settings.h"
#include "menus/build_settings.h"

namespace dl {

class AdsControl;
class AdsManager;
class HouseAdPresenter;
class KestrelAdsInitialize;
class Node;
class Scene;

// Above every other canvas of the game.
inline constexpr int kAdsCanvasOrder = 1000;

struct AdsScreens {
    Node* canvas = nullptr;  // "AdsCanvas"
    HouseAdPresenter* presenter = nullptr;
    AdsManager* adsManager = nullptr;            // node "Ads"
    KestrelAdsInitialize* kestrelAds = nullptr;  // node "Ads"
    AdsControl* adsControl = nullptr;            // node "AdsControl"
};

// Node paths a player (or the play bot) taps:
//   AdsCanvas/Interstitial/Content/CloseButton    closes the interstitial
//   AdsCanvas/Interstitial/Content/ActionButton   its call to action (opens the promoted game)
//   AdsCanvas/RewardedVideo/Content/CloseButton   closes the video (skips it before the end)
//   AdsCanvas/Banner                              the banner strip (active while one is shown)
//
// Configures both networks with `settings` (the build's defaults, then the DOUBLANE_ADS_*
// environment; the caller may pass flags applied with AdSettings::ApplyFlag) and promotes the
// games of links.otherGameUrls. Installs AdRewards' hooks and the coin-reward panel's video
// hooks. Call it while the scene is being authored (it authors itself when called outside).
AdsScreens BuildAds(Scene& scene, const AdSettings& settings = AdSettings::FromEnvironment(),
                    const BuildSettings& links = {});

// The grants of the ad wrappers into the game (AdRewards) and the coin-reward panel's video
// hooks; BuildAds calls it.
void WireAdGrants();

}  // namespace dl
