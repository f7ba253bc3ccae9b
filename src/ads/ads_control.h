#pragma once
// The older ad component: on every third call of showAds (counted in the local store under
// "AdsCounter", so the count survives restarts) it offers an interstitial, its own network A one
// first, else network B's.

#include <memory>
#include <string>

#include "ad_networks/ad_network_a.h"
#include "ad_networks/ad_network_a_banner_ad.h"
#include "ad_networks/ad_network_a_interstitial_ad.h"
#include "ad_networks/ad_network_a_rewarded_ad.h"
#include "ad_networks/ad_network_b.h"
#include "ad_networks/ad_settings.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class AdsControl : public Behaviour, public SingleInstance<AdsControl> {
public:
    static inline auto& _instance = SingleInstance<AdsControl>::instance;
    static constexpr const char* kCounterKey = "AdsCounter";
    static constexpr int kCallsPerAd = 3;

    std::unique_ptr<AdNetworkA::InterstitialAd> interstitial;  // its own, reloaded after each show
    std::unique_ptr<AdNetworkA::RewardedAd> rewardBasedVideo;  // nothing of the game asks for one
    std::unique_ptr<AdNetworkA::BannerAd> bannerView;          // its own, shown at creation
    AdNetworkB::ShowOptions options;                           // results go to its own handler
    // Its own identifiers, settings of the build (app/build_ads.cpp sets them). The desktop is one
    // platform, so one pair of network A units.
    std::string interstitialAdUnitId = AdSettings{}.controlInterstitialAdUnitId;
    std::string bannerAdUnitId = AdSettings{}.controlBannerAdUnitId;
    std::string gameId = AdSettings{}.controlGameId;
    std::string zoneId = AdSettings{}.controlZoneId;
    bool testMode = true;

    // Counts the call; the third since the counter was last 0 shows an interstitial if one is
    // ready, and sets the counter back to 0 either way.
    void showAds();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void RequestInterstitial();
    void HandleShowResult(AdNetworkB::ShowResult result);
    Subscription interstitialClosed_;
};

}  // namespace dl
